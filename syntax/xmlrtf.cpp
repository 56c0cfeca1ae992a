#include "syntax/xmlrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t { cTagOpen = cFirstOwn, cTagClose, cByState };

constexpr ByteTable kClasses = classTable(cByState, {{"<", cTagOpen}, {">", cTagClose}});

constexpr ByteTable kNameBytes = byteSet({kWordBytes, kDigitBytes, "-.:"});

bool startsWith(const char* s, std::string_view mark)
{
    for (std::size_t i = 0; i < mark.size(); ++i)
        if (s[i] != mark[i])
            return false;
    return true;
}

bool containsXmlns(const char* s, std::ptrdiff_t n)
{
    for (std::ptrdiff_t i = 0; i + 5 <= n; ++i)
        if (startsWith(s + i, "xmlns"))
            return true;
    return false;
}

} // namespace

TXMLRTF::TXMLRTF() { FScanState = sText; }

[[gnu::always_inline]] inline void TXMLRTF::Advance()
{
    FTokenStart = FPosition;
    switch (FScanState) {
    case sText: ScanText(); break;
    case sCData: ScanUntilMark(kCData, ']', sText); break;
    case sProcessing: ScanUntilMark(kProcessing, '?', sText); break;
    case sComment: ScanComment(); break;
    case sDocType: ScanUntilMark(kDocType, ']', sAttribute); break;
    default: Dispatch(); break;
    }
}

[[gnu::always_inline]] inline void TXMLRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isSpaceRun, kSpace);
    case cTagOpen:
        ++p;
        if (at(s, p) == '/')
            ++p;
        if (at(s, p) == '!') {
            if (startsWith(s + p + 1, "--"))
                return EndToken(p + 3, kSymbol, sComment);
            // Seven bytes from "!": the "E" begins the next token.
            if (startsWith(s + p + 1, "DOCTYPE"))
                return EndToken(p + 7, kDocType, sDocType);
            if (startsWith(s + p + 1, "[CDATA["))
                return EndToken(p + 7, kCData, sCData);
            return EndToken(p + 1, kSymbol, sElementName);
        }
        if (at(s, p) == '?')
            return EndToken(p + 1, kProcessing, sProcessing);
        return EndToken(p, kSymbol, sElementName);
    case cTagClose: return EndToken(p + 1, kSymbol, sText);
    default: return ScanByState();
    }
}

[[gnu::always_inline]] inline void TXMLRTF::ScanByState()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    switch (FScanState) {
    case sElementName:
        if (at(s, p) == '/')
            ++p;
        while (kNameBytes[at(s, p)])
            ++p;
        FScanState = sAttribute;
        FTokenKind = kElementName;
        break;
    case sEquals:
    case sNsEquals: {
        bool ns = FScanState == sNsEquals;
        FTokenKind = ns ? kNsEquals : kEquals;
        for (;;) {
            c = at(s, p);
            if (isLineEndOrNul(c))
                break;
            ++p;
            if (c == '"') {
                FScanState = ns ? sNsDoubleValue : sDoubleValue;
                break;
            }
            if (c == '\'') {
                FScanState = ns ? sNsSingleValue : sSingleValue;
                break;
            }
            if (c == '/') {
                FTokenKind = kSymbol;
                FScanState = sElementName;
                break;
            }
        }
        break;
    }
    case sAttribute:
        c = at(s, p);
        if (c == '"' || c == '\'') {
            FTokenKind = kSymbol;
            ++p;
            break;
        }
        while (kNameBytes[at(s, p)])
            ++p;
        if (containsXmlns(s + FPosition, p - FPosition)) {
            FTokenKind = kNsAttributeName;
            FScanState = sNsEquals;
        } else {
            FTokenKind = kAttributeName;
            FScanState = sEquals;
        }
        break;
    case sDoubleValue:
    case sNsDoubleValue:
    case sSingleValue:
    case sNsSingleValue: {
        const State st = static_cast<State>(FScanState);
        const char quote = (st == sDoubleValue || st == sNsDoubleValue) ? '"' : '\'';
        switch (st) {
        case sDoubleValue: FTokenKind = kDoubleValue; break;
        case sNsDoubleValue: FTokenKind = kNsDoubleValue; break;
        case sSingleValue: FTokenKind = kSingleValue; break;
        default: FTokenKind = kNsSingleValue; break;
        }
        while (!isLineEndOrNul(c = at(s, p)) && c != static_cast<std::uint8_t>(quote) && c != '&')
            ++p;
        if (c == '&') {
            switch (st) {
            case sDoubleValue: FScanState = sDoubleEntity; break;
            case sNsDoubleValue: FScanState = sNsDoubleEntity; break;
            case sSingleValue: FScanState = sSingleEntity; break;
            default: FScanState = sNsSingleEntity; break;
            }
        } else if (c == static_cast<std::uint8_t>(quote)) {
            FScanState = sAttribute;
        }
        break;
    }
    default: {
        // The entity states: up to a blank, a control byte or past ";".
        switch (FScanState) {
        case sDoubleEntity: FTokenKind = kDoubleEntity; FScanState = sDoubleValue; break;
        case sSingleEntity: FTokenKind = kSingleEntity; FScanState = sSingleValue; break;
        case sNsDoubleEntity: FTokenKind = kNsDoubleEntity; FScanState = sNsDoubleValue; break;
        case sNsSingleEntity: FTokenKind = kNsSingleEntity; FScanState = sNsSingleValue; break;
        default: FTokenKind = kTextEntity; FScanState = sText; break;
        }
        while ((c = at(s, p)) > 32 && c != ';')
            ++p;
        if (c == ';')
            ++p;
        break;
    }
    }
    FPosition = p;
}

[[gnu::always_inline]] inline void TXMLRTF::ScanText()
{
    if (!isMarkupText(at(FSource, FPosition)))
        return Dispatch();
    FTokenKind = kText;
    FPosition = skipTo(FSource, FPosition, kMarkupTextStop);
    if (at(FSource, FPosition) == '&')
        FScanState = sTextEntity;
}

void TXMLRTF::ScanComment()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    if (startsWith(s + p, "-->")) {
        FTokenKind = kSymbol;
        FScanState = sText;
        FPosition = p + 3;
        return;
    }
    FTokenKind = kComment;
    if (isLineEndOrNul(at(s, p))) {
        Dispatch();
        return;
    }
    while (!isLineEndOrNul(at(s, p)) && !startsWith(s + p, "-->"))
        ++p;
    FPosition = p;
}

// Processing instructions, CDATA sections and the document type: up to the
// line end, or past a ">" right after the closing byte.
void TXMLRTF::ScanUntilMark(Kind kind, char before, State after)
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    FTokenKind = kind;
    if (isLineEndOrNul(at(s, p))) {
        Dispatch();
        return;
    }
    for (;;) {
        std::uint8_t c = at(s, p);
        if (isLineEndOrNul(c))
            break;
        if (c == '>' && p >= 1 && s[p - 1] == before) {
            ++p;
            FScanState = after;
            break;
        }
        ++p;
    }
    FPosition = p;
}

} // namespace vorn
