/*
 * Splits HTML into coloured tokens, one per Advance call, with FScanState carrying from token to
 * token what the next byte means. Comments, server script and text have scanners of their own; the
 * other states go through Dispatch, which chooses by the class of the first byte and leaves names
 * and unquoted values to ScanName. Text and entities work as a pair: ScanText ends its token where
 * MatchEntity finds an entity and leaves the index in FPendingEntity, from which the following
 * call takes the length. A resumed scan therefore needs that index back, through SetExtra, as well
 * as the state and position.
 */
#include "syntax/htmlrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

// Byte classes of the character table.
enum : std::uint8_t { cQuote = cFirstOwn, cAmpersand, cTagOpen, cEquals, cTagClose, cName };

constexpr ByteTable kClasses =
    classTable(cName, {{"\"", cQuote}, {"&", cAmpersand}, {"<", cTagOpen}, {"=", cEquals}, {">", cTagClose}});

// Where an unquoted value and an attribute name stop: a blank or control
// byte (NUL and line breaks among them) or the bytes listed.
constexpr ByteTable blankOr(std::string_view bytes)
{
    ByteTable t = byteSet({bytes});
    for (int c = 0; c <= 32; ++c)
        t[c] = 1;
    return t;
}
// An unquoted value runs over quotes, "=" and "&": in href=a?b=c the value token is a?b=c. An
// attribute name has to stop at "=", or the value state would not be entered.
constexpr ByteTable kValueStop = blankOr(">");
constexpr ByteTable kAttributeNameStop = blankOr("\"=>");

const KeywordTable& keywords()
{
    // Closing tags are words of their own, slash included, because "<" is a token by itself:
    // "</B>" scans as "<", "/B" and ">". The table is built on first use and shared by the
    // instances.
    static const KeywordTable table({
    "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND", "BIG",
    "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE", "COL",
    "COLGROUP", "COMMENT", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "EM", "EMBED", "FIELDSET",
    "FONT", "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML",
    "I", "IFRAME", "ILAYER", "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER",
    "LEGend", "LI", "LINK", "LISTING", "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NEXTID",
    "NOBR", "NOEMBED", "NOFRAMES", "NOLAYER", "NOSCRIPT", "object", "OL", "OPTION", "P", "PARAM",
    "PLAINTEXT", "PRE", "Q", "S", "SAMP", "SCRIPT", "SELECT", "SERVER", "SMALL", "SPACER", "SPAN",
    "STRIKE", "STRONG", "STYLE", "SUB", "SUP", "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH",
    "THEAD", "TITLE", "TR", "TT", "U", "UL", "var", "WBR", "XMP", "/A", "/ABBR", "/ACRONYM",
    "/ADDRESS", "/APPLET", "/B", "/BIG", "/BLINK", "/BLOCKQUOTE", "/BODY", "/BUTTON", "/CAPTION",
    "/CENTER", "/CITE", "/CODE", "/COLGROUP", "/COMMENT", "/DD", "/DEL", "/DFN", "/DIR", "/DIV",
    "/DL", "/DT", "/EM", "/EMBED", "/FIELDSET", "/FONT", "/FORM", "/FRAMESET", "/H1", "/H2", "/H3",
    "/H4", "/H5", "/H6", "/HEAD", "/HTML", "/I", "/IFRAME", "/ILAYER", "/INS", "/KBD", "/LABEL",
    "/LAYER", "/LEGend", "/LI", "/LISTING", "/MAP", "/MARQUEE", "/MENU", "/MULTICOL", "/NOBR",
    "/NOEMBED", "/NOFRAMES", "/NOLAYER", "/NOSCRIPT", "/object", "/OL", "/OPTION", "/P", "/PRE",
    "/Q", "/S", "/SAMP", "/SCRIPT", "/SELECT", "/SERVER", "/SMALL", "/SPAN", "/STRIKE", "/STRONG",
    "/STYLE", "/SUB", "/SUP", "/TABLE", "/TBODY", "/TD", "/TEXTAREA", "/TFOOT", "/TH", "/THEAD",
    "/TITLE", "/TR", "/TT", "/U", "/UL", "/var", "/XMP", "!DOCTYPE",
    }, markupHash, kMarkupValues);
    return table;
}

