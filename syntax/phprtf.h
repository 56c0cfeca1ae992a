#pragma once
// TPHPRTF: the whole document read as PHP. Strings of either quote and
// block comments run over lines.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TPHPRTF final : public TScanFrame<TPHPRTF> {
public:
    enum State : std::uint8_t { sNormal = 0, sSingleString = 1, sDoubleString = 2, sBlockComment = 3 };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kAtSign, kKeyword, kNumber, kSpace, kString, kSymbol, kVariable, kUnknown, kEnd,
        kKindCount
    };
    // A colour-table entry per kind (kEnd writes nothing).
    static constexpr TTokenKind kTokens[] = {
        {kComment, "comment", 1, {0, 0, 255}},
        {kIdentifier, "identifier", 2, {0, 0, 0}},
        {kAtSign, "at sign", 3, {255, 0, 0}},
        {kKeyword, "keyword", 4, {0, 0, 128}},
        {kNumber, "number", 5, {0, 128, 0}},
        {kSpace, "space", 6, {0, 0, 0}},
        {kString, "string", 7, {128, 0, 0}},
        {kSymbol, "symbol", 8, {0, 0, 0}},
        {kVariable, "variable", 9, {0, 0, 0}},
        {kUnknown, "unknown", 10, {0, 0, 0}},
        {kEnd, "end", 11, {0, 0, 0}},
    };

    TPHPRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
    void ScanConstruct(std::ptrdiff_t p);
};

} // namespace vorn
