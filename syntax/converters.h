#pragma once
// Which converter colours a document: the one table from syntax name to
// converter class.
#include "syntax/rtfsyntax.h"

#include <memory>
#include <string_view>

namespace vorn {

// The converter for a syntax name ("HTML", "PHP", "JAVA SCRIPT", "VBSCRIPT",
// "DELPHI SCRIPT", "SQL", "XML"). The comparison is exact and case-sensitive;
// any other text picks the HTML converter.
std::unique_ptr<TRTFSyntax> createConverter(std::string_view syntaxName);

// True when syntaxName picks the HTML converter by the table (the
// "Automatic Preview" box goes on after a pass exactly then).
bool isHtmlSyntax(std::string_view syntaxName);

// False for a name of the table whose converter is not built in yet (the
// HTML converter stands in for it).
bool hasOwnConverter(std::string_view syntaxName);

} // namespace vorn