// Entries stored as listed: "&divide" has no semicolon.
constexpr std::uint8_t kEntityLengths[] = {
#define X(e) sizeof(e) - 1,
#include "syntax/htmlentities.inc"
#undef X
};

inline std::uint8_t lowerAscii(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

} // namespace

const char* const THTMLRTF::kEntities[] = {
#define X(e) e,
#include "syntax/htmlentities.inc"
#undef X
};
// The count is written by hand in the header while both arrays come from the include, so a changed
// list needs a changed count; MatchEntity sizes its index by it.
static_assert(sizeof(kEntityLengths) == THTMLRTF::kEntityCount);

THTMLRTF::THTMLRTF()
{
    FKeywords = &keywords();
    FScanState = sText;
    FPendingEntity = -1;
}

[[gnu::always_inline]] inline void THTMLRTF::Advance()
{
    FTokenStart = FPosition;
    switch (FScanState) {
    case sServerScript: ScanBlock(kServerScript, false); break;
    case sComment: ScanBlock(kComment, true); break;
    case sText: ScanText(); break;
    default: Dispatch(); break;
    }
}

[[gnu::always_inline]] inline void THTMLRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isSpaceRun, kSpace);
    case cQuote: {
        // Only in the value state is a quoted run an attribute value; elsewhere in a tag it is a
        // plain string. Going back to sAttributes keeps the next name from being read as a value.
        const bool value = FScanState == sValue;
        if (value)
            FScanState = sAttributes;
        return EndToken(pastClose<'"'>(s, p + 1), value ? kAttributeValue : kString);
    }
    case cAmpersand:
        // Without a pending entity (an "&" inside a tag) the token is empty
        // and keeps the kind of the token before it.
        if (FPendingEntity >= 0) {
            // The text is not compared again: the length follows from the index alone, so
            // FPendingEntity must belong to this very position.
            FTokenKind = kEntity;
            p += kEntityLengths[FPendingEntity];
        }
        FPendingEntity = -1;
        FScanState = sText;
        break;
    case cTagOpen:
        // Each test runs only when the byte before it matched, so a NUL ends the chain before
        // anything behind it is read.
        if (at(s, p + 1) == '!' && at(s, p + 2) == '-' && at(s, p + 3) == '-')
            return EndToken(p + 4, kComment, sComment);
        if (at(s, p + 1) == '%')
            return EndToken(p + 2, kServerScript, sServerScript);
        return EndToken(p + 1, kSymbol, sTagName);
    case cEquals: return EndToken(p + 1, kSymbol, sValue);
    // "<", "=" and ">" set the state whatever it was before, so a broken tag recovers: in "<a <b>"
    // the second "<" starts a new tag name.
    case cTagClose: return EndToken(p + 1, kSymbol, sText);
    default: return ScanName();
    }
    FPosition = p;
}

[[gnu::always_inline]] inline void THTMLRTF::ScanName()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    switch (FScanState) {
    case sTagName: {
        FScanState = sAttributes;
        int length = 0;
        int hash = markupHash(s + p, length);
        int word = FKeywords->Classify(s + p, hash, length);
        // An overflow from the table is not a verdict that the tag is unknown, so it gets the
        // attribute name's kind instead of the unknown tag's.
        FTokenKind = word >= 0 ? kTagKeyword : word == KeywordTable::kOverflow ? kAttributeName : kUnknownTag;
        p += length;
        break;
    }
    case sValue:
        FScanState = sAttributes;
        FTokenKind = kAttributeValue;
        // The first byte is taken unchecked, which makes the token at least one byte long and
        // keeps the scan moving.
        p = skipTo(s, p + 1, kValueStop);
        break;
    default:
        FTokenKind = kAttributeName;
        p = skipTo(s, p + 1, kAttributeNameStop);
        break;
    }
    FPosition = p;
}

