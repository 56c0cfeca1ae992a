// The invariant every converter keeps: its RTF, read back by the style
// reader, gives exactly the source text up to its first NUL, one style per
// byte; and WriteRtf equals the document built token by token.
#include "testkit/syntax_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace vorn;
using vorn::syntaxtest::checkRoundTrip;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kCorpus = fs::path(VORN_CORPUS_DIR);

} // namespace

TEST(RoundTrip, WholeCorpusWithItsOwnConverterAndHtml)
{
    if (!fs::is_directory(kCorpus))
        GTEST_SKIP() << "no corpus at " << kCorpus;
    int files = 0;
    for (const SyntaxEntry& lang : syntaxTable()) {
        const std::string_view folderName = syntaxtest::corpusFolder(lang.name);
        ASSERT_FALSE(folderName.empty()) << lang.name << " has no corpus folder";
        const fs::path folder = kCorpus / folderName;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const fs::path& p = e.path();
            if (!e.is_regular_file() || p.extension() == ".xz" || p.extension() == ".tsv")
                continue;
            const std::string text = readAll(p);
            EXPECT_EQ(checkRoundTrip(lang.name, text), "") << p;
            EXPECT_EQ(checkRoundTrip("XML", text), "") << p;
            if (lang.name != "HTML") {
                EXPECT_EQ(checkRoundTrip("HTML", text), "") << p;
            }
            ++files;
        }
    }
    EXPECT_GT(files, 100);
}

// Inputs meant to break a scanner: each must finish (in one pass), keep the
// invariant and give at most one non-empty token per byte.
TEST(RoundTrip, HostileInputs)
{
    const std::size_t mb = 1 << 20;
    const std::size_t small = mb / 8;  // for the extra shapes, to keep sanitizer runs short
    auto repeat = [](const std::string& unit, std::size_t bytes) {
        std::string s;
        s.reserve(bytes + unit.size());
        while (s.size() < bytes)
            s += unit;
        return s;
    };
    std::string allHigh;
    for (int c = 0x80; c <= 0xFF; ++c)
        allHigh += static_cast<char>(c);
    std::string allBytes;
    for (int c = 1; c <= 0xFF; ++c)
        allBytes += static_cast<char>(c);
    const std::pair<const char*, std::string> cases[] = {
        {"unclosed comment", "<!--" + repeat("a- -> ", mb)},
        {"unclosed comment lines", "<!--" + repeat("a\r\n", small)},
        {"unclosed server script", "<%" + repeat("% > ", mb)},
        {"unclosed string", "<a b=\"" + repeat("x ", mb)},
        {"unclosed tag", "<a " + repeat("b=c d ", mb)},
        {"one long line", repeat("word ", mb)},
        {"only <", std::string(mb, '<')},
        {"only &", std::string(mb, '&')},
        {"entity prefixes", repeat("&amp&AElig&#13", small)},
        {"high bytes", repeat(allHigh, mb)},
        {"every byte", repeat(allBytes, small)},
        {"CR without LF", repeat("<a>\r", mb)},
        {"LF without CR", repeat("<a>\n", mb)},
        {"LF CR", repeat("\n\r", small)},
        {"unclosed CDATA", "<![CDATA[" + repeat("]> ]] >", mb)},
        {"unclosed doctype", "<!DOCTYPE" + repeat("a>\r\n", mb)},
        {"unclosed processing instruction", "<?" + repeat("? >", small)},
        {"xml attributes", "<a " + repeat("xmlns='&x &y ' b=\"&\" c ", small)},
        {"braces and backslashes", repeat("{\\}\\\\{{", small)},
        {"NUL inside", "<b>x</b>" + std::string(1, '\0') + "<i>y</i>"},
    };
    for (const auto& [name, text] : cases) {
        for (std::string_view syntax : {"HTML", "XML"}) {
            SCOPED_TRACE(std::string(name) + " / " + std::string(syntax));
            // 1 MB each: the token-by-token comparison is left to the corpus and fuzz runs.
            EXPECT_EQ(checkRoundTrip(syntax, text, false), "");
            auto c = createConverter(syntax);
            c->LoadText(text);
            std::size_t tokens = 0, empty = 0;
            while (!c->AtEnd()) {
                (c->TokenText().empty() ? empty : tokens)++;
                c->Advance();
                ASSERT_LE(empty, 2 * tokens + 2) << "empty tokens pile up";
            }
            EXPECT_LE(tokens, std::string(text.c_str()).size());
        }
    }
}

// Markup recolours a token that starts with "//" (after blanks); the fast
// path finds them in the text ahead, so slide them past every place in a
// 16-byte block and every distance from the end.
TEST(RoundTrip, SlashesWhereverTheyFall)
{
    const std::string line = "<a href=\"//x\" b='y//z'>// t</a> <!-- //c -->/{//}\\// /\r\n  //<c d=//e>x///";
    for (std::string_view syntax : {"HTML", "XML"}) {
        for (std::size_t pad = 0; pad < 17; ++pad) {
            const std::string text = std::string(pad, ' ') + line + line;
            for (std::size_t n = text.size() - line.size(); n <= text.size(); ++n) {
                SCOPED_TRACE(std::string(syntax) + " pad " + std::to_string(pad) + " length " + std::to_string(n));
                ASSERT_EQ(checkRoundTrip(syntax, text.substr(0, n)), "");
            }
        }
    }
}
