#include "syntax/xmlrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t { cTagOpen = cFirstOwn, cTagClose, cByState };

constexpr ByteTable kClasses = classTable(cByState, {{"<", cTagOpen}, {">", cTagClose}});

constexpr ByteTable kNameBytes = byteSet({kWordBytes, kDigitBytes, "-.:"});

// Where a value's text stops on its line.
constexpr ByteTable kDoubleValueStop = stopsAt("\"&");
constexpr ByteTable kSingleValueStop = stopsAt("'&");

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
    // Inside a tag, a value or an entity, NUL, blanks, line breaks, "<" and
    // ">" are tokens of their own (Dispatch); every other byte begins the
    // state's token. One switch for both saves a jump through a table.
    const bool own = kClasses[at(FSource, FPosition)] == cByState;
    switch (FScanState) {
    case sText: return ScanText();
    case sCData: return ScanUntilMark(kCData, ']', sText);
    case sProcessing: return ScanUntilMark(kProcessing, '?', sText);
    case sComment: return ScanComment();
    case sDocType: return ScanUntilMark(kDocType, ']', sAttribute);
    case sElementName:
        if (own)
            return ScanElementName();
        break;
    case sEquals:
        if (own)
            return ScanEquals(kEquals, sDoubleValue, sSingleValue);
        break;
    case sNsEquals:
        if (own)
            return ScanEquals(kNsEquals, sNsDoubleValue, sNsSingleValue);
        break;
    case sAttribute:
        if (own)
            return ScanAttribute();
        break;
    case sDoubleValue:
        if (own)
            return ScanValue('"', kDoubleValue, sDoubleEntity);
        break;
    case sNsDoubleValue:
        if (own)
            return ScanValue('"', kNsDoubleValue, sNsDoubleEntity);
        break;
    case sSingleValue:
        if (own)
            return ScanValue('\'', kSingleValue, sSingleEntity);
        break;
    case sNsSingleValue:
        if (own)
            return ScanValue('\'', kNsSingleValue, sNsSingleEntity);
        break;
    case sDoubleEntity:
        if (own)
            return ScanEntity(kDoubleEntity, sDoubleValue);
        break;
    case sSingleEntity:
        if (own)
            return ScanEntity(kSingleEntity, sSingleValue);
        break;
    case sNsDoubleEntity:
        if (own)
            return ScanEntity(kNsDoubleEntity, sNsDoubleValue);
        break;
    case sNsSingleEntity:
        if (own)
            return ScanEntity(kNsSingleEntity, sNsSingleValue);
        break;
    default:
        if (own)
            return ScanEntity(kTextEntity, sText);
        break;
    }
    Dispatch();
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
    default: return ScanOwn();
    }
}

// The token of a byte of the state's own: where Advance does not go
// straight to it (text, sections and comments reach Dispatch only at
// bytes of the shared classes, so this serves the tag states alone).
void TXMLRTF::ScanOwn()
{
    switch (FScanState) {
    case sElementName: return ScanElementName();
    case sEquals: return ScanEquals(kEquals, sDoubleValue, sSingleValue);
    case sNsEquals: return ScanEquals(kNsEquals, sNsDoubleValue, sNsSingleValue);
    case sAttribute: return ScanAttribute();
    case sDoubleValue: return ScanValue('"', kDoubleValue, sDoubleEntity);
    case sNsDoubleValue: return ScanValue('"', kNsDoubleValue, sNsDoubleEntity);
    case sSingleValue: return ScanValue('\'', kSingleValue, sSingleEntity);
    case sNsSingleValue: return ScanValue('\'', kNsSingleValue, sNsSingleEntity);
    case sDoubleEntity: return ScanEntity(kDoubleEntity, sDoubleValue);
    case sSingleEntity: return ScanEntity(kSingleEntity, sSingleValue);
    case sNsDoubleEntity: return ScanEntity(kNsDoubleEntity, sNsDoubleValue);
    case sNsSingleEntity: return ScanEntity(kNsSingleEntity, sNsSingleValue);
    default: return ScanEntity(kTextEntity, sText);
    }
}

[[gnu::always_inline]] inline void TXMLRTF::ScanElementName()
{
    std::ptrdiff_t p = FPosition;
    if (at(FSource, p) == '/')
        ++p;
    FScanState = sAttribute;
    EndToken(skipOver(FSource, p, kNameBytes), kElementName);
}

// Up to the opening quote of the value (its state follows), or past a "/",
// which ends the tag's attributes, or to the line end.
[[gnu::always_inline]] inline void TXMLRTF::ScanEquals(Kind kind, State doubleValue, State singleValue)
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    FTokenKind = kind;
    for (;;) {
        const std::uint8_t c = at(s, p);
        if (isLineEndOrNul(c))
            break;
        ++p;
        if (c == '"') {
            FScanState = doubleValue;
            break;
        }
        if (c == '\'') {
            FScanState = singleValue;
            break;
        }
        if (c == '/') {
            FTokenKind = kSymbol;
            FScanState = sElementName;
            break;
        }
    }
    FPosition = p;
}

// A quote that closes a value, or an attribute name, which is a namespace
// declaration's when "xmlns" is in it.
[[gnu::always_inline]] inline void TXMLRTF::ScanAttribute()
{
    const char* s = FSource;
    const std::ptrdiff_t start = FPosition;
    const std::uint8_t c = at(s, start);
    if (c == '"' || c == '\'')
        return EndToken(start + 1, kSymbol);
    const std::ptrdiff_t p = skipOver(s, start, kNameBytes);
    if (containsXmlns(s + start, p - start))
        return EndToken(p, kNsAttributeName, sNsEquals);
    EndToken(p, kAttributeName, sEquals);
}

// A value's text up to its closing quote (the attributes follow) or an "&"
// (an entity follows), or to the line end.
[[gnu::always_inline]] inline void TXMLRTF::ScanValue(char quote, Kind kind, State entity)
{
    const std::ptrdiff_t p = skipTo(FSource, FPosition, quote == '"' ? kDoubleValueStop : kSingleValueStop);
    const std::uint8_t c = at(FSource, p);
    if (c == '&')
        FScanState = entity;
    else if (c == static_cast<std::uint8_t>(quote))
        FScanState = sAttribute;
    EndToken(p, kind);
}

// An entity up to a blank, a control byte or past ";"; then the text or
// value it is in goes on.
[[gnu::always_inline]] inline void TXMLRTF::ScanEntity(Kind kind, State after)
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    while ((c = at(s, p)) > 32 && c != ';')
        ++p;
    if (c == ';')
        ++p;
    EndToken(p, kind, after);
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
