#pragma once
// TJScriptRTF: JavaScript, with the browser's object model among the
// keywords. Block comments run over lines; nothing else does.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TJScriptRTF final : public TRTFSyntax {
public:
    enum State : std::uint8_t { sNormal = 0, sBlockComment = 1 };
    enum Kind : std::uint8_t { kComment, kIdentifier, kKeyword, kEnd, kNumber, kSpace, kString, kSymbol, kUnknown };
    static constexpr int kKeywordSlots = 253;

    TJScriptRTF();

    void PrepareToken(std::string& token) override;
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
        return PutEscaped(PutColorWord(p, color), raw);
    }

    static const scan::KeywordTable& Keywords();

protected:
    // Defined beside the scanner so that the token loop inlines it.
    void WriteTokens(TRtfWriter& out) override;

private:
    [[gnu::always_inline]] inline void Dispatch();
    void ScanBlockComment(std::ptrdiff_t p);

    std::uint8_t FScanState = sNormal;
    const char* FSource = "";
    std::int32_t FLineNumber = 0;
    std::ptrdiff_t FPosition = 0;
    std::int32_t FIdentifierLength = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
};

} // namespace vorn
