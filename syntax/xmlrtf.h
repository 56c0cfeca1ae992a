#pragma once
// TXMLRTF: elements, attributes (namespace declarations on a track of their
// own), quoted values with entity references, character data, comments,
// processing instructions, CDATA sections and the document type.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

class TXMLRTF final : public TScanFrame<TXMLRTF> {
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
        kKindCount
    };
    // Indices in the colour table; the roles are in kKindColors.
    enum Color : std::uint8_t { clBlack = 1, clBlue, clRed, clYellow };
    static constexpr std::uint8_t kKindColors[] = {
        clBlack, clBlack, clRed,   clBlue,  clRed,   clBlue,  clBlack, clBlack, clRed,   clBlack, clRed,
        clBlack, clBlack, clBlack, clBlack, clRed,   clRed,   clBlack, clBlack, clBlack, clBlack, clBlack,
    };

    TXMLRTF();

    void Advance() override;

    // Script comments ("//") take the text colour.
    static int FragmentColor(int color, std::string_view token)
    {
        return StartsWithSlashes(token) ? clBlue : color;
    }

private:
    void Dispatch();
    void ScanByState();
    void ScanText();
    void ScanComment();
    void ScanUntilMark(Kind kind, char before, State after);
};

} // namespace vorn
