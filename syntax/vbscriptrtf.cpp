#include "syntax/vbscriptrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cEnd, cSpace, cLineFeed, cReturn, cComment, cString, cDate, cNumber, cIdentifier, cLess, cGreater,
    cSymbol, cStray
};

constexpr ByteTable kClasses = [] {
    ByteTable t{};
    // Bytes VBScript has no use for are one-byte identifier tokens.
    for (int c = 0; c < 256; ++c)
        t[c] = cStray;
    t[0] = cEnd;
    for (int c = 1; c <= 32; ++c)
        t[c] = cSpace;
    t['\n'] = cLineFeed;
    t['\r'] = cReturn;
    t['\''] = cComment;
    t['"'] = cString;
    t['#'] = cDate;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = cNumber;
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = cIdentifier;
        t[c + 32] = cIdentifier;
    }
    t['_'] = cIdentifier;
    t['<'] = cLess;
    t['>'] = cGreater;
    for (int c : {'&', '(', ')', '*', '+', ',', '-', '.', '/', ':', ';', '=', '^', '{', '}'})
        t[c] = cSymbol;
    return t;
}();

constexpr ByteTable kHashStop = stopsAt("#");

constexpr std::uint8_t kColors[] = {1, 2, 3, 4, 5, 6, 7, 8};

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

void TVBScriptRTF::PrepareToken(std::string& token) { EscapeRtfSpecials(token); }

int TVBScriptRTF::TokenColor() { return kColors[FTokenKind]; }

void TVBScriptRTF::LoadLine(const char* source, int lineNumber)
{
    FSource = source;
    FLineNumber = lineNumber;
    FPosition = 0;
    Advance();
}

void TVBScriptRTF::Advance()
{
    const char* s = FSource;
    std::ptrdiff_t p = FTokenStart = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    case cEnd:
        FTokenKind = kEnd;
        return;
    case cSpace:
        ++p;
        while (isBlank(at(s, p)))
            ++p;
        FTokenKind = kSpace;
        break;
    case cLineFeed:
        ++p;
        FTokenKind = kSpace;
        break;
    case cReturn:
        ++p;
        if (at(s, p) == '\n')
            ++p;
        FTokenKind = kSpace;
        break;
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
        FIdentifierLength = length;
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

void TVBScriptRTF::WriteTokens(TRtfWriter& out) { WriteTokensOf(*this, out); }

} // namespace vorn
