// A document written by two converters at once must be WriteRtf's, byte for
// byte, wherever the text is split: where the second scan's guess is right,
// where it agrees only later, and where it never does.
#include "syntax/converters.h"
#include "syntax/splitrtf.h"
#include "testkit/syntax_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string repeat(const std::string& unit, std::size_t bytes)
{
    std::string s;
    while (s.size() < bytes)
        s += unit;
    return s;
}

struct Split {
    std::string rtf;
    std::ptrdiff_t takenAt;
};

Split splitRtf(std::string_view syntax, const std::string& text, std::size_t split)
{
    auto first = createConverter(syntax);
    auto second = createConverter(syntax);
    TMemoryStream out;
    const std::ptrdiff_t at =
        writeRtfSplit(*first, *second, text.c_str(), std::strlen(text.c_str()), split, out);
    return {out.Take(), at};
}

std::string wholeRtf(std::string_view syntax, const std::string& text)
{
    auto c = createConverter(syntax);
    c->LoadText(text);
    return c->RtfText();
}

} // namespace

// The 1 MB corpus files, split at a few places, with their own converter
// and the markup ones. The second scan starts on a guess, so agreeing takes
// a few lines in most real text.
TEST(SplitRtf, CorpusAsWhole)
{
    const fs::path corpus = fs::path(VORN_CORPUS_DIR);
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    for (const SyntaxEntry& lang : syntaxTable()) {
        const std::string folder(syntaxtest::corpusFolder(lang.name));
        const fs::path file = corpus / folder / ("big-1mb." + folder);
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string text = readAll(file);
        for (std::string_view syntax : {lang.name, std::string_view("HTML"), std::string_view("XML")}) {
            const std::string whole = wholeRtf(syntax, text);
            for (std::size_t split : {text.size() / 7, text.size() / 2, text.size() - 100}) {
                SCOPED_TRACE(file.string() + " as " + std::string(syntax) + " split at " + std::to_string(split));
                const Split s = splitRtf(syntax, text, split);
                EXPECT_TRUE(s.rtf == whole) << "first difference at "
                                            << std::mismatch(s.rtf.begin(), s.rtf.end(), whole.begin(), whole.end())
                                                       .first - s.rtf.begin();
                if (syntax == lang.name && split < text.size() / 2 + 1) {
                    EXPECT_GE(s.takenAt, static_cast<std::ptrdiff_t>(split));
                }
            }
        }
    }
}

// Texts where the guess is wrong: a comment or string of many lines around
// the split point, which the second scan takes for something else until it
// ends (or never), splits with no line start after them, and a NUL before
// the end.
TEST(SplitRtf, WrongGuesses)
{
    const std::size_t mb = 1 << 20;
    struct Case {
        const char* name;
        std::string_view syntax;
        std::string text;
        bool takenOver;  // whether the second's fragments are used at all
    };
    const Case cases[] = {
        {"comment to the end", "XML", "<a>\r\n<!--" + repeat("x <b c='d'>\r\n", mb), false},
        {"comment, then markup", "HTML",
         "<p>\r\n<!--" + repeat("<i>\r\n", mb / 2) + "-->\r\n" + repeat("<b x=\"1\">t</b>\r\n", mb / 4), true},
        {"PHP code lines", "PHP", "<?php\r\n" + repeat("$a = \"{$b}\"; // c\r\n", mb / 2), true},
        {"block comment lines", "JAVA SCRIPT", "/*" + repeat(" a = 'b';\r\n", mb / 2) + "*/\r\n" +
                                                   repeat("var x = 1;\r\n", mb / 8), true},
        {"Pascal asm", "DELPHI SCRIPT", "begin\r\nasm\r\n" + repeat("  mov eax, 1 { x }\r\n", mb / 4) + "end;\r\n", false},
        {"CSS blocks", "CSS", repeat("a { b: c; }\r\n@media x {\r\n p { q: r }\r\n}\r\n", mb / 4), true},
        {"SQL block comment", "SQL", "/*\r\n" + repeat("select 1;\r\n", mb / 4) + "*/\r\n" +
                                         repeat("SELECT a FROM b;\r\n", mb / 8), true},
        {"one line", "HTML", repeat("<b>x</b> ", mb / 4), false},
        {"LF without CR", "VBSCRIPT", repeat("Dim a ' c\n", mb / 4), true},
        {"CR without LF", "XML", repeat("<a>\r", mb / 4), false},
        {"NUL before the end", "SQL", repeat("SELECT 1;\r\n", mb / 8) + std::string(1, '\0') + "x\r\n", true},
        {"braces and backslashes", "HTML", repeat("{\\}\\\\{{\r\n", mb / 8), true},
    };
    for (const Case& c : cases) {
        const std::string whole = wholeRtf(c.syntax, c.text);
        const std::size_t n = std::strlen(c.text.c_str());
        for (std::size_t split : {std::size_t(0), n / 3, n / 2, n - 1, n}) {
            SCOPED_TRACE(std::string(c.name) + " split at " + std::to_string(split));
            const Split s = splitRtf(c.syntax, c.text, split);
            EXPECT_TRUE(s.rtf == whole) << "first difference at "
                                        << std::mismatch(s.rtf.begin(), s.rtf.end(), whole.begin(), whole.end())
                                                   .first - s.rtf.begin();
            if (split == n / 2 && c.takenOver) {
                EXPECT_GE(s.takenAt, 0);
            }
            if ((!c.takenOver && split > 0) || split >= n - 1) {
                EXPECT_EQ(s.takenAt, -1);
            }
        }
    }
}
