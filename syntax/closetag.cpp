#include "syntax/closetag.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 16> kVoidElements = {
    "area", "base", "br", "col", "embed", "hr", "img", "input",
    "link", "meta", "param", "source", "track", "wbr", "basefont", "frame",
};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool sameName(std::string_view a, std::string_view b, bool html)
{
    if (!html)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view nameAt(std::string_view tag)
{
    std::size_t n = 0;
    while (n < tag.size() && isNameByte(tag[n]))
        ++n;
    return tag.substr(0, n);
}

// The last place of needle in text[0, end), ASCII case ignored; npos if none.
std::size_t findBackNoCase(std::string_view text, std::size_t end, std::string_view needle)
{
    if (end < needle.size())
        return std::string_view::npos;
    for (std::size_t at = end - needle.size() + 1; at-- > 0;) {
        if (text[at] == needle[0] &&
            std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char n, char t) { return n == lower(t); }))
            return at;
    }
    return std::string_view::npos;
}

// The last opening tag of element in text[0, end) ("<script" not followed by
// more of a name), ASCII case ignored; npos if none.
std::size_t findOpenTagBack(std::string_view text, std::size_t end, std::string_view element)
{
    const std::string opener = "<" + std::string(element);
    for (std::size_t at = findBackNoCase(text, end, opener); at != std::string_view::npos;
         at = findBackNoCase(text, at + opener.size() - 1, opener)) {
        const std::size_t after = at + opener.size();
        if (after >= text.size() || !isNameByte(text[after]))
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::string elementToClose(std::string_view text, bool html)
{
    // Backward from the end, tag by tag, to the first opening tag no later
    // end tag matches: the cost is the distance to that element's start.
    std::vector<std::string_view> closed;  // end tags still to be matched, innermost last
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t at = text.find_last_of("<>", end - 1);
        if (at == std::string_view::npos)
            return {};
        if (text[at] == '<') {
            // An opener with no ">" after it: the end is inside it.
            const std::string_view rest = text.substr(at);
            if (rest.starts_with("<!--") || rest.starts_with("<?") || rest.starts_with("<%"))
                return {};
            end = at;  // a "<" in text
            continue;
        }
        const std::string_view upTo = text.substr(0, at + 1);
        // Blocks whose content is not markup, from their end back to their start.
        std::size_t skipTo = std::string_view::npos;
        if (upTo.ends_with("-->"))
            skipTo = text.rfind("<!--", at);
        else if (upTo.ends_with("?>"))
            skipTo = text.rfind("<?", at);
        else if (upTo.ends_with("%>"))
            skipTo = text.rfind("<%", at);
        else if (upTo.ends_with("]]>"))
            skipTo = text.rfind("<![CDATA[", at);
        if (skipTo != std::string_view::npos) {
            end = skipTo;
            continue;
        }
        const std::size_t lt = text.rfind('<', at);
        if (lt == std::string_view::npos)
            return {};
        end = lt;
        const std::string_view tag = text.substr(lt + 1, at - lt - 1);
        // A ">" inside a comment or a server block that is not closed: the
        // end is inside it too.
        if (tag.starts_with("!--") || tag.starts_with('?') || tag.starts_with('%'))
            return {};
        if (tag.empty() || tag[0] == '!')
            continue;
        if (tag[0] == '/') {
            const std::string_view name = nameAt(tag.substr(1));
            if (name.empty())
                continue;
            if (html && (sameName(name, "script", true) || sameName(name, "style", true))) {
                // Its content may hold anything; its opening tag is where it starts.
                const std::size_t open =
                    findOpenTagBack(text, lt, sameName(name, "script", true) ? "script" : "style");
                end = open == std::string_view::npos ? 0 : open;
                continue;
            }
            closed.push_back(name);
            continue;
        }
        const std::string_view name = nameAt(tag);
        if (name.empty() || tag.back() == '/')
            continue;
        if (html && std::any_of(kVoidElements.begin(), kVoidElements.end(),
                                [&](std::string_view v) { return sameName(name, v, true); }))
            continue;
        if (closed.empty())
            return std::string(name);
        // The opening of an element closed later. One that no later end tag
        // names is still open: in XML that makes it the one to close; in
        // HTML it is an element whose end is implied ("p", "li"), passed over.
        const auto match = std::find_if(closed.rbegin(), closed.rend(),
                                        [&](std::string_view c) { return sameName(c, name, html); });
        if (match != closed.rend())
            closed.erase(std::next(match).base(), closed.end());
        else if (!html)
            return std::string(name);
    }
    return {};
}

} // namespace vorn
