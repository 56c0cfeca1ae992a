/*
 * Cuts SQL text into tokens, one for each Advance, choosing the rule by the class of the token's
 * first byte. Strings and line comments stop at the line end at the latest, so only a block
 * comment has to be carried over to the next line, in FScanState. Words are scanned with sqlHash,
 * the walk the keyword table is built with, because a lookup searches only the slot of the word's
 * hash.
 */
#include "syntax/sqlrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cSingle, cDouble, cHash, cMinus, cSlash, cSymbol, cUnknown
};

constexpr ByteTable kClasses = classTable(cUnknown, {
    {kWordBytes, cIdentifier}, {kDigitBytes, cNumber}, {".", cNumber}, {"'", cSingle}, {"\"", cDouble},
    {"#", cHash}, {"-", cMinus}, {"/", cSlash}, {"&()*+,:;<=>?[\\]^|", cSymbol},
});

constexpr ByteTable kNumberBytes = byteSet({kDigitBytes, "ABCDEFabcdef-.Xx_"});

} // namespace

const KeywordTable& TSQLRTF::Keywords()
{
    // The initializer runs once, even when two scanning threads arrive together. A word's place in
    // this list is the index Classify returns. NO and ON both hash to 29 (14 + 15) and share a
    // slot, where comparing the bytes tells them apart.
    static const KeywordTable table({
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
    FScanState = sNormal;
}

[[gnu::always_inline]] inline void TSQLRTF::Advance()
{
    FTokenStart = FPosition;
    // At a line break inside a comment the state is left alone and Dispatch takes the break, so
    // the comment goes on in the next line.
    if (FScanState == sBlockComment) {
        if (!isLineEndOrNul(at(FSource, FPosition)))
            return ScanBlockComment(FPosition, '/', sNormal);
    } else {
        FScanState = sNormal;
    }
    Dispatch();
}

void TSQLRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSymbol);
    case cIdentifier: return ScanWord<sqlHash>(p);
    case cNumber:
        // A digit or "." alone is a symbol; a number needs a digit second.
        ++p;
        if (!isDigit(at(s, p)))
            return EndToken(p, kSymbol);
        for (;; ++p) {
            c = at(s, p);
            if (!kNumberBytes[c])
                break;
            if (c == '-' && (at(s, p + 1) | 0x20) != 'e')
                break;
            // Two dots end the number in front of them: 10..20 gives 10 here, while 1.5 is taken
            // whole.
            if (c == '.' && at(s, p + 1) == '.')
                break;
        }
        return EndToken(p, kNumber);
    // A doubled quote is no escape: 'it''s' gives two strings, 'it' and 's'.
    case cSingle: return EndToken(pastClose<'\''>(s, p + 1), kString);
    case cDouble: {
        // Three quotes open one string; backslash and quote go together.
        bool closed = false;
        // For an empty "" one quote is passed as the opening and the second closes it. The value
        // of closed is not needed, as an open string ends with its line.
        return EndToken(skipPastQuote(s, pastOpeningQuotes(s, p, '"'), closed), kString);
    }
    case cHash: return EndToken(skipTo(s, p, kLineEnd), kComment);
    case cMinus:
        if (at(s, p + 1) == '-')
            return EndToken(skipTo(s, p, kLineEnd), kComment);
        return EndToken(p + 1, kSymbol);
    case cSlash:
        c = at(s, p + 1);
        if (c == '*') {
            // The closing "*/" may share the "*" of the opening "/*".
            FScanState = sBlockComment;
            return ScanBlockComment(p + 1, '/', sNormal);
        }
        if (c == '/')
            return EndToken(skipTo(s, p, kLineEnd), kComment);
        return EndToken(p + 1, kSymbol);
    case cSymbol: return EndToken(p + 1, kSymbol);
    // Takes one byte at a time, so a two-byte UTF-8 letter comes through here twice.
    default: return EndToken(p + 1, kUnknown);
    }
}

} // namespace vorn
