#pragma once
// THTMLRTF: tags, attributes, text with entities, comments and server script
// blocks.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

namespace scan {
class KeywordTable;
}

class THTMLRTF final : public TScanFrame<THTMLRTF> {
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
        kKindCount
    };
    // The entity's entry ends the colour table; kEnd, which writes
    // nothing, shares it.
    static constexpr TTokenKind kTokens[] = {
        {kEntity, "entity", 11, {0, 0, 0}},
        {kServerScript, "server script", 1, {0, 128, 0}},
        {kComment, "comment", 2, {128, 0, 0}},
        {kAttributeName, "attribute name", 3, {0, 0, 0}},
        {kTagKeyword, "tag keyword", 4, {0, 0, 255}},
        {kEnd, "end", 11, {0, 0, 0}},
        {kSpace, "space", 5, {0, 0, 0}},
        {kString, "string", 6, {0, 128, 0}},
        {kSymbol, "symbol", 7, {0, 0, 255}},
        {kText, "text", 8, {0, 0, 0}},
        {kUnknownTag, "unknown tag", 9, {255, 0, 0}},
        {kAttributeValue, "attribute value", 10, {0, 0, 0}},
    };

    THTMLRTF();

    void Advance() override;

    // For the frame's fragments and tests: the colour a fragment carries.
    // Script comments between script tags, and values such as href=//x,
    // take the comment colour; a quoted attribute value the string colour.
    static int FragmentColor(int color, std::string_view token)
    {
        return StartsWithSlashes(token) ? KindColor(kComment) : FragmentColorWithoutSlashes(color, token);
    }
    static int FragmentColorWithoutSlashes(int color, std::string_view token)
    {
        if (color == KindColor(kAttributeValue) && !token.empty() && token[0] == '"')
            return KindColor(kString);
        return color;
    }

    // The entity a text token found just after its end.
    std::int32_t Extra() const { return FPendingEntity; }
    void SetExtra(std::int32_t entity) { FPendingEntity = entity; }

    static const char* const kEntities[];
    static constexpr int kEntityCount = 151;

private:
    void Dispatch();
    void ScanName();
    void ScanText();
    void ScanBlock(std::uint8_t kind, bool comment);
    int MatchEntity(std::ptrdiff_t at) const;

    std::int32_t FPendingEntity = -1;
    const scan::KeywordTable* FKeywords = nullptr;  // shared by the class
};

} // namespace vorn
