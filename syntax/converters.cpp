#include "syntax/converters.h"

#include "syntax/htmlrtf.h"
#include "syntax/jscriptrtf.h"
#include "syntax/pasrtf.h"
#include "syntax/phprtf.h"
#include "syntax/sqlrtf.h"
#include "syntax/vbscriptrtf.h"
#include "syntax/xmlrtf.h"

namespace vorn {

namespace {

template <class T>
std::unique_ptr<TRTFSyntax> make()
{
    return std::make_unique<T>();
}

struct Entry {
    std::string_view name;
    std::unique_ptr<TRTFSyntax> (*create)();  // nullptr: not built yet, HTML stands in
};

// The syntax names of the editor and their converters. Every other text is HTML.
constexpr Entry kConverters[] = {
    {"VBSCRIPT", &make<TVBScriptRTF>},
    {"DELPHI SCRIPT", &make<TPasRTF>},
    {"SQL", &make<TSQLRTF>},
    {"PHP", &make<TPHPRTF>},
    {"JAVA SCRIPT", &make<TJScriptRTF>},
    {"XML", &make<TXMLRTF>},
};

const Entry* find(std::string_view name)
{
    for (const Entry& e : kConverters)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace

std::unique_ptr<TRTFSyntax> createConverter(std::string_view syntaxName)
{
    const Entry* e = find(syntaxName);
    if (e && e->create)
        return e->create();
    return std::make_unique<THTMLRTF>();
}

bool isHtmlSyntax(std::string_view syntaxName) { return find(syntaxName) == nullptr; }

bool hasOwnConverter(std::string_view syntaxName)
{
    const Entry* e = find(syntaxName);
    return !e || e->create != nullptr;
}

} // namespace vorn
