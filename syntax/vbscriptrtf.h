#pragma once
// TVBScriptRTF: VBScript. No scan state: every line starts afresh, and
// nothing runs on into the next line.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TVBScriptRTF final : public TScanFrame<TVBScriptRTF> {
public:
    enum Kind : std::uint8_t { kComment, kIdentifier, kKeyword, kNumber, kSpace, kString, kSymbol, kEnd, kKindCount };
    // Indices in the colour table, one per kind (kEnd writes nothing).
    enum Color : std::uint8_t {
        clComment = 1, clIdentifier, clKeyword, clNumber, clSpace, clString, clSymbol, clEnd
    };
    static constexpr std::uint8_t kKindColors[] = {clComment, clIdentifier, clKeyword, clNumber,
                                                   clSpace,   clString,     clSymbol,  clEnd};

    TVBScriptRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();
};

} // namespace vorn
