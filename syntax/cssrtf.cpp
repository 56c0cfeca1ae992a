#include "syntax/cssrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cName = cFirstOwn, cDigit, cMinus, cPlus, cDot, cHash, cColon, cSemicolon, cOpen, cClose, cBracket,
    cBracketClose, cEquals, cAt, cBang, cQuote, cSlash, cBackslash, cStar, cCombinator, cSymbol
};

// Bytes above ASCII begin names, as letters do; DEL does not.
constexpr ByteTable kClasses = classTable(cSymbol, {
    {kWordBytes, cName}, {kHighBytes, cName}, {"\x7F", cSymbol}, {kDigitBytes, cDigit}, {"-", cMinus},
    {"+", cPlus}, {".", cDot}, {"#", cHash}, {":", cColon}, {";", cSemicolon}, {"{", cOpen}, {"}", cClose},
    {"[", cBracket}, {"]", cBracketClose}, {"=", cEquals}, {"@", cAt}, {"!", cBang}, {"\"'", cQuote},
    {"/", cSlash}, {"\\", cBackslash}, {"*", cStar}, {">~&|", cCombinator},
});

// Bytes of a name after its first: CSS takes every byte above ASCII as a
// letter, so a UTF-8 sequence stays inside the word.
constexpr ByteTable kNameBytes = [] {
    ByteTable t = byteSet({kWordBytes, kDigitBytes, "-"});
    for (int c = 0x80; c < 256; ++c)
        t[c] = 1;
    return t;
}();

inline bool isNameStart(std::uint8_t c) { return kClasses[c] == cName; }

// A backslash escapes any byte but a line end (and the NUL).
inline bool isEscape(const char* s, std::ptrdiff_t p) { return at(s, p) == '\\' && !isLineEndOrNul(at(s, p + 1)); }

// A name may begin at p: a letter, "_", a high byte or an escape, or "-"
// before one of those or another "-".
inline bool startsName(const char* s, std::ptrdiff_t p)
{
    const std::uint8_t c = at(s, p);
    if (c == '-') {
        const std::uint8_t d = at(s, p + 1);
        return isNameStart(d) || d == '-' || isEscape(s, p + 1);
    }
    return isNameStart(c) || isEscape(s, p);
}

// Past an escape at p: up to six hex digits and a blank or tab that ends
// them (".\31 23" is the class "123"), or any one byte.
inline std::ptrdiff_t pastEscape(const char* s, std::ptrdiff_t p)
{
    ++p;
    if (!isHexDigit(at(s, p)))
        return p + 1;
    const std::ptrdiff_t end = p + 6;
    while (p < end && isHexDigit(at(s, p)))
        ++p;
    return (at(s, p) == ' ' || at(s, p) == '\t') ? p + 1 : p;
}

// Past the name bytes and escapes from p.
inline std::ptrdiff_t pastName(const char* s, std::ptrdiff_t p)
{
    for (;;) {
        p = skipOver(s, p, kNameBytes);
        if (!isEscape(s, p))
            return p;
        p = pastEscape(s, p);
    }
}

// A number from p, after its sign: digits, a fraction, an exponent only
// where digits follow the "e" (so "1em" is one with a unit), then "%" or a
// unit name.
inline std::ptrdiff_t pastNumber(const char* s, std::ptrdiff_t p)
{
    p = skipWhile<isDigit>(s, p);
    if (at(s, p) == '.' && isDigit(at(s, p + 1)))
        p = skipWhile<isDigit>(s, p + 2);
    if ((at(s, p) | 0x20) == 'e') {
        std::ptrdiff_t q = p + 1;
        if (at(s, q) == '+' || at(s, q) == '-')
            ++q;
        if (isDigit(at(s, q)))
            p = skipWhile<isDigit>(s, q + 1);
    }
    if (at(s, p) == '%')
        return p + 1;
    return startsName(s, p) ? pastName(s, p) : p;
}

// A number begins at p, sign included.
inline bool startsNumber(const char* s, std::ptrdiff_t p)
{
    std::uint8_t c = at(s, p);
    if (c == '+' || c == '-')
        c = at(s, ++p);
    return isDigit(c) || (c == '.' && isDigit(at(s, p + 1)));
}

constexpr ByteTable kDoubleStringStop = stopsAt("\"\\");
constexpr ByteTable kSingleStringStop = stopsAt("'\\");

// The rest of a string from p: past the closing quote, or up to the line
// end; a backslash takes the next byte with it, and before a line end
// continues the string on the next line (continued is then true).
inline std::ptrdiff_t pastString(const char* s, std::ptrdiff_t p, std::uint8_t quote, bool& continued)
{
    const ByteTable& stop = quote == '"' ? kDoubleStringStop : kSingleStringStop;
    for (;;) {
        p = skipTo(s, p, stop);
        const std::uint8_t c = at(s, p);
        if (c == quote) {
            continued = false;
            return p + 1;
        }
        if (c != '\\') {
            continued = false;
            return p;
        }
        const std::uint8_t next = at(s, p + 1);
        if (isLineEndOrNul(next)) {
            continued = next != 0;
            return p + 1;
        }
        p += 2;
    }
}

