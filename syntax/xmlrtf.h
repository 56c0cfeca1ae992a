/*
 * Declares the XML scanner as a state machine: a State says which construct the scan stands in, a
 * Kind says what the current token is, and kTokens gives each kind its name and colour. Advance is
 * the public step from token to token, and the private Scan methods handle the separate
 * constructs. Several of them take the kind to report and the states to go to as arguments, so
 * ordinary attributes and namespace declarations can share code while keeping apart in state and
 * kind. FragmentColor then has the last word on a token's colour.
 */
#pragma once
// TXMLRTF: elements, attributes (namespace declarations on a track of their
// own), quoted values with entity references, character data, comments,
// processing instructions, CDATA sections and the document type.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

class TXMLRTF final : public TScanFrame<TXMLRTF> {
public:
    // The numbers are not those of Kind (sText is 7, kText is 3), so one must never be cast to the
    // other. Zero is sElementName, not sText. Entities have a state for each quote and track, so
    // the state alone tells which value to go back to.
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
    // The rows of kTokens stand in this order, so a new kind needs its row at the same place.
    // kKindCount is 22 and has no row; the spare colour comes after the last kind.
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
        kKindCount
    };
    // Three colours shared by the kinds, black, blue and red, and a
    // yellow that the table lists though no token takes it.
    static constexpr TTokenKind kTokens[] = {
        {kEnd, "end", 1, {0, 0, 0}},
        {kElementName, "element name", 1, {0, 0, 0}},
        {kAttributeName, "attribute name", 3, {255, 0, 0}},
        {kText, "text", 2, {0, 0, 255}},
        {kCData, "CDATA", 3, {255, 0, 0}},
        {kTextEntity, "text entity", 2, {0, 0, 255}},
        {kProcessing, "processing instruction", 1, {0, 0, 0}},
        {kComment, "comment", 1, {0, 0, 0}},
        {kDoubleValue, "double-quoted value", 3, {255, 0, 0}},
        {kSingleValue, "single-quoted value", 1, {0, 0, 0}},
        {kDoubleEntity, "entity in a double-quoted value", 3, {255, 0, 0}},
        {kSingleEntity, "entity in a single-quoted value", 1, {0, 0, 0}},
        {kSymbol, "symbol", 1, {0, 0, 0}},
        {kSpace, "space", 1, {0, 0, 0}},
        {kEquals, "equals", 1, {0, 0, 0}},
        {kNsAttributeName, "namespace attribute name", 3, {255, 0, 0}},
        {kNsDoubleValue, "double-quoted namespace value", 3, {255, 0, 0}},
        {kNsSingleValue, "single-quoted namespace value", 1, {0, 0, 0}},
        {kNsDoubleEntity, "entity in a double-quoted namespace value", 1, {0, 0, 0}},
        {kNsSingleEntity, "entity in a single-quoted namespace value", 1, {0, 0, 0}},
        {kNsEquals, "namespace equals", 1, {0, 0, 0}},
        {kDocType, "document type", 1, {0, 0, 0}},
        spareColor(4, {255, 255, 0}),
    };

    TXMLRTF();

    void Advance() override;

    // Script comments ("//") take the text colour; no other token changes.
    static constexpr bool kRecolorsOnlySlashes = true;
    // The test looks at the token's characters and not at its kind, so an attribute value that
    // begins with slashes goes from colour 3 to colour 2 as well.
    static int FragmentColor(int color, std::string_view token)
    {
        return StartsWithSlashes(token) ? KindColor(kText) : color;
    }

private:
    void Dispatch();
    void ScanOwn();
    void ScanElementName();
    void ScanEquals(Kind kind, State doubleValue, State singleValue);
    void ScanAttribute();
    void ScanValue(char quote, Kind kind, State entity);
    void ScanEntity(Kind kind, State after);
    void ScanText();
    void ScanComment();
    void ScanUntilMark(Kind kind, char before, State after);
};

} // namespace vorn
