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
    // kEnd writes nothing; it shares the last entry.
    static constexpr TTokenKind kTokens[] = {
        {kComment, "comment", 1, {0, 128, 0}},
        {kIdentifier, "identifier", 2, {0, 0, 0}},
        {kKeyword, "keyword", 3, {0, 0, 128}},
        {kEnd, "end", 8, {0, 0, 0}},
        {kNumber, "number", 4, {0, 0, 255}},
        {kSpace, "space", 5, {0, 0, 0}},
        {kString, "string", 6, {0, 0, 0}},
        {kSymbol, "symbol", 7, {0, 0, 0}},
        {kUnknown, "unknown", 8, {0, 0, 0}},
    };

    TJScriptRTF();

    void Advance() override;

    static const scan::KeywordTable& Keywords();

private:
    [[gnu::always_inline]] inline void Dispatch();
};

} // namespace vorn