// Past up to limit blanks from p.
inline std::ptrdiff_t pastBlanks(const char* s, std::ptrdiff_t p, int limit)
{
    while (limit-- > 0 && isBlank(at(s, p)))
        ++p;
    return p;
}

inline std::uint8_t lowerAscii(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// The n bytes at s are word in any case.
inline bool equalsWord(const char* s, std::ptrdiff_t n, std::string_view word)
{
    if (n != static_cast<std::ptrdiff_t>(word.size()))
        return false;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (lowerAscii(at(s, i)) != static_cast<std::uint8_t>(word[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

// The at-rules whose block holds declarations (a vendor prefix aside);
// every other one holds what the block around it holds, as @media,
// @supports and @layer do.
bool holdsDeclarations(const char* name, std::ptrdiff_t n)
{
    if (n > 1 && name[0] == '-') {
        for (std::ptrdiff_t i = 1; i < n - 1; ++i)
            if (name[i] == '-') {
                name += i + 1;
                n -= i + 1;
                break;
            }
    }
    for (std::string_view word : {"font-face", "page", "counter-style", "property", "font-palette-values",
                                  "font-feature-values", "viewport", "position-try", "view-transition"})
        if (equalsWord(name, n, word))
            return true;
    return false;
}

// At the start of a declaration, a word that ends at p begins a nested rule
// when a "{" comes before any ";" or "}" within the look-ahead, strings
// skipped. When the line or the look-ahead ends first, a ":" right after the
// word (blanks aside) makes it a property name.
constexpr ByteTable kRuleLookStop = stopsAt("{;}\"'");

bool startsRule(const char* s, std::ptrdiff_t p)
{
    const std::ptrdiff_t end = p + TCSSRTF::kLookahead;
    for (std::ptrdiff_t q = p; q < end; ++q) {
        while (!kRuleLookStop[at(s, q)] && ++q < end) {
        }
        if (q >= end)
            break;
        const std::uint8_t c = at(s, q);
        if (isLineEndOrNul(c))
            break;
        if (c == '{')
            return true;
        if (c == ';' || c == '}')
            return false;
        // A string only within the look-ahead.
        for (++q; q < end && at(s, q) != c && !isLineEndOrNul(at(s, q));)
            q += isEscape(s, q) ? 2 : 1;
        if (q >= end || at(s, q) != c)
            break;
    }
    return at(s, pastBlanks(s, p, static_cast<int>(TCSSRTF::kLookahead))) != ':';
}

} // namespace

TCSSRTF::TCSSRTF() { FScanState = sSelector; }

bool TCSSRTF::InDeclarations() const
{
    const int depth = FBlocks >> 24;
    if (depth == 0)
        return false;
    if (depth > kRecordedDepth)
        return true;
    return (FBlocks >> (depth - 1)) & 1;
}

[[gnu::always_inline]] inline void TCSSRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState & sWithin)
        return ScanWithin();
    Dispatch();
}

// Inside a comment or a continued string: its text up to the line end. The
// line end a string's backslash escapes follows the string's token; at the
// start of the next line the string goes on, unless that line is empty.
void TCSSRTF::ScanWithin()
{
    const std::uint8_t c = at(FSource, FPosition);
    if (FScanState & sComment) {
        if (isLineEndOrNul(c))
            return Dispatch();
        return ScanComment(FPosition);
    }
    if (isLineEndOrNul(c)) {
        if (FTokenKind != kString)
            FScanState &= ~(sString | sSingleQuoted);
        return Dispatch();
    }
    ScanString(FPosition, (FScanState & sSingleQuoted) ? '\'' : '"');
}

void TCSSRTF::ScanString(std::ptrdiff_t p, std::uint8_t quote)
{
    bool continued = false;
    FTokenKind = kString;
    FPosition = pastString(FSource, p, quote, continued);
    FScanState &= ~(sString | sSingleQuoted);
    if (continued)
        FScanState |= quote == '"' ? sString : sString | sSingleQuoted;
}

[[gnu::always_inline]] inline void TCSSRTF::Dispatch()
{
    const char* s = FSource;
    const std::ptrdiff_t p = FPosition;
    const std::uint8_t state = FScanState;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSpace);
    case cName: return ScanName(p);
    case cDigit: return EndToken(pastNumber(s, p), kNumber);
    case cMinus:
        if (startsNumber(s, p))
            return EndToken(pastNumber(s, p + 1), kNumber);
        if (startsName(s, p))
            return ScanName(p);
        return EndToken(p + 1, kSymbol);
    case cPlus:
        if (state == sDeclaration)
            return EndToken(p + 1, kSymbol, sSelector);
        if (state != sSelector && startsNumber(s, p))
            return EndToken(pastNumber(s, p + 1), kNumber);
        return EndToken(p + 1, kSymbol);
    case cDot:
        if (isDigit(at(s, p + 1)))
            return EndToken(pastNumber(s, p), kNumber);
        if ((state == sSelector || state == sDeclaration) && startsName(s, p + 1))
            return EndToken(pastName(s, p + 1), kClass, sSelector);
        return EndToken(p + 1, kSymbol);
    case cHash: return ScanHash(p);
    case cColon:
        if (state == sSelector || state == sDeclaration) {
            const std::ptrdiff_t q = at(s, p + 1) == ':' ? p + 2 : p + 1;
            if (startsName(s, q))
                return EndToken(pastName(s, q), kPseudo, sSelector);
        }
        return EndToken(p + 1, kSymbol);
    case cSemicolon: return EndToken(p + 1, kSymbol, ItemStart());
    case cOpen: return OpenBlock(p);
    case cClose: return CloseBlock(p);
    case cBracket:
        if (state == sSelector || state == sDeclaration)
            return EndToken(p + 1, kSymbol, sAttrName);
        return EndToken(p + 1, kSymbol);
    case cBracketClose:
        if (state == sAttrName || state == sAttrValue)
            return EndToken(p + 1, kSymbol, sSelector);
        return EndToken(p + 1, kSymbol);
    case cEquals:
        if (state == sAttrName)
            return EndToken(p + 1, kSymbol, sAttrValue);
        return EndToken(p + 1, kSymbol);
    case cAt: return ScanAtKeyword(p);
    case cBang: return ScanImportant(p);
    case cQuote: return ScanString(p + 1, at(s, p));
    case cSlash:
        if (at(s, p + 1) == '*')
            return ScanComment(p + 2);
        return EndToken(p + 1, kSymbol);
    case cBackslash:
        if (isEscape(s, p))
            return ScanName(p);
        return EndToken(p + 1, kSymbol);
    case cStar:
        // "*zoom: 1", the old hack, is a property name; otherwise a nested
        // rule's universal selector.
        if (state == sDeclaration) {
            if (startsName(s, p + 1)) {
                const std::ptrdiff_t e = pastName(s, p + 1);
                if (!startsRule(s, e))
                    return EndToken(e, kProperty, sValue);
            }
            return EndToken(p + 1, kSymbol, sSelector);
        }
        return EndToken(p + 1, kSymbol);
    case cCombinator:
        if (state == sDeclaration)
            return EndToken(p + 1, kSymbol, sSelector);
        return EndToken(p + 1, kSymbol);
    default: return EndToken(p + 1, kSymbol);
    }
}