// Returns the first entry in list order that the text at start begins with, ignoring ASCII case,
// or -1. Nothing is asked of the byte after it, so where one entry begins another, the list's
// order decides.
int THTMLRTF::MatchEntity(std::ptrdiff_t start) const
{
    // Entries grouped by their second byte (case folded), each group in
    // list order, so a text full of "&" stays cheap.
    struct Groups {
        // The 257th element lets begin[c + 1] close the group of byte 255 too. Offsets and indexes
        // are stored in bytes, which holds 151 entries but would wrap beyond 255.
        std::uint8_t begin[257] = {};
        std::uint8_t index[kEntityCount] = {};
        Groups()
        {
            int n = 0;
            for (int c = 0; c < 256; ++c) {
                begin[c] = static_cast<std::uint8_t>(n);
                for (int e = 0; e < kEntityCount; ++e)
                    if (lowerAscii(at(kEntities[e], 1)) == c)
                        index[n++] = static_cast<std::uint8_t>(e);
            }
            begin[256] = static_cast<std::uint8_t>(n);
        }
    };
    static const Groups groups;
    const char* s = FSource + start;
    const std::uint8_t second = lowerAscii(at(s, 1));
    for (int k = groups.begin[second]; k < groups.begin[second + 1]; ++k) {
        const int e = groups.index[k];
        const char* entry = kEntities[e];
        const int n = kEntityLengths[e];
        int i = 2;  // "&" and the second byte already agree
        // A NUL in the text differs from the entry's byte, so the comparison stops at the text's
        // end.
        while (i < n && lowerAscii(at(s, i)) == lowerAscii(at(entry, i)))
            ++i;
        if (i == n)
            return e;
    }
    return -1;
}

[[gnu::always_inline]] inline void THTMLRTF::ScanText()
{
    std::ptrdiff_t p = FPosition;
    if (!isMarkupText(at(FSource, p)))
        return Dispatch();
    FTokenKind = kText;
    // An "&" that begins no known entity is text.
    for (;; ++p) {
        p = skipTo(FSource, p, kMarkupTextStop);
        if (at(FSource, p) != '&')
            break;
        // In "ab&divide" the skip stops at 2 and the entry matches, so "ab" becomes the text
        // token; the next Advance takes 7 bytes as the entity. A ";" behind it is left to the
        // token after that.
        if (const int e = MatchEntity(p); e >= 0) {
            FPendingEntity = e;
            FScanState = sEntity;
            break;
        }
    }
    FPosition = p;
}

// Comments and server script blocks: up to the line end, or past the end
// mark ("-->" or "%>"), which may begin in the opening mark itself.
void THTMLRTF::ScanBlock(std::uint8_t kind, bool comment)
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c = at(s, p);
    // Line ends and NUL are left to Dispatch. FScanState is not touched here, so the block goes on
    // in the next line until its end mark is found.
    if (isLineEndOrNul(c)) {
        Dispatch();
        return;
    }
    FTokenKind = static_cast<Kind>(kind);
    for (;;) {
        c = at(s, p);
        if (isLineEndOrNul(c))
            break;
        // The look back may reach before this token: in "<!-->" the opening mark takes 4 bytes,
        // and the ">" at 4 finds dashes at 3 and 2. The test on p keeps it from reading before the
        // source.
        if (c == '>' && p >= 2 &&
            (comment ? (at(s, p - 1) == '-' && at(s, p - 2) == '-') : at(s, p - 1) == '%')) {
            ++p;
            FScanState = sText;
            break;
        }
        ++p;
    }
    FPosition = p;
}

} // namespace vorn
