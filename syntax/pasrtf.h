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

class TPasRTF final : public TStyledScanFrame<TPasRTF> {
public:
    enum State : std::uint8_t {
        sNormal, sAsm, sProperty, sBraceComment, sBraceCommentAsm, sParenComment, sParenCommentAsm
    };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kNumber, kSpace, kString, kSymbol, kUnknown, kAsm, kEnd, kKindCount
    };
    // Indices in the colour table. clAsm has no entry there: asm tokens
    // show in the default colour.
    enum Color : std::uint8_t {
        clComment = 1, clIdentifier, clKeyword, clNumber, clSpace, clString, clSymbol, clUnknown, clAsm
    };
    static constexpr std::uint8_t kKindColors[] = {clComment, clIdentifier, clKeyword, clNumber, clSpace,
                                                   clString,  clSymbol,     clUnknown, clAsm,    clAsm};
    static constexpr int kAsmColor = clAsm;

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
