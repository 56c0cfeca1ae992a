#include "syntax/converters.h"

#include "syntax/htmlrtf.h"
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
    {"VBSCRIPT", nullptr},       // TVBScriptRTF
    {"DELPHI SCRIPT", nullptr},  // TPasRTF
    {"SQL", nullptr},            // TSQLRTF
    {"PHP", nullptr},            // TPHPRTF
    {"JAVA SCRIPT", nullptr},    // TJScriptRTF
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
