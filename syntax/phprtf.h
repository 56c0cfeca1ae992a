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
    // Indices in the colour table, one per kind (kEnd writes nothing).
    enum Color : std::uint8_t {
        clComment = 1, clIdentifier, clAtSign, clKeyword, clNumber, clSpace, clString, clSymbol, clVariable,
        clUnknown, clEnd
    };
    static constexpr std::uint8_t kKindColors[] = {clComment, clIdentifier, clAtSign,   clKeyword,
                                                   clNumber,  clSpace,      clString,   clSymbol,
                                                   clVariable, clUnknown,   clEnd};

    TPHPRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
    void ScanConstruct(std::ptrdiff_t p);
};

} // namespace vorn
