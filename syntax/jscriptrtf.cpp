#include "syntax/jscriptrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

enum : std::uint8_t {
    cString = cFirstOwn, cCharCode, cHex, cPercent, cAmpersand, cStar, cPlus, cMinus, cDot, cSlash, cBar,
    cNumber, cIdentifier, cUnknown, cSymbol
};

constexpr ByteTable kClasses = [] {
    ByteTable t = baseClasses(cSymbol);
    setWordClasses(t, cIdentifier, cNumber);
    t['"'] = cString;
    t['\''] = cString;
    t['#'] = cCharCode;
    t['$'] = cHex;
    t['%'] = cPercent;
    t['&'] = cAmpersand;
    t['*'] = cStar;
    t['+'] = cPlus;
    t['-'] = cMinus;
    t['.'] = cDot;
    t['/'] = cSlash;
    t['|'] = cBar;
    for (int c : {'?', '@', '\\', '^', '`'})
        t[c] = cUnknown;
    for (int c = 127; c < 256; ++c)
        t[c] = cUnknown;
    return t;
}();

} // namespace

const KeywordTable& TJScriptRTF::Keywords()
{
    static const KeywordTable table(kKeywordSlots, {
    "abs", "acos", "action", "alert", "alinkColor", "Anchor", "anchor", "anchors", "appCodeName",
    "Applet", "applets", "appName", "appVersion", "Area", "arguments", "Array", "array", "asin",
    "atan", "atan2", "back", "bgColor", "big", "blink", "blur", "bold", "Boolean", "border", "break",
    "Button", "caller", "ceil", "charAt", "Checkbox", "checked", "clearTimeout", "click", "close",
    "closed", "comment", "complete", "confirm", "constructor", "continue", "cookie", "cos",
    "current", "Date", "defaultChecked", "defaultSelected", "defaultStatus", "defaultValue",
    "description", "document", "domain", "E", "elements", "else", "embeds", "enabledPlugin",
    "encoding", "escape", "eval", "exp", "fgColor", "filename", "FileUpload", "fixed", "floor",
    "focus", "fontcolor", "fontsize", "for", "Form", "form", "forms", "forward", "Frame", "frames",
    "Function", "function", "getDate", "getDay", "getHours", "getMinutes", "getMonth",
    "getSeconds", "getTime", "getTimezoneOffset", "getYear", "go", "hash", "height", "Hidden",
    "history", "host", "hostname", "href", "hspace", "if", "Image", "images", "in", "index",
    "indexOf", "isNaN", "italics", "javaEnabled", "join", "lastIndexOf", "lastModified", "length",
    "Link", "link", "linkColor", "links", "LN10", "LN2", "location", "log", "LOG10E", "LOG2E",
    "loop", "lowsrc", "Math", "max", "MAX_VALUE", "method", "MimeType", "mimeTypes", "min",
    "MIN_VALUE", "name", "NaN", "navigator", "NEGATIVE_INFINITY", "new", "next", "Number", "object",
    "onAbort", "onBlur", "onChange", "onClick", "onError", "onFocus", "onLoad", "onMouseOut",
    "onMouseOver", "onReset", "onSelect", "onSubmit", "onUnload", "open", "opener", "Option",
    "options", "parent", "parse", "parseFloat", "parseInt", "Password", "pathname", "PI", "Plugin",
    "plugins", "port", "POSITIVE_INFINITY", "pow", "previous", "prompt", "property", "protocol",
    "prototype", "Radio", "random", "referrer", "refresh", "reload", "replace", "Reset", "reset",
    "return", "reverse", "round", "scroll", "search", "Select", "select", "selected",
    "selectedIndex", "self", "setDate", "setHours", "setMinutes", "setMonth", "setSeconds",
    "setTime", "setTimeout", "setYear", "sin", "small", "sort", "split", "sqrt", "SQRT1_2", "SQRT2",
    "src", "status", "strike", "String", "sub", "submit", "substring", "suffixes", "sup", "taint",
    "taintEnabled", "tan", "target", "Text", "text", "Textarea", "this", "title", "toGMTString",
    "toLocaleString", "toLowerCase", "top", "toString", "toUpperCase", "type", "unescape",
    "untaint", "URL", "userAgent", "UTC", "value", "valueOf", "var", "vlinkColor", "vspace", "while",
    "width", "window", "with", "write", "writeln",
    }, scriptHash, kScriptValues);
    return table;
}

