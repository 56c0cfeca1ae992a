/*
 * Splits Pascal text into tokens and tracks just enough structure to colour asm blocks and
 * property declarations differently. Advance resumes an open comment or calls Dispatch, which
 * picks a scan by the class of the first byte; words go through ScanIdentifier, which also moves
 * FScanState on "asm", "end" and "property". The comment states come in pairs so that a comment
 * closed inside an asm block leads back to sAsm. TokenColor reads the state as the token left it,
 * so it must be asked before the next Advance.
 */
#include "syntax/pasrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cIdentifier = cFirstOwn, cNumber, cHex, cCharCode, cString, cBrace, cParen, cSlash, cDot, cColon,
    cGreater, cLess, cAt, cSemicolon, cUnknown, cSymbol
};

// Bytes in no row are cSymbol and end as symbols of one byte, as do the brackets "[" and "]".
constexpr ByteTable kClasses = classTable(cSymbol, {
    {kWordBytes, cIdentifier}, {kDigitBytes, cNumber}, {"$", cHex}, {"#", cCharCode}, {"'", cString},
    {"{", cBrace}, {"(", cParen}, {"/", cSlash}, {".", cDot}, {":", cColon}, {">", cGreater}, {"<", cLess},
    {"@", cAt}, {";", cSemicolon}, {"|", cUnknown}, {kHighBytes, cUnknown},
});

// Line ends stop the scan as well, which ScanBraceComment relies on to keep each token within its
// line.
constexpr ByteTable kBraceStop = stopsAt("}");

// Indices in the keyword list of the words that change the scan state.
enum : int { wAsm = 5, wEnd = 23, wProperty = 61, wFirstPropertyWord = 90 };

} // namespace

// The order of the list matters, since ScanIdentifier compares indices: "Asm" is 5, "End" 23,
// "Property" 61, and the specifiers start with "Index" at 90. A word added or removed before one
// of these shifts it, and the w constants must follow.
const KeywordTable& TPasRTF::Keywords()
{
    static const KeywordTable table({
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
    FScanState = sNormal;
    FAsmStart = false;
}

// In "asm mov end" only "mov" gets the asm colour. FAsmStart exempts the opening word, and "end"
// has already set the state to sNormal by the time its colour is asked for. Comments need the kind
// test because one that closes on this line leaves the state at sAsm.
int TPasRTF::TokenColor()
{
    if (!FAsmStart && FScanState == sAsm && FTokenKind != kComment && FTokenKind != kEnd && FTokenKind != kSpace)
        return kAsmColor;
    return TScanFrame::TokenColor();
}

void TPasRTF::Advance()
{
    // Cleared for each token, so the exemption lasts for the word "asm" alone.
    FAsmStart = false;
    FTokenStart = FPosition;
    const bool lineEnd = isLineEndOrNul(at(FSource, FPosition));
    switch (FScanState) {
    case sBraceComment:
    case sBraceCommentAsm:
        // The line end is dispatched as a token of its own, and the comment state waits for the
        // next line.
        if (lineEnd)
            break;
        // ScanBraceComment only moves the position and the state, so whoever calls it sets the
        // kind.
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

// Ends at "*)". The state to return to is worked out before the scan, from which of the two paren
// states is current.
void TPasRTF::ScanParenComment(std::ptrdiff_t p)
{
    ScanBlockComment(p, ')', FScanState == sParenCommentAsm ? sAsm : sNormal);
}

void TPasRTF::ScanIdentifier(std::ptrdiff_t p)
{
    const char* s = FSource;
    // The result is the word's index in the keyword list, or negative for a word that is not in
    // it.
    const int word = classifyWord<pascalHash>(*FKeywordTable, s, p);
    FTokenKind = kIdentifier;
    // In "property X: Integer read FX;" the word "read" is a keyword; anywhere else it stays an
    // identifier.
    if (word >= wFirstPropertyWord) {
        if (FScanState == sProperty)
            FTokenKind = kKeyword;
    } else if (word >= 0) {
        FTokenKind = kKeyword;
        if (word == wAsm) {
            FScanState = sAsm;
            FAsmStart = true;
        } else if (word == wEnd) {
            // No nesting is counted: any "end" returns to normal from whatever state the word was
            // met in.
            FScanState = sNormal;
        } else if (word == wProperty) {
            FScanState = sProperty;
        }
    }
    FPosition = skipOver(s, p, kScriptIdentifierBytes);
}

void TPasRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSpace);
    case cIdentifier: return ScanIdentifier(p);
    case cNumber: return EndToken(pastDecimal(s, p + 1), kNumber);
    case cHex: return EndToken(skipWhile<isHexDigit>(s, p + 1), kNumber);
    case cCharCode: return EndToken(skipWhile<isDigit>(s, p + 1), kString);
    case cString:
        // A doubled apostrophe stands for one and does not close the string.
        for (p = skipTo(s, p + 1, kApostropheStop); at(s, p) == '\''; p = skipTo(s, p + 2, kApostropheStop)) {
            // For 'it''s' the scan stops at offset 3, sees a second apostrophe at 4 and goes on
            // from 5; at 6 none follows, so the token ends at 7. An unclosed string stops at the
            // line end, where the loop's condition fails, and does not run on.
            if (at(s, p + 1) != '\'') {
                ++p;
                break;
            }
        }
        return EndToken(p, kString);
    case cBrace:
        FTokenKind = kComment;
        // Must come before ScanBraceComment, which chooses the state after "}" by it.
        FScanState = FScanState == sAsm ? sBraceCommentAsm : sBraceComment;
        return ScanBraceComment(p + 1);
    case cParen:
        if (at(s, p + 1) == '*') {
            FScanState = FScanState == sAsm ? sParenCommentAsm : sParenComment;
            // Starting after the star keeps "(*)" open, since one star cannot both open and close.
            return ScanParenComment(p + 2);
        }
        return EndToken(pastOptional(s, p, "."), kSymbol);
    case cSlash:
        if (at(s, p + 1) == '/')
            return EndToken(skipTo(s, p, kLineEnd), kComment);
        return EndToken(p + 1, kSymbol);
    case cDot: return EndToken(pastOptional(s, p, ")."), kSymbol);
    case cColon:
    case cGreater: return EndToken(pastOptional(s, p, "="), kSymbol);
    case cLess: return EndToken(pastOptional(s, p, "=>"), kSymbol);
    case cAt: return EndToken(pastOptional(s, p, "@"), kSymbol);
    case cSemicolon:
        // The semicolon ends the property declaration. A "default" after it is still a keyword,
        // because that word is among the first 90.
        if (FScanState == sProperty)
            FScanState = sNormal;
        return EndToken(p + 1, kSymbol);
    case cUnknown: return EndToken(p + 1, kUnknown);
    default: return EndToken(p + 1, kSymbol);
    }
}

} // namespace vorn