// A comment's text from p, after its "/*" or at the start of a line inside
// it: past the "*/" or up to the line end.
void TCSSRTF::ScanComment(std::ptrdiff_t p)
{
    bool closed = false;
    FTokenKind = kComment;
    FPosition = skipPastPair(FSource, p, kStarStop, '/', closed);
    if (closed)
        FScanState &= ~sComment;
    else
        FScanState |= sComment;
}

void TCSSRTF::ScanName(std::ptrdiff_t p)
{
    switch (FScanState) {
    case sSelector: return EndToken(pastName(FSource, p), kTag);
    case sDeclaration: return ScanDeclarationStart(p);
    case sAttrName: return EndToken(pastName(FSource, p), kAttribute);
    case sAttrValue: return EndToken(pastName(FSource, p), kValue);
    default: return ScanValueWord(p);
    }
}

void TCSSRTF::ScanDeclarationStart(std::ptrdiff_t p)
{
    const char* s = FSource;
    const std::ptrdiff_t e = pastName(s, p);
    // A custom property's name never begins a selector.
    const bool custom = at(s, p) == '-' && at(s, p + 1) == '-';
    if (!custom && startsRule(s, e))
        return EndToken(e, kTag, sSelector);
    EndToken(e, kProperty, sValue);
}

// A word in a value or an at-rule's prelude: url( takes what follows it;
// a custom property's name (var(--x)) and, in a prelude, a name before ":"
// (a media feature) show as property names.
void TCSSRTF::ScanValueWord(std::ptrdiff_t p)
{
    const char* s = FSource;
    const std::ptrdiff_t e = pastName(s, p);
    if (at(s, e) == '(' && equalsWord(s + p, e - p, "url"))
        return ScanUrl(e + 1);
    if (at(s, p) == '-' && at(s, p + 1) == '-')
        return EndToken(e, kProperty);
    if ((FScanState == sAtRule || FScanState == sAtBlock) && at(s, pastBlanks(s, e, 32)) == ':')
        return EndToken(e, kProperty);
    EndToken(e, kValue);
}