TJScriptRTF::TJScriptRTF()
{
    (void)Keywords();
    FScanState = sNormal;
    SetColorTable({{0, 128, 0}, {0, 0, 0}, {0, 0, 128}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
}

void TJScriptRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState == sBlockComment && !isLineEndOrNul(at(FSource, FPosition))) {
        FTokenKind = kComment;
        ScanBlockComment(FPosition);
    } else {
        Dispatch();
    }
}

// Inside a block comment from p: up to and past "*/", or up to a line end
// (the comment then goes on after it). A "*/" must begin after the "/*".
void TJScriptRTF::ScanBlockComment(std::ptrdiff_t p)
{
    bool closed = false;
    FPosition = skipPastPair(FSource, p, kStarStop, '/', closed);
    if (closed)
        FScanState = sNormal;
}

void TJScriptRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    std::uint8_t c;
    switch (kClasses[at(s, p)]) {
    case cEnd: return ScanEnd();
    case cSpace: return ScanBlanks<isBlank>(kSpace);
    case cLineFeed: return ScanLineFeed(kSpace);
    case cReturn: return ScanReturn(kSpace);
    case cString: {
        // Three equal quotes open one string; a backslash protects nothing.
        const std::uint8_t q = at(s, p);
        FTokenKind = kString;
        if (at(s, p + 1) == q && at(s, p + 2) == q)
            p += 2;
        p = skipTo(s, p + 1, q == '"' ? kQuoteStop : kApostropheStop);
        if (at(s, p) == q)
            ++p;
        break;
    }
    case cCharCode:
        ++p;
        while (isDigit(at(s, p)))
            ++p;
        FTokenKind = kString;
        break;
    case cHex:
        ++p;
        while (isHexDigit(at(s, p)))
            ++p;
        FTokenKind = kNumber;
        break;
    case cPercent:
    case cStar:
        ++p;
        if (at(s, p) == '=')
            ++p;
        FTokenKind = kSpace;
        break;
    case cAmpersand:
        ++p;
        if ((c = at(s, p)) == '&' || c == '=')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cPlus:
        ++p;
        if ((c = at(s, p)) == '+' || c == '=')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cMinus:
        ++p;
        if ((c = at(s, p)) == '-' || c == '=' || c == '>')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cBar:
        ++p;
        if ((c = at(s, p)) == '=' || c == '|')
            ++p;
        FTokenKind = kSymbol;
        break;
    case cDot:
        ++p;
        if (at(s, p) == '.' && at(s, p + 1) == '.')
            p += 2;
        FTokenKind = kSymbol;
        break;
    case cSlash:
        ++p;
        c = at(s, p);
        if (c == '*') {
            FTokenKind = kComment;
            FScanState = sBlockComment;
            ScanBlockComment(p + 1);
            return;
        }
        FTokenKind = kSymbol;
        if (c == '/') {
            FTokenKind = kComment;
            p = skipTo(s, p, kLineEnd);
        } else if (c == '=') {
            ++p;
        }
        break;
    case cNumber:
        ++p;
        for (;; ++p) {
            c = at(s, p);
            if (isDigit(c) || c == 'E' || c == 'e')
                continue;
            if (c == '.' && at(s, p + 1) != '.')
                continue;
            break;
        }
        FTokenKind = kNumber;
        break;
    case cIdentifier: {
        int length = 0;
        int hash = scriptHash(s + p, length);
        FTokenKind = Keywords().Classify(s + p, hash, length) >= 0 ? kKeyword : kIdentifier;
        p += length;
        while (kScriptIdentifierBytes[at(s, p)])
            ++p;
        break;
    }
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
