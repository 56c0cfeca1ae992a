#pragma once
// TPasRTF: Pascal. Tracks a little structure: property specifiers are
// keywords only inside a property declaration, and the tokens of an asm
// block get a colour of their own. Comments are italic, keywords bold.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TPasRTF final : public TScanFrame<TPasRTF> {
public:
    enum State : std::uint8_t {
        sNormal, sAsm, sProperty, sBraceComment, sBraceCommentAsm, sParenComment, sParenCommentAsm
    };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kNumber, kSpace, kString, kSymbol, kUnknown, kAsm, kEnd, kKindCount
    };
    // The asm index has no entry in the colour table: asm tokens show in
    // the default colour.
    static constexpr TTokenKind kTokens[] = {
        {kComment, "comment", 1, {0, 0, 255}, lkItalic},
        {kIdentifier, "identifier", 2, {0, 0, 0}},
        {kKeyword, "keyword", 3, {0, 0, 0}, lkBold},
        {kNumber, "number", 4, {0, 0, 0}},
        {kSpace, "space", 5, {0, 0, 128}},
        {kString, "string", 6, {0, 0, 0}},
        {kSymbol, "symbol", 7, {0, 0, 0}},
        {kUnknown, "unknown", 8, {0, 128, 0}},
        unlistedKind(kAsm, "asm", 9),
        unlistedKind(kEnd, "end", 9),
    };
    static constexpr int kAsmColor = kTokens[kAsm].color;

    TPasRTF();

    void Advance() override;
    int TokenColor() override;

    // The 90 keywords, then the 7 property specifiers.
    static const scan::KeywordTable& Keywords();
    static constexpr int kPropertyWords = 7;

private:
    [[gnu::always_inline]] inline void Dispatch();
    void ScanIdentifier(std::ptrdiff_t p);
    void ScanBraceComment(std::ptrdiff_t p);
    void ScanParenComment(std::ptrdiff_t p);

    bool FAsmStart = false;
};

} // namespace vorn
