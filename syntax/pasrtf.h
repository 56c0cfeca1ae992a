#pragma once
// TPasRTF: Pascal. Tracks a little structure: property specifiers are
// keywords only inside a property declaration, and the tokens of an asm
// block get a colour of their own. Comments are italic, keywords bold.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TPasRTF final : public TRTFSyntax {
public:
    enum State : std::uint8_t {
        sNormal, sAsm, sProperty, sBraceComment, sBraceCommentAsm, sParenComment, sParenCommentAsm
    };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kKeyword, kNumber, kSpace, kString, kSymbol, kUnknown, kAsm, kEnd
    };
    static constexpr int kKeywordSlots = 192;
    // Asm tokens carry this index; the colour table has no entry for it.
    static constexpr int kAsmColor = 9;

    TPasRTF();

    void PrepareToken(std::string& token) override;
    void FormatToken(int color, std::string_view token, std::string& fragment) override;
    void Advance() override;
    bool AtEnd() override { return FTokenKind == kEnd; }
    std::string_view TokenText() override
    {
        return {FSource + FTokenStart, static_cast<std::size_t>(FPosition - FTokenStart)};
    }
    int TokenColor() override;
    void LoadLine(const char* source, int lineNumber) override;

    Kind TokenKind() const { return FTokenKind; }
    State ScanState() const { return static_cast<State>(FScanState); }
    char* PutFragment(char* p, int color, std::string_view raw)
    {
        if (color == 1) {
            p = PutEscaped(PutBytes(p, "\\cf1 \\i "), raw);
            return PutBytes(p, "\\i0 ");
        }
        if (color == 3) {
            p = PutEscaped(PutBytes(p, "\\cf3 \\b "), raw);
            return PutBytes(p, "\\b0 ");
        }
        return PutEscaped(PutColorWord(p, color), raw);
    }

    // The 90 keywords, then the 7 property specifiers.
    static const scan::KeywordTable& Keywords();
    static constexpr int kPropertyWords = 7;

protected:
    // Defined beside the scanner so that the token loop inlines it.
    void WriteTokens(TRtfWriter& out) override;

private:
    // Fixed pieces of a fragment, stored as char8_t like the base's pieces so
    // the scanner's fields stay in registers.
    template <std::size_t N>
    static char* PutBytes(char* out, const char (&bytes)[N])
    {
        auto* p = reinterpret_cast<char8_t*>(out);
        for (std::size_t i = 0; i + 1 < N; ++i)
            p[i] = static_cast<char8_t>(bytes[i]);
        return out + N - 1;
    }

    [[gnu::always_inline]] inline void Dispatch();
    void ScanIdentifier(std::ptrdiff_t p);
    void ScanBraceComment(std::ptrdiff_t p);
    void ScanParenComment(std::ptrdiff_t p);

    std::uint8_t FScanState = sNormal;
    const char* FSource = "";
    std::int32_t FLineNumber = 0;
    std::ptrdiff_t FPosition = 0;
    std::int32_t FIdentifierLength = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
    bool FAsmStart = false;
};

} // namespace vorn
