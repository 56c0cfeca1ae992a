#pragma once
// Checks of the converters shared by the syntax tests, the fuzz targets and
// the benchmarks.
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::syntaxtest {

// The document as the builder defines it, assembled from the converter's
// public operations one token at a time, with no shortcuts: WriteRtf must
// give exactly these bytes.
inline std::string rtfByOperations(TRTFSyntax& c)
{
    std::string rtf = c.Header() + c.FontTable() + "}\r\n" + c.ColorTable() +
                      "\\deflang1033\\pard\\plain\\f0\\fs20" + "\\f0 ";
    std::string token, fragment;
    while (!c.AtEnd()) {
        token = std::string(c.TokenText());
        int color = c.TokenColor();
        c.PrepareToken(token);
        c.FormatToken(color, token, fragment);
        if (token == "\r\n")
            rtf += "\\par";
        rtf += fragment;
        c.Advance();
    }
    return rtf + "\\par }";
}

// Keeps the styles a scan hands over, one byte per text byte.
class StyleBuffer final : public TStyleSink {
public:
    explicit StyleBuffer(std::size_t size = 0, char fill = '\0') : styles(size, fill) {}
    void Styles(std::size_t at, const char* bytes, std::size_t count) override
    {
        if (at > styles.size() || count > styles.size() - at)
            overrun = true;
        else
            styles.replace(at, count, bytes, count);
    }
    std::string styles;
    bool overrun = false;  // a write past the text
};

// The styles of one whole scan on the style path, of the text's bytes up to
// its first NUL.
inline std::string stylePathStyles(std::string_view syntaxName, const std::string& text)
{
    auto c = createConverter(syntaxName);
    StyleBuffer out(std::string(text.c_str()).size(), '\xFF');
    c->WriteStyles(text.c_str(), out);
    return out.overrun ? std::string("overrun") : out.styles;
}

inline std::string convert(std::string_view syntaxName, const std::string& text)
{
    auto c = createConverter(syntaxName);
    c->LoadText(text);
    return c->RtfText();
}

// The folder of a syntax's corpus and golden files, also the extension of
// its corpus files ("big-1mb.js"); empty for a syntax that has none yet.
inline std::string_view corpusFolder(std::string_view syntaxName)
{
    static constexpr std::pair<std::string_view, std::string_view> kFolders[] = {
        {"HTML", "html"}, {"XML", "xml"},           {"JAVA SCRIPT", "js"}, {"PHP", "php"},
        {"VBSCRIPT", "vbs"}, {"DELPHI SCRIPT", "pas"}, {"SQL", "sql"},         {"CSS", "css"},
    };
    for (const auto& [name, folder] : kFolders)
        if (name == syntaxName)
            return folder;
    return {};
}

// Every syntax name of the table, then one that is not a name and so
// falls to HTML.
inline std::vector<std::string_view> syntaxNamesAndFallback()
{
    std::vector<std::string_view> names;
    for (const SyntaxEntry& e : syntaxTable())
        names.push_back(e.name);
    names.push_back("html");
    return names;
}

// Every syntax of the table but the markup ones: the scripts and CSS.
inline std::vector<std::string_view> scriptSyntaxNames()
{
    std::vector<std::string_view> names;
    for (const SyntaxEntry& e : syntaxTable())
        if (!isHtmlSyntax(e.name) && e.name != "XML")
            names.push_back(e.name);
    return names;
}

// Runs the whole scan: empty when no token is empty, a line break is only
// ever a token of its own and the tokens cover the text up to its first NUL.
inline std::string checkTokens(std::string_view syntaxName, const std::string& text)
{
    auto c = createConverter(syntaxName);
    c->LoadText(text);
    std::size_t bytes = 0;
    for (; !c->AtEnd(); c->Advance()) {
        std::string_view t = c->TokenText();
        if (t.empty())
            return "an empty token at " + std::to_string(bytes);
        if (t.find_first_of("\r\n") != std::string_view::npos && t != "\r\n" && t != "\r" && t != "\n")
            return "a line break inside a token at " + std::to_string(bytes);
        bytes += t.size();
    }
    if (bytes != std::string(text.c_str()).size())
        return "the tokens do not cover the text";
    return {};
}

// Empty when the round trip holds, else what went wrong.
// withOperations also builds the document token by token and compares.
inline std::string checkRoundTrip(std::string_view syntaxName, const std::string& text, bool withOperations = true)
{
    const std::string source(text.c_str());  // the scan stops at the first NUL
    auto fast = createConverter(syntaxName);
    fast->LoadText(text);
    const std::string rtf = fast->RtfText();
    if (withOperations) {
        auto slow = createConverter(syntaxName);
        slow->LoadText(text);
        if (rtfByOperations(*slow) != rtf)
            return "WriteRtf differs from the token-by-token document";
    }
    RtfStyles styles = readRtfStyles(rtf);
    if (styles.text != source)
        return "the style reader does not give back the source text";
    if (styles.styles.size() != source.size())
        return "not one style per source byte";
    // The style path gives the reader's styles and colours without the RTF.
    if (stylePathStyles(syntaxName, text) != styles.styles)
        return "the style path differs from the styles of the RTF";
    const std::vector<TColor>& colors = fast->Colors();
    if (colors.size() != styles.colors.size() ||
        !std::equal(colors.begin(), colors.end(), styles.colors.begin(), [](const TColor& a, const TColor& b) {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        }))
        return "the converter's colours differ from the document's colour table";
    return {};
}

} // namespace vorn::syntaxtest
