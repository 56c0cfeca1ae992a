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
    // Indices in the colour table (kEnd writes nothing).
    enum Color : std::uint8_t {
        clServerScript = 1,
        clComment,
        clAttributeName,
        clTagKeyword,
        clSpace,
        clString,
        clSymbol,
        clText,
        clUnknownTag,
        clAttributeValue,
        clEntity,
    };
    static constexpr std::uint8_t kKindColors[] = {
        clEntity, clServerScript, clComment, clAttributeName, clTagKeyword, clEntity,
        clSpace,  clString,       clSymbol,  clText,          clUnknownTag, clAttributeValue,
    };

    THTMLRTF();

    void Advance() override;

    // For the frame's fragments and tests: the colour a fragment carries.
    // Script comments between script tags, and values such as href=//x,
    // take the comment colour; a quoted attribute value the string colour.
    static int FragmentColor(int color, std::string_view token)
    {
        int result = StartsWithSlashes(token) ? clComment : color;
        if (color == clAttributeValue && !token.empty() && token[0] == '"')
            result = clString;
        return result;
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
