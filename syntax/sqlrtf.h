#pragma once
// TSQLRTF: SQL. Only block comments run over lines. Blanks and line ends
// are symbol tokens; comments are italic, keywords bold.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TSQLRTF final : public TStyledScanFrame<TSQLRTF> {
public:
    enum State : std::uint8_t { sNormal = 0, sBlockComment = 1 };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kNumber, kSymbol, kString, kUnknown, kEnd, kKindCount
    };
    // Indices in the colour table; clEnd has no entry there.
    enum Color : std::uint8_t {
        clComment = 1, clIdentifier, clKeyword, clNumber, clSymbol, clString, clUnknown, clEnd
    };
    static constexpr std::uint8_t kKindColors[] = {clComment, clIdentifier, clKeyword, clNumber,
                                                   clSymbol,  clString,     clUnknown, clEnd};

    TSQLRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
};

} // namespace vorn
