#include "syntax/phprtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cVariable, cSingle, cDouble, cHash, cSlash, cAt, cUnknown, cOperator,
    cSymbol
};

constexpr ByteTable kClasses = [] {
    ByteTable t = baseClasses(cSymbol);
    setWordClasses(t, cIdentifier, cNumber);
    t['$'] = cVariable;
    t['\''] = cSingle;
    t['"'] = cDouble;
    t['#'] = cHash;
    t['/'] = cSlash;
    t['@'] = cAt;
    t['\\'] = cUnknown;
    t['`'] = cUnknown;
    for (int c = 127; c < 256; ++c)
        t[c] = cUnknown;
    for (int c : {'!', '%', '&', '*', '+', '-', '<', '=', '>', '^', '|'})
        t[c] = cOperator;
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
    for (int c : {'-', '.', 'L', 'l', 'X', 'x'})
        t[c] = 1;
    return t;
}();

// The second bytes that extend an operator: for each first byte, the bytes
// that may follow it in a two-byte form ("<<=" is handled on its own).
std::string_view operatorSeconds(std::uint8_t first)
{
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

const KeywordTable& TPHPRTF::Keywords()
{
    static const KeywordTable table(kKeywordSlots, {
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
    (void)Keywords();
    FScanState = sNormal;
    SetColorTable({{0, 0, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 128}, {0, 128, 0}, {0, 0, 0}, {128, 0, 0},
                   {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
}

void TPHPRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState != sNormal && !isLineEndOrNul(at(FSource, FPosition))) {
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
        p = skipPastQuote(s, p, closed);
        break;
    default:
        p = skipPastPair(s, p, kStarStop, '/', closed);
        break;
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
    case cEnd: return ScanEnd();
    case cSpace: return ScanBlanks<isBlank>(kSpace);
    case cLineFeed: return ScanLineFeed(kSpace);
    case cReturn: return ScanReturn(kSpace);
    case cIdentifier: {
        int length = 0;
        int hash = scriptHash(s + p, length);
        FTokenKind = Keywords().Classify(s + p, hash, length) >= 0 ? kKeyword : kIdentifier;
        p += length;
        break;
    }
    case cNumber:
        ++p;
        while (kNumberBytes[c = at(s, p)] && !(c == '.' && at(s, p + 1) == '.'))
            ++p;
        FTokenKind = kNumber;
        break;
    case cVariable:
        ++p;
        while (kScriptIdentifierBytes[at(s, p)])
            ++p;
        FTokenKind = kVariable;
        break;
    case cSingle:
        FTokenKind = kString;
        FScanState = sSingleString;
        ScanConstruct(p + 1);
        return;
    case cDouble:
        FTokenKind = kString;
        FScanState = sDoubleString;
        ScanConstruct(p + 1);
        return;
    case cHash:
        FTokenKind = kComment;
        p = skipTo(s, p, kLineEnd);
        break;
    case cSlash:
        if (at(s, p + 1) == '*') {
            FTokenKind = kComment;
            FScanState = sBlockComment;
            ScanConstruct(p + 2);
            return;
        }
        if (at(s, p + 1) == '/') {
            FTokenKind = kComment;
            p = skipTo(s, p, kLineEnd);
            break;
        }
        [[fallthrough]];
    case cOperator:
        // The longest form: "<<=" is the only one of three bytes.
        FTokenKind = kSymbol;
        ++p;
        if (c == '<' && at(s, p) == '<' && at(s, p + 1) == '=') {
            p += 2;
        } else {
            for (char second : operatorSeconds(c))
                if (at(s, p) == static_cast<std::uint8_t>(second)) {
                    ++p;
                    break;
                }
        }
        break;
    case cAt:
        ++p;
        FTokenKind = kAtSign;
        break;
    case cUnknown:
        ++p;
        FTokenKind = kUnknown;
        break;
    default:
        ++p;
        FTokenKind = kSymbol;
        break;
    }
    FPosition = p;
}

} // namespace vorn
