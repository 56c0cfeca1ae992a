/*
 * Ties each syntax name and its file extensions to a function that builds the converter, in one
 * constant array that the lookups scan from the front. They return pointers into that array, so an
 * entry stays valid for the whole run and can be compared by address.
 */
#include "syntax/converters.h"

#include "syntax/cssrtf.h"
#include "syntax/htmlrtf.h"
#include "syntax/jscriptrtf.h"
#include "syntax/pasrtf.h"
#include "syntax/phprtf.h"
#include "syntax/sqlrtf.h"
#include "syntax/vbscriptrtf.h"
#include "syntax/xmlrtf.h"

namespace vorn {

namespace {

// Gives each converter class a plain function of the same type, whose address can sit in the
// constant table.
template <class T>
std::unique_ptr<TRTFSyntax> make()
{
    return std::make_unique<T>();
}

// The table's spans only refer to these arrays, so they need static storage too.
constexpr std::string_view kHtmlExtensions[] = {".htm", ".html"};
constexpr std::string_view kPhpExtensions[] = {".php"};
constexpr std::string_view kJScriptExtensions[] = {".java", ".js"};
constexpr std::string_view kVBScriptExtensions[] = {".vbs"};
constexpr std::string_view kPascalExtensions[] = {".pas"};
constexpr std::string_view kXmlExtensions[] = {".xml"};
constexpr std::string_view kCssExtensions[] = {".css"};

// HTML must stay first, as isHtmlSyntax compares with element 0. SQL has no extensions, so only
// its name finds it.
constexpr SyntaxEntry kSyntaxes[] = {
    {"HTML", kHtmlExtensions, &make<THTMLRTF>},
    {"PHP", kPhpExtensions, &make<TPHPRTF>},
    {"JAVA SCRIPT", kJScriptExtensions, &make<TJScriptRTF>},
    {"VBSCRIPT", kVBScriptExtensions, &make<TVBScriptRTF>},
    {"DELPHI SCRIPT", kPascalExtensions, &make<TPasRTF>},
    {"SQL", {}, &make<TSQLRTF>},
    {"XML", kXmlExtensions, &make<TXMLRTF>},
    {"CSS", kCssExtensions, &make<TCSSRTF>},
};

} // namespace

std::span<const SyntaxEntry> syntaxTable() { return kSyntaxes; }

const SyntaxEntry* findSyntax(std::string_view name)
{
    for (const SyntaxEntry& e : kSyntaxes)
        if (e.name == name)
            return &e;
    return nullptr;
}

const SyntaxEntry* syntaxForExtension(std::string_view ext)
{
    // Were an extension listed twice, the earlier entry would win.
    for (const SyntaxEntry& e : kSyntaxes)
        for (std::string_view x : e.extensions)
            if (x == ext)
                return &e;
    return nullptr;
}

std::unique_ptr<TRTFSyntax> createConverter(std::string_view syntaxName)
{
    const SyntaxEntry* e = findSyntax(syntaxName);
    return e ? e->create() : std::make_unique<THTMLRTF>();
}

bool isHtmlSyntax(std::string_view syntaxName)
{
    const SyntaxEntry* e = findSyntax(syntaxName);
    // "html" finds no entry, so it counts as HTML, in step with createConverter's fallback.
    return e == nullptr || e == &kSyntaxes[0];
}

} // namespace vorn
