#include "syntax/sqlrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cSingle, cDouble, cHash, cMinus, cSlash, cSymbol, cUnknown
};

constexpr ByteTable kClasses = [] {
    ByteTable t = baseClasses(cUnknown);
    setWordClasses(t, cIdentifier, cNumber);
    t['.'] = cNumber;
    t['\''] = cSingle;
    t['"'] = cDouble;
    t['#'] = cHash;
    t['-'] = cMinus;
    t['/'] = cSlash;
    for (int c : {'&', '(', ')', '*', '+', ',', ':', ';', '<', '=', '>', '?', '[', '\\', ']', '^', '|'})
        t[c] = cSymbol;
    return t;
}();

constexpr ByteTable kNumberBytes = [] {
    ByteTable t{};
    for (int c = '0'; c <= '9'; ++c)
        t[c] = 1;
    for (int c = 'A'; c <= 'F'; ++c) {
        t[c] = 1;
        t[c + 32] = 1;
    }
    for (int c : {'-', '.', 'X', 'x', '_'})
        t[c] = 1;
    return t;
}();

} // namespace

const KeywordTable& TSQLRTF::Keywords()
{
    static const KeywordTable table(kKeywordSlots, {
    "ACTIVE", "AFTER", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "ASCENDING", "AT", "AUTO",
    "BASE_NAME", "BEFORE", "BEGIN", "BETWEEN", "BY", "CACHE", "CAST", "CHECK", "COLUMN", "COMMIT",
    "COMMITTED", "COMPUTED", "CONDITIONAL", "CONSTRAINT", "CONTAINING", "COUNT", "CREATE",
    "CURRENT", "CURSOR", "DATABASE", "DEBUG", "DECLARE", "DEFAULT", "DELETE", "DESC", "DESCENDING",
    "DISTINCT", "DO", "DOMAIN", "DROP", "ELSE", "END", "ENTRY_POINT", "ESCAPE", "EXCEPTION",
    "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "EXTRACT", "FILTER", "FOR", "FOREIGN", "FROM", "FULL",
    "FUNCTION", "GENERATOR", "GRANT", "GROUP", "HAVING", "IF", "IN", "INACTIVE", "INDEX", "INNER",
    "INSERT", "INTO", "IS", "ISOLATION", "JOIN", "KEY", "LEFT", "LEVEL", "LIKE", "MERGE", "NAMES",
    "NO", "NOT", "NULL", "OF", "ON", "ONLY", "OR", "ORDER", "OUTER", "PARAMETER", "PASSWORD", "PLAN",
    "POSITION", "PRIMARY", "PRIVILEGES", "PROCEDURE", "PROTECTED", "READ", "RETAIN", "RETURNS",
    "REVOKE", "RIGHT", "ROLLBACK", "SCHEMA", "SELECT", "SET", "SHADOW", "SHARED", "SNAPSHOT", "SOME",
    "SUSPEND", "TABLE", "THEN", "TO", "TRANSACTION", "TRIGGER", "UNCOMMITTED", "UNION", "UNIQUE",
    "UPDATE", "USER", "USING", "VIEW", "WAIT", "WHEN", "WHERE", "WHILE", "WITH", "WORK",
    }, sqlHash, kScriptValues);
    return table;
}

TSQLRTF::TSQLRTF()
{
    (void)Keywords();
    FScanState = sNormal;
    SetColorTable({{0, 0, 128}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 255}, {0, 0, 0}});
}

void TSQLRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState == sBlockComment) {
        if (!isLineEndOrNul(at(FSource, FPosition))) {
            FTokenKind = kComment;
            ScanBlockComment(FPosition);
            return;
        }
    } else {
        FScanState = sNormal;
    }
    Dispatch();
}

// The rest of a block comment on this line, from p: past "*/" (back to
// normal), or up to the line end.
void TSQLRTF::ScanBlockComment(std::ptrdiff_t p)
{
    bool closed = false;
    FPosition = skipPastPair(FSource, p, kStarStop, '/', closed);
    if (closed)
        FScanState = sNormal;
}

void TSQLRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    case cEnd: return ScanEnd();
    case cSpace: return ScanBlanks<isBlank>(kSymbol);
    case cLineFeed: return ScanLineFeed(kSymbol);
    case cReturn: return ScanReturn(kSymbol);
    case cIdentifier: {
        int length = 0;
        int hash = sqlHash(s + p, length);
        FTokenKind = Keywords().Classify(s + p, hash, length) >= 0 ? kKeyword : kIdentifier;
        p += length;
        break;
    }
    case cNumber:
        // A digit or "." alone is a symbol; a number needs a digit second.
        ++p;
        if (!isDigit(at(s, p))) {
            FTokenKind = kSymbol;
            break;
        }
        FTokenKind = kNumber;
        for (;; ++p) {
            c = at(s, p);
            if (!kNumberBytes[c])
                break;
            if (c == '-' && (at(s, p + 1) | 0x20) != 'e')
                break;
            if (c == '.' && at(s, p + 1) == '.')
                break;
        }
        break;
    case cSingle:
        p = skipTo(s, p + 1, kApostropheStop);
        if (at(s, p) == '\'')
            ++p;
        FTokenKind = kString;
        break;
    case cDouble:
        // Three quotes open one string; backslash and quote go together.
        if (at(s, p + 1) == '"' && at(s, p + 2) == '"')
            p += 2;
        {
            bool closed = false;
            p = skipPastQuote(s, p + 1, closed);
        }
        FTokenKind = kString;
        break;
    case cHash:
        p = skipTo(s, p, kLineEnd);
        FTokenKind = kComment;
        break;
    case cMinus:
        if (at(s, p + 1) == '-') {
            p = skipTo(s, p, kLineEnd);
            FTokenKind = kComment;
        } else {
            ++p;
            FTokenKind = kSymbol;
        }
        break;
    case cSlash:
        c = at(s, p + 1);
        if (c == '*') {
            // The closing "*/" may share the "*" of the opening "/*".
            FTokenKind = kComment;
            FScanState = sBlockComment;
            ScanBlockComment(p + 1);
            return;
        }
        if (c == '/') {
            p = skipTo(s, p, kLineEnd);
            FTokenKind = kComment;
        } else {
            ++p;
            FTokenKind = kSymbol;
        }
        break;
    case cSymbol:
        ++p;
        FTokenKind = kSymbol;
        break;
    default:
        ++p;
        FTokenKind = kUnknown;
        break;
    }
    FPosition = p;
}

} // namespace vorn
