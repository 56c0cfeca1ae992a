#pragma once
// TPHPRTF: the whole document read as PHP. Strings of either quote and
// block comments run over lines.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class TPHPRTF final : public TRTFSyntax {
public:
    enum State : std::uint8_t { sNormal = 0, sSingleString = 1, sDoubleString = 2, sBlockComment = 3 };
    enum Kind : std::uint8_t {
        kComment, kIdentifier, kAtSign, kKeyword, kNumber, kSpace, kString, kSymbol, kVariable, kUnknown, kEnd
    };
    static constexpr int kKeywordSlots = 207;

    TPHPRTF();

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
    void ScanConstruct(std::ptrdiff_t p);

    std::uint8_t FScanState = sNormal;
    const char* FSource = "";
    std::int32_t FLineNumber = 0;
    std::ptrdiff_t FPosition = 0;
    std::int32_t FIdentifierLength = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
};

} // namespace vorn
