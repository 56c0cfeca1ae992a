#include "syntax/vbscriptrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cComment = cFirstOwn, cString, cDate, cNumber, cIdentifier, cLess, cGreater, cSymbol, cStray
};

constexpr ByteTable kClasses = [] {
    // Bytes VBScript has no use for are one-byte identifier tokens.
    ByteTable t = baseClasses(cStray);
    setWordClasses(t, cIdentifier, cNumber);
    t['\''] = cComment;
    t['"'] = cString;
    t['#'] = cDate;
    t['<'] = cLess;
    t['>'] = cGreater;
    for (int c : {'&', '(', ')', '*', '+', ',', '-', '.', '/', ':', ';', '=', '^', '{', '}'})
        t[c] = cSymbol;
    return t;
}();

constexpr ByteTable kHashStop = stopsAt("#");

} // namespace

const KeywordTable& TVBScriptRTF::Keywords()
{
    static const KeywordTable table(kKeywordSlots, {
    "And", "Byref", "Byval", "Call", "Case", "Class", "Const", "Dim", "Do", "Each", "Else", "End",
    "Eqv", "Erase", "Error", "Exit", "Explicit", "For", "Function", "Get", "If", "Imp", "Is", "Let",
    "Loop", "Mod", "Next", "Not", "On", "Option", "Or", "Private", "property", "Public", "Randomize",
    "ReDim", "Rem", "Select", "Set", "Sub", "Then", "Wend", "While", "Xor",
    }, scriptHash, kScriptValues);
    return table;
}

TVBScriptRTF::TVBScriptRTF()
{
    (void)Keywords();
    SetColorTable({{0, 128, 0}, {0, 0, 0}, {0, 0, 128}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
}

void TVBScriptRTF::Advance()
{
    const char* s = FSource;
    std::ptrdiff_t p = FTokenStart = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    case cEnd: return ScanEnd();
    case cSpace: return ScanBlanks<isBlank>(kSpace);
    case cLineFeed: return ScanLineFeed(kSpace);
    case cReturn: return ScanReturn(kSpace);
    case cComment:
        p = skipTo(s, p, kLineEnd);
        FTokenKind = kComment;
        break;
    case cString:
        // Three quotes open one string; a doubled quote inside closes it.
        if (at(s, p + 1) == '"' && at(s, p + 2) == '"')
            p += 2;
        p = skipTo(s, p + 1, kQuoteStop);
        if (at(s, p) == '"')
            ++p;
        FTokenKind = kString;
        break;
    case cDate:
        p = skipTo(s, p + 1, kHashStop);
        if (at(s, p) == '#')
            ++p;
        FTokenKind = kString;
        break;
    case cNumber:
        ++p;
        while (isDigit(c = at(s, p)) || c == '.' || c == 'E' || c == 'e')
            ++p;
        FTokenKind = kNumber;
        break;
    case cIdentifier: {
        int length = 0;
        int hash = scriptHash(s + p, length);
        FTokenKind = Keywords().Classify(s + p, hash, length) >= 0 ? kKeyword : kIdentifier;
        p += length;
        break;
    }
    case cLess:
        ++p;
        if ((c = at(s, p)) == '=' || c == '>')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cGreater:
        ++p;
        if (at(s, p) == '=')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cSymbol:
        ++p;
        FTokenKind = kSymbol;
        break;
    default:
        ++p;
        FTokenKind = kIdentifier;
        break;
    }
    FPosition = p;
}

} // namespace vorn
