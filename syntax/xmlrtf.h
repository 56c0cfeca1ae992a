#pragma once
// TXMLRTF: elements, attributes (namespace declarations on a track of their
// own), quoted values with entity references, character data, comments,
// processing instructions, CDATA sections and the document type.
#include "syntax/rtfsyntax.h"

#include <cstdint>

namespace vorn {

class TXMLRTF final : public TRTFSyntax {
public:
    enum State : std::uint8_t {
        sElementName = 0,
        sEquals = 1,
        sAttribute = 2,
        sDoubleValue = 3,
        sSingleValue = 4,
        sDoubleEntity = 5,
        sSingleEntity = 6,
        sText = 7,
        sCData = 8,
        sTextEntity = 9,
        sProcessing = 10,
        sComment = 11,
        sNsEquals = 12,
        sNsDoubleValue = 13,
        sNsSingleValue = 14,
        sNsDoubleEntity = 15,
        sNsSingleEntity = 16,
        sDocType = 17,
    };
    enum Kind : std::uint8_t {
        kEnd,
        kElementName,
        kAttributeName,
        kText,
        kCData,
        kTextEntity,
        kProcessing,
        kComment,
        kDoubleValue,
        kSingleValue,
        kDoubleEntity,
        kSingleEntity,
        kSymbol,
        kSpace,
        kEquals,
        kNsAttributeName,
        kNsDoubleValue,
        kNsSingleValue,
        kNsDoubleEntity,
        kNsSingleEntity,
        kNsEquals,
        kDocType,
    };

    TXMLRTF();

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

    static int FragmentColor(int color, std::string_view token)
    {
        return StartsWithSlashes(token) ? 2 : color;
    }
    char* PutFragment(char* p, int color, std::string_view raw)
    {
        return PutEscaped(PutColorWord(p, FragmentColor(color, raw)), raw);
    }

protected:
    void WriteTokens(TRtfWriter& out) override { WriteTokensOf(*this, out); }

private:
    void Dispatch();
    void ScanByState();
    void ScanText();
    void ScanComment();
    void ScanUntilMark(Kind kind, char before, State after);

    std::uint8_t FScanState = sText;
    const char* FSource = "";
    std::ptrdiff_t FPosition = 0;
    std::ptrdiff_t FTokenStart = 0;
    Kind FTokenKind = kEnd;
    std::int32_t FLineNumber = 0;
};

} // namespace vorn
