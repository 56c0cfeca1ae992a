#pragma once
// TSQLRTF: SQL. Only block comments run over lines. Blanks and line ends
// are symbol tokens; comments are italic, keywords bold.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TSQLRTF final : public TScanFrame<TSQLRTF> {
public:
    enum State : std::uint8_t { sNormal = 0, sBlockComment = 1 };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kNumber, kSymbol, kString, kUnknown, kEnd, kKindCount
    };
    static constexpr TTokenKind kTokens[] = {
        {kComment, "comment", 1, {0, 0, 128}, lkItalic},
        {kIdentifier, "identifier", 2, {0, 0, 0}},
        {kKeyword, "keyword", 3, {0, 0, 0}, lkBold},
        {kNumber, "number", 4, {0, 0, 0}},
        {kSymbol, "symbol", 5, {0, 0, 0}},
        {kString, "string", 6, {0, 0, 255}},
        {kUnknown, "unknown", 7, {0, 0, 0}},
        unlistedKind(kEnd, "end", 8),
    };

    TSQLRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
};

} // namespace vorn
