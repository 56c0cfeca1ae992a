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
    // A colour-table entry per kind (kEnd writes nothing).
    static constexpr TTokenKind kTokens[] = {
        {kComment, "comment", 1, {0, 128, 0}},
        {kIdentifier, "identifier", 2, {0, 0, 0}},
        {kKeyword, "keyword", 3, {0, 0, 128}},
        {kNumber, "number", 4, {0, 0, 255}},
        {kSpace, "space", 5, {0, 0, 0}},
        {kString, "string", 6, {0, 0, 0}},
        {kSymbol, "symbol", 7, {0, 0, 0}},
        {kEnd, "end", 8, {0, 0, 0}},
    };

    TVBScriptRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();
};

} // namespace vorn
