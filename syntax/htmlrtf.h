#pragma once
// THTMLRTF: tags, attributes, text with entities, comments and server script
// blocks.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class THTMLRTF final : public TRTFSyntax {
public:
    enum State : std::uint8_t {
        sEntity = 0,
        sServerScript = 1,
        sComment = 2,
        sTagName = 3,
        sAttributes = 4,
        sText = 5,
        sValue = 7,
    };
    enum Kind : std::uint8_t {
        kEntity,
        kServerScript,
        kComment,
        kAttributeName,
        kTagKeyword,
        kEnd,
        kSpace,
        kString,
        kSymbol,
        kText,
        kUnknownTag,
        kAttributeValue,
    };

    THTMLRTF();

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

    // For PutFragment and tests: the colour a fragment carries for a token.
    // Script comments between script tags, and values such as href=//x,
    // take the comment colour; a quoted attribute value the string colour.
    static int FragmentColor(int color, std::string_view token)
    {
        int result = StartsWithSlashes(token) ? 2 : color;
        if (color == 10 && !token.empty() && token[0] == '"')
            result = 6;
        return result;
    }
    char* PutFragment(char* p, int color, std::string_view raw)
    {
        return PutEscaped(PutColorWord(p, FragmentColor(color, raw)), raw);
    }

    static const char* const kEntities[];
    static constexpr int kEntityCount = 151;
    static constexpr int kKeywordSlots = 244;

protected:
    void WriteTokens(TRtfWriter& out) override { WriteTokensOf(*this, out); }

private:
    void Dispatch();
    void ScanName();
    void ScanText();
    void ScanBlock(std::uint8_t kind, bool comment);
    int MatchEntity(std::ptrdiff_t at) const;

    std::int32_t FPendingEntity = -1;
    std::uint8_t FScanState = sText;
    const char* FSource = "";
    std::ptrdiff_t FPosition = 0;
    std::int32_t FIdentifierLength = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
    std::int32_t FLineNumber = 0;
    const scan::KeywordTable* FKeywords = nullptr;  // shared by the class
};

} // namespace vorn
