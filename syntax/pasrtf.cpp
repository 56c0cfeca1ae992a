#include "syntax/pasrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cHex, cCharCode, cString, cBrace, cParen, cSlash, cDot, cColon,
    cGreater, cLess, cAt, cSemicolon, cUnknown, cSymbol
};

constexpr ByteTable kClasses = [] {
    ByteTable t = baseClasses(cSymbol);
    setWordClasses(t, cIdentifier, cNumber);
    t['$'] = cHex;
    t['#'] = cCharCode;
    t['\''] = cString;
    t['{'] = cBrace;
    t['('] = cParen;
    t['/'] = cSlash;
    t['.'] = cDot;
    t[':'] = cColon;
    t['>'] = cGreater;
    t['<'] = cLess;
    t['@'] = cAt;
    t[';'] = cSemicolon;
    t['|'] = cUnknown;
    for (int c = 127; c < 256; ++c)
        t[c] = cUnknown;
    return t;
}();

constexpr ByteTable kBraceStop = stopsAt("}");

// Indices in the keyword list of the words that change the scan state.
enum : int { wAsm = 5, wEnd = 23, wProperty = 61, wFirstPropertyWord = 90 };

} // namespace

const KeywordTable& TPasRTF::Keywords()
{
    static const KeywordTable table(kKeywordSlots, {
    "Absolute", "Abstract", "And", "Array", "As", "Asm", "Assembler", "Automated", "Begin", "Case",
    "Cdecl", "Class", "Const", "Constructor", "Default", "Destructor", "Dispid", "Dispinterface",
    "Div", "Do", "Downto", "Dynamic", "Else", "End", "Except", "Export", "Exports", "External",
    "Far", "File", "Finalization", "Finally", "For", "Forward", "Function", "Goto", "If",
    "Implementation", "In", "Inherited", "Initialization", "Inline", "Interface", "Is", "Label",
    "Library", "Message", "Mod", "Near", "Nil", "Not", "Object", "Of", "Or", "Out", "Override",
    "Packed", "Pascal", "Private", "Procedure", "Program", "Property", "Protected", "Public",
    "Published", "Raise", "Record", "Register", "Repeat", "Resourcestring", "Safecall", "Set",
    "Shl", "Shr", "Stdcall", "String", "Stringresource", "Then", "Threadvar", "To", "Try", "Type",
    "Unit", "Until", "Uses", "Var", "Virtual", "While", "With", "Xor",
    "Index", "Nodefault", "Read", "Readonly", "Stored", "Write", "Writeonly",
    }, pascalHash, kScriptValues);
    return table;
}

TPasRTF::TPasRTF()
{
    (void)Keywords();
    FScanState = sNormal;
    FAsmStart = false;
    SetColorTable({{0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 128}, {0, 0, 0}, {0, 0, 0}, {0, 128, 0}});
}

int TPasRTF::TokenColor()
{
    if (!FAsmStart && FScanState == sAsm && FTokenKind != kComment && FTokenKind != kEnd && FTokenKind != kSpace)
        return kKindColors[kAsm];
    return kKindColors[FTokenKind];
}

void TPasRTF::Advance()
{
    FAsmStart = false;
    FTokenStart = FPosition;
    const bool lineEnd = isLineEndOrNul(at(FSource, FPosition));
    switch (FScanState) {
    case sBraceComment:
    case sBraceCommentAsm:
        if (lineEnd)
            break;
        FTokenKind = kComment;
        ScanBraceComment(FPosition);
        return;
    case sParenComment:
    case sParenCommentAsm:
        if (lineEnd)
            break;
        FTokenKind = kComment;
        ScanParenComment(FPosition);
        return;
    default:
        break;
    }
    Dispatch();
}

// The rest of a brace comment on this line: past "}" (back to asm or
// normal), or up to the line end.
void TPasRTF::ScanBraceComment(std::ptrdiff_t p)
{
    p = skipTo(FSource, p, kBraceStop);
    if (at(FSource, p) == '}') {
        FScanState = FScanState == sBraceCommentAsm ? sAsm : sNormal;
        ++p;
    }
    FPosition = p;
}

void TPasRTF::ScanParenComment(std::ptrdiff_t p)
{
    bool closed = false;
    FPosition = skipPastPair(FSource, p, kStarStop, ')', closed);
    if (closed)
        FScanState = FScanState == sParenCommentAsm ? sAsm : sNormal;
}

void TPasRTF::ScanIdentifier(std::ptrdiff_t p)
{
    const char* s = FSource;
    int length = 0;
    int hash = pascalHash(s + p, length);
    int word = Keywords().Classify(s + p, hash, length);
    FTokenKind = kIdentifier;
    if (word >= wFirstPropertyWord) {
        if (FScanState == sProperty)
            FTokenKind = kKeyword;
    } else if (word >= 0) {
        FTokenKind = kKeyword;
        if (word == wAsm) {
            FScanState = sAsm;
            FAsmStart = true;
        } else if (word == wEnd) {
            FScanState = sNormal;
        } else if (word == wProperty) {
            FScanState = sProperty;
        }
    }
    p += length;
    while (kScriptIdentifierBytes[at(s, p)])
        ++p;
    FPosition = p;
}

void TPasRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    case cEnd: return ScanEnd();
    case cSpace: return ScanBlanks<isBlank>(kSpace);
    case cLineFeed: return ScanLineFeed(kSpace);
    case cReturn: return ScanReturn(kSpace);
    case cIdentifier:
        ScanIdentifier(p);
        return;
    case cNumber:
        ++p;
        for (;; ++p) {
            c = at(s, p);
            if (isDigit(c) || c == 'E' || c == 'e' || (c == '.' && at(s, p + 1) != '.'))
                continue;
            break;
        }
        FTokenKind = kNumber;
        break;
    case cHex:
        ++p;
        while (isHexDigit(at(s, p)))
            ++p;
        FTokenKind = kNumber;
        break;
    case cCharCode:
        ++p;
        while (isDigit(at(s, p)))
            ++p;
        FTokenKind = kString;
        break;
    case cString:
        // A doubled apostrophe stands for one and does not close the string.
        for (p = skipTo(s, p + 1, kApostropheStop); at(s, p) == '\''; p = skipTo(s, p + 2, kApostropheStop)) {
            if (at(s, p + 1) != '\'') {
                ++p;
                break;
            }
        }
        FTokenKind = kString;
        break;
    case cBrace:
        FTokenKind = kComment;
        FScanState = FScanState == sAsm ? sBraceCommentAsm : sBraceComment;
        ScanBraceComment(p + 1);
        return;
    case cParen:
        ++p;
        if (at(s, p) == '*') {
            FTokenKind = kComment;
            FScanState = FScanState == sAsm ? sParenCommentAsm : sParenComment;
            ScanParenComment(p + 1);
            return;
        }
        if (at(s, p) == '.')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cSlash:
        if (at(s, p + 1) == '/') {
            p = skipTo(s, p, kLineEnd);
            FTokenKind = kComment;
        } else {
            ++p;
            FTokenKind = kSymbol;
        }
        break;
    case cDot:
        ++p;
        if ((c = at(s, p)) == ')' || c == '.')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cColon:
    case cGreater:
        ++p;
        if (at(s, p) == '=')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cLess:
        ++p;
        if ((c = at(s, p)) == '=' || c == '>')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cAt:
        ++p;
        if (at(s, p) == '@')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cSemicolon:
        ++p;
        if (FScanState == sProperty)
            FScanState = sNormal;
        FTokenKind = kSymbol;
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
