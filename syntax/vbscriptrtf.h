#pragma once
// TVBScriptRTF: VBScript. No scan state: every line starts afresh, and
// nothing runs on into the next line.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TVBScriptRTF final : public TRTFSyntax {
public:
    enum Kind : std::uint8_t { kComment, kIdentifier, kKeyword, kNumber, kSpace, kString, kSymbol, kEnd };
    static constexpr int kKeywordSlots = 134;

    TVBScriptRTF();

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
    char* PutFragment(char* p, int color, std::string_view raw)
    {
        return PutEscaped(PutColorWord(p, color), raw);
    }

    static const scan::KeywordTable& Keywords();

protected:
    // Defined beside the scanner so that the token loop inlines it.
    void WriteTokens(TRtfWriter& out) override;

private:
    const char* FSource = "";
    std::int32_t FLineNumber = 0;
    std::ptrdiff_t FPosition = 0;
    std::int32_t FIdentifierLength = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
};

} // namespace vorn
