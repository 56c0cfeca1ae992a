/*
 * Splits a text into PHP tokens from its first byte, with no search for an opening tag. Advance
 * either resumes the string or block comment that FScanState says is open, through ScanConstruct,
 * or has Dispatch start a token by the class of its first byte. Both quotes use ScanConstruct for
 * their first line too, so the state must be set before it is called. A construct still open at a
 * line end keeps its state, which is how it goes on over later lines.
 */
#include "syntax/phprtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cVariable, cSingle, cDouble, cHash, cSlash, cAt, cUnknown, cOperator,
    cSymbol
};

// Bytes in no row, such as brackets, commas and dots, are cSymbol and become symbols of one byte.
constexpr ByteTable kClasses = classTable(cSymbol, {
    {kWordBytes, cIdentifier}, {kDigitBytes, cNumber}, {"$", cVariable}, {"'", cSingle}, {"\"", cDouble},
    {"#", cHash}, {"/", cSlash}, {"@", cAt}, {"\\`", cUnknown}, {kHighBytes, cUnknown},
    {"!%&*+-<=>^|", cOperator},
});

// Membership alone decides, not order, so "0x1F" and "1.5e-3" are each read as one number.
constexpr ByteTable kNumberBytes = byteSet({kDigitBytes, "ABCDEFabcdef-.LlXx"});

// The second bytes that extend an operator: for each first byte, the bytes
// that may follow it in a two-byte form ("<<=" is handled on its own).
std::string_view operatorSeconds(std::uint8_t first)
{
    // Each first byte that Dispatch passes in has a case here, including "/", which arrives by
    // falling through from cSlash. Only one second byte is taken: "===" gives "==" and then "=".
    switch (first) {
    case '!': case '%': case '*': case '/': case '^': return "=";
    case '&': return "&=";
    case '+': return "+=";
    case '-': return "-=>";
    case '<': return "<=";
    case '=': return "=>";
    case '>': return "=>";
    case '|': return "|=";
    default: return "";
    }
}

} // namespace

// Built once, on the first call. ScanWord in Dispatch must use the same scriptHash as this table.
const KeywordTable& TPHPRTF::Keywords()
{
    static const KeywordTable table({
    "and", "array", "break", "case", "cfunction", "class", "const", "continue", "default", "die",
    "do", "double", "echo", "else", "elseif", "empty", "endfor", "endif", "endswitch", "endwhile",
    "eval", "exit", "extends", "false", "float", "for", "function", "global", "highlight_file",
    "highlight_string", "if", "include", "int", "integer", "isset", "list", "new", "object",
    "old_function", "or", "print", "real", "require", "return", "show_source", "static", "string",
    "switch", "true", "unset", "var", "while", "xor", "__FILE__", "__LINE__",
    }, scriptHash, kScriptValues);
    return table;
}

TPHPRTF::TPHPRTF()
{
    FScanState = sNormal;
}

void TPHPRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState != sNormal && !isLineEndOrNul(at(FSource, FPosition))) {
        // ScanConstruct does not set the kind for strings, so it is set here and in the two quote
        // cases of Dispatch.
        FTokenKind = FScanState == sBlockComment ? kComment : kString;
        ScanConstruct(FPosition);
    } else {
        Dispatch();
    }
}

// The rest of a string or block comment on this line, from p: past its
// closing quote or "*/" (the state becomes normal), or up to the line end.
void TPHPRTF::ScanConstruct(std::ptrdiff_t p)
{
    const char* s = FSource;
    bool closed = false;
    switch (FScanState) {
    case sSingleString:
        p = skipTo(s, p, kApostropheStop);
        closed = at(s, p) == '\'';
        if (closed)
            ++p;
        break;
    case sDoubleString:
        // Besides the new position, the call reports through closed whether the quote was found or
        // the line ended first.
        p = skipPastQuote(s, p, closed);
        break;
    default:
        // ScanBlockComment sets the position and the state itself, so the code after the switch is
        // not for it.
        return ScanBlockComment(p, '/', sNormal);
    }
    if (closed)
        FScanState = sNormal;
    FPosition = p;
}

void TPHPRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c = at(s, p);
    switch (kClasses[c]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSpace);
    case cIdentifier: return ScanWord<scriptHash>(p);
    case cNumber:
        ++p;
        // Two dots in a row end the number: in "1..5" the token is just "1". The NUL is not in the
        // set, so the loop cannot run past the text.
        while (kNumberBytes[c = at(s, p)] && !(c == '.' && at(s, p + 1) == '.'))
            ++p;
        return EndToken(p, kNumber);
    // Takes the "$" and the name after it together. In "$$x" the first "$" is a variable token by
    // itself, and "$x" is the next.
    case cVariable: return EndToken(skipOver(s, p + 1, kScriptIdentifierBytes), kVariable);
    case cSingle:
        FTokenKind = kString;
        FScanState = sSingleString;
        // Past the opening quote, which would otherwise be taken for the closing one.
        return ScanConstruct(p + 1);
    case cDouble:
        FTokenKind = kString;
        FScanState = sDoubleString;
        return ScanConstruct(p + 1);
    case cHash: return EndToken(skipTo(s, p, kLineEnd), kComment);
    case cSlash:
        // When neither comment form matches, c is still "/", so the operator case below reads "/="
        // or a lone slash.
        if (at(s, p + 1) == '*') {
            FScanState = sBlockComment;
            return ScanBlockComment(p + 2, '/', sNormal);
        }
        if (at(s, p + 1) == '/')
            return EndToken(skipTo(s, p, kLineEnd), kComment);
        [[fallthrough]];
    case cOperator:
        // The longest form: "<<=" is the only one of three bytes.
        if (c == '<' && at(s, p + 1) == '<' && at(s, p + 2) == '=')
            return EndToken(p + 3, kSymbol);
        return EndToken(pastOptional(s, p, operatorSeconds(c)), kSymbol);
    case cAt: return EndToken(p + 1, kAtSign);
    case cUnknown: return EndToken(p + 1, kUnknown);
    default: return EndToken(p + 1, kSymbol);
    }
}

} // namespace vorn
