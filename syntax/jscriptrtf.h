#pragma once
// TJScriptRTF: JavaScript, with the browser's object model among the
// keywords. Block comments run over lines; nothing else does.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TJScriptRTF final : public TScanFrame<TJScriptRTF> {
public:
    enum State : std::uint8_t { sNormal = 0, sBlockComment = 1 };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kEnd, kNumber, kSpace, kString, kSymbol, kUnknown, kKindCount
    };
    // Indices in the colour table (kEnd writes nothing).
    enum Color : std::uint8_t {
        clComment = 1, clIdentifier, clKeyword, clNumber, clSpace, clString, clSymbol, clUnknown
    };
    static constexpr std::uint8_t kKindColors[] = {clComment, clIdentifier, clKeyword, clUnknown, clNumber,
                                                   clSpace,   clString,     clSymbol,  clUnknown};

    TJScriptRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
};

} // namespace vorn
