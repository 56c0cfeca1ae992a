/*
 * Splits VBScript text into tokens, one for each Advance call. The class of the byte at the
 * current position picks a case, which finds where the token ends and passes that end and a kind
 * to EndToken, or leaves a word to ScanWord.
 */
#include "syntax/vbscriptrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

// Numbered from cFirstOwn to stay clear of the shared classes, whose cases Advance takes from a
// macro.
enum : std::uint8_t {
    cComment = cFirstOwn, cString, cDate, cNumber, cIdentifier, cLess, cGreater, cSymbol, cStray
};

// Bytes VBScript has no use for are one-byte identifier tokens.
constexpr ByteTable kClasses = classTable(cStray, {
    {kWordBytes, cIdentifier}, {kDigitBytes, cNumber}, {"'", cComment}, {"\"", cString}, {"#", cDate},
    {"<", cLess}, {">", cGreater}, {"&()*+,-./:;=^{}", cSymbol},
});

} // namespace

const KeywordTable& TVBScriptRTF::Keywords()
{
    // Built on the first call, then shared. The hash is the one Advance names for ScanWord, so
    // change both together.
    static const KeywordTable table({
    "And", "Byref", "Byval", "Call", "Case", "Class", "Const", "Dim", "Do", "Each", "Else", "End",
    "Eqv", "Erase", "Error", "Exit", "Explicit", "For", "Function", "Get", "If", "Imp", "Is", "Let",
    "Loop", "Mod", "Next", "Not", "On", "Option", "Or", "Private", "property", "Public", "Randomize",
    "ReDim", "Rem", "Select", "Set", "Sub", "Then", "Wend", "While", "Xor",
    }, scriptHash, kScriptValues);
    return table;
}

TVBScriptRTF::TVBScriptRTF() = default;

[[gnu::always_inline]] inline void TVBScriptRTF::Advance()
{
    const char* s = FSource;
    std::ptrdiff_t p = FTokenStart = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSpace);
    case cComment: return EndToken(skipTo(s, p, kLineEnd), kComment);
    // Three quotes open one string; a doubled quote inside closes it.
    case cString: return EndToken(pastClose<'"'>(s, pastOpeningQuotes(s, p, '"')), kString);
    // Dates have no kind of their own and count as strings.
    case cDate: return EndToken(pastClose<'#'>(s, p + 1), kString);
    case cNumber:
        // An exponent's sign is not taken: 1.5E-3 gives the number 1.5E, the symbol - and the
        // number 3.
        ++p;
        while (isDigit(c = at(s, p)) || c == '.' || c == 'E' || c == 'e')
            ++p;
        return EndToken(p, kNumber);
    case cIdentifier: return ScanWord<scriptHash>(p);
    case cLess: return EndToken(pastOptional(s, p, "=>"), kSymbol);
    case cGreater: return EndToken(pastOptional(s, p, "="), kSymbol);
    case cSymbol: return EndToken(p + 1, kSymbol);
    default: return EndToken(p + 1, kIdentifier);
    }
}

} // namespace vorn
