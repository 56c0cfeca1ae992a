/*
 * Splits script text into tokens, one per call of Advance, and gives each a kind for the
 * colouring. Advance marks the token's start, then either goes on with a block comment left open
 * earlier or lets Dispatch choose by the class of the first byte. Dispatch finds the token's end
 * with the shared scan helpers and passes it on with the kind. FScanState is what carries an open
 * block comment from one token to the next, so tokens must be read in order from a point whose
 * state is known.
 */
#include "syntax/jscriptrtf.h"

#include "syntax/scriptscan.h"

namespace vorn {

using namespace scan;

namespace {

// Numbering starts at cFirstOwn so that these classes stay apart from the shared ones, which
// VORN_SHARED_CLASS_CASES handles in Dispatch.
enum : std::uint8_t {
    cString = cFirstOwn, cCharCode, cHex, cPercent, cAmpersand, cStar, cPlus, cMinus, cDot, cSlash, cBar,
    cNumber, cIdentifier, cUnknown, cSymbol
};

// Bytes in no row keep the class cSymbol. A semicolon, for example, reaches the default case of
// Dispatch and becomes a symbol of one byte.
constexpr ByteTable kClasses = classTable(cSymbol, {
    {kWordBytes, cIdentifier}, {kDigitBytes, cNumber}, {"\"'", cString}, {"#", cCharCode}, {"$", cHex},
    {"%", cPercent}, {"&", cAmpersand}, {"*", cStar}, {"+", cPlus}, {"-", cMinus}, {".", cDot}, {"/", cSlash},
    {"|", cBar}, {"?@\\^`", cUnknown}, {kHighBytes, cUnknown},
});

} // namespace

// Built on the first call and shared by all converters of this type afterwards. Words that differ
// only in case, such as "Anchor" and "anchor", have entries of their own. The hash given here has
// to be the one ScanWord is instantiated with in Dispatch, or lookups would miss.
const KeywordTable& TJScriptRTF::Keywords()
{
    static const KeywordTable table({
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
    FScanState = sNormal;
}

// A line end or NUL goes to Dispatch even inside a block comment, so it never becomes part of the
// comment's token. The comment is taken up again at the first byte of the next line that has any.
void TJScriptRTF::Advance()
{
    FTokenStart = FPosition;
    if (FScanState == sBlockComment && !isLineEndOrNul(at(FSource, FPosition)))
        ScanBlockComment(FPosition, '/', sNormal);
    else
        Dispatch();
}

void TJScriptRTF::Dispatch()
{
    const char* s = FSource;
    std::ptrdiff_t p = FPosition;
    switch (kClasses[at(s, p)]) {
    VORN_SHARED_CLASS_CASES(isBlank, kSpace);
    // Only the two quote bytes have this class, so a q that is not the double quote must be the
    // apostrophe. The closing quote is a template argument of pastClose, hence one call for each.
    case cString: {
        // Three equal quotes open one string; a backslash protects nothing.
        const std::uint8_t q = at(s, p);
        p = pastOpeningQuotes(s, p, q);
        return EndToken(q == '"' ? pastClose<'"'>(s, p) : pastClose<'\''>(s, p), kString);
    }
    // The digits are optional: "#13" is one string token of three bytes, and a lone "#" is one of
    // a single byte.
    case cCharCode: return EndToken(skipWhile<isDigit>(s, p + 1), kString);
    // Starts after the "$" and takes hex digits of either kind, so "$1F" is one number token.
    case cHex: return EndToken(skipWhile<isHexDigit>(s, p + 1), kNumber);
    case cPercent:
    case cStar: return EndToken(pastOptional(s, p, "="), kSpace);
    case cAmpersand: return EndToken(pastOptional(s, p, "&="), kSymbol);
    case cPlus: return EndToken(pastOptional(s, p, "+="), kSymbol);
    // At most one of the listed bytes joins the minus: "--", "-=" and "->" are single tokens,
    // while "-->" gives "--" and then ">".
    case cMinus: return EndToken(pastOptional(s, p, "-=>"), kSymbol);
    case cBar: return EndToken(pastOptional(s, p, "=|"), kSymbol);
    // Three dots make one token, but two dots make two tokens of one byte. The third byte is read
    // only when the second is a dot, so the look ahead cannot pass the text's closing NUL.
    case cDot: return EndToken(at(s, p + 1) == '.' && at(s, p + 2) == '.' ? p + 3 : p + 1, kSymbol);
    case cSlash:
        switch (at(s, p + 1)) {
        case '*':
            FScanState = sBlockComment;
            return ScanBlockComment(p + 2, '/', sNormal);
        // Stops before the line end and leaves FScanState alone, so this comment cannot reach the
        // next line.
        case '/': return EndToken(skipTo(s, p + 1, kLineEnd), kComment);
        case '=': return EndToken(p + 2, kSymbol);
        default: return EndToken(p + 1, kSymbol);
        }
    // The first digit is known from the class, so the scan begins at the byte after it.
    case cNumber: return EndToken(pastDecimal(s, p + 1), kNumber);
    case cIdentifier: return ScanWord<scriptHash>(p);
    case cUnknown: return EndToken(p + 1, kUnknown);
    default: return EndToken(p + 1, kSymbol);
    }
}

} // namespace vorn
