#pragma once
// A readable listing of a converter's tokens, one line per token: the colour
// index its fragment carries, a blank and the token's bytes in double quotes
// (backslash, quote, CR, LF and tab escaped as in C, other bytes below 32 or
// above 126 as \xHH).
#include "syntax/rtfsyntax.h"

#include <string>
#include <string_view>

namespace vorn {

// Lists the remaining tokens of a loaded converter (this runs the scan).
std::string dumpTokens(TRTFSyntax& converter);

// The bytes made visible, without the quotes.
std::string visibleBytes(std::string_view bytes);

} // namespace vorn