// "url(" from p, just past the "(": with a quoted string after it (blanks
// aside) the token ends here and the string follows as a string; otherwise
// the unquoted address belongs to it, up to ")" or the line end.
void TCSSRTF::ScanUrl(std::ptrdiff_t p)
{
    const char* s = FSource;
    const std::uint8_t first = at(s, pastBlanks(s, p, 32));
    if (first == '"' || first == '\'')
        return EndToken(p, kUrl);
    for (;;) {
        const std::uint8_t c = at(s, p);
        if (isLineEndOrNul(c))
            break;
        if (c == ')') {
            ++p;
            break;
        }
        p += isEscape(s, p) ? 2 : 1;
    }
    EndToken(p, kUrl);
}

// In a selector "#" and a name are an id; in a value three, four, six or
// eight hex digits are a colour, and any other name after "#" a value.
void TCSSRTF::ScanHash(std::ptrdiff_t p)
{
    const char* s = FSource;
    const std::uint8_t state = FScanState;
    const std::ptrdiff_t e = pastName(s, p + 1);
    if (e == p + 1)
        return EndToken(p + 1, kSymbol, state == sDeclaration ? std::uint8_t{sSelector} : state);
    if (state == sSelector || state == sDeclaration)
        return EndToken(e, kId, sSelector);
    std::ptrdiff_t q = p + 1;
    while (q < e && isHexDigit(at(s, q)))
        ++q;
    const std::ptrdiff_t n = e - (p + 1);
    const bool colour = q == e && (n == 3 || n == 4 || n == 6 || n == 8);
    EndToken(e, colour ? kColor : kValue);
}

// At the start of an item, an at-keyword begins an at-rule; elsewhere it is
// coloured alike (a preprocessor's variable, say) and changes nothing.
void TCSSRTF::ScanAtKeyword(std::ptrdiff_t p)
{
    const char* s = FSource;
    if (!startsName(s, p + 1))
        return EndToken(p + 1, kSymbol);
    const std::ptrdiff_t e = pastName(s, p + 1);
    if (FScanState != sSelector && FScanState != sDeclaration)
        return EndToken(e, kAtRule);
    EndToken(e, kAtRule, holdsDeclarations(s + p + 1, e - p - 1) ? sAtBlock : sAtRule);
}

// "!" and "important" in any case, blanks allowed between them, are one
// token; any other "!" is a symbol.
void TCSSRTF::ScanImportant(std::ptrdiff_t p)
{
    const char* s = FSource;
    const std::ptrdiff_t q = pastBlanks(s, p + 1, 32);
    constexpr std::string_view word = "important";
    const std::ptrdiff_t e = q + static_cast<std::ptrdiff_t>(word.size());
    // The comparison stops at the first byte that differs, the NUL at the latest.
    if (equalsWord(s + q, e - q, word) && !kNameBytes[at(s, e)] && !isEscape(s, e))
        return EndToken(e, kImportant);
    EndToken(p + 1, kSymbol);
}

void TCSSRTF::OpenBlock(std::ptrdiff_t p)
{
    // A conditional at-rule's block holds what the one around it holds;
    // every other block (a rule's, one opened in a value or a selector by a
    // nested rule) holds declarations.
    const bool declarations = BaseState() == sAtRule ? InDeclarations() : true;
    auto blocks = static_cast<std::uint32_t>(FBlocks);
    const std::uint32_t depth = blocks >> 24;
    if (depth < 127) {
        if (depth < static_cast<std::uint32_t>(kRecordedDepth) && declarations)
            blocks |= 1u << depth;
        blocks = ((depth + 1) << 24) | (blocks & 0xFFFFFFu);
        FBlocks = static_cast<std::int32_t>(blocks);
    }
    EndToken(p + 1, kSymbol, declarations ? sDeclaration : sSelector);
}

void TCSSRTF::CloseBlock(std::ptrdiff_t p)
{
    const auto blocks = static_cast<std::uint32_t>(FBlocks);
    const std::uint32_t depth = blocks >> 24;
    if (depth > 0) {
        // The closed level's bit goes, so that equal nestings save equal points.
        const std::uint32_t kept = depth - 1 < static_cast<std::uint32_t>(kRecordedDepth)
                                       ? blocks & ((1u << (depth - 1)) - 1)
                                       : blocks & 0xFFFFFFu;
        FBlocks = static_cast<std::int32_t>(((depth - 1) << 24) | kept);
    }
    EndToken(p + 1, kSymbol, ItemStart());
}

} // namespace vorn
