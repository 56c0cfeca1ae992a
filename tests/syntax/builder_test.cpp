// The RTF document around the tokens: header, tables, fragments, streams.
#include "platform/errors.h"
#include "syntax/htmlrtf.h"
#include "syntax/rtfstream.h"
#include "syntax/rtfsyntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

// The document's opening bytes up to the font table. The colour table, when there is one, goes
// between this and kPreamble, so the two stay separate and the tests can join them with or without
// it.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n";
const std::string kPreamble = "\\deflang1033\\pard\\plain\\f0\\fs20\\f0 ";

// Hands out a fixed list of tokens through the base class's virtual operations.
class ListConverter : public TRTFSyntax {
public:
    explicit ListConverter(std::vector<std::pair<int, std::string>> tokens) : tokens_(std::move(tokens)) {}
    using TRTFSyntax::SetColorTable;
    // Ignores the text it is given and only rewinds the list, so the tests can load an empty
    // string and still get every token.
    void LoadLine(const char*, int) override { at_ = 0; }
    bool AtEnd() override { return at_ >= tokens_.size(); }
    std::string_view TokenText() override { return tokens_[at_].second; }
    int TokenColor() override { return tokens_[at_].first; }
    void Advance() override { ++at_; }
    void PrepareToken(std::string& token) override { EscapeRtfSpecials(token); }

private:
    std::vector<std::pair<int, std::string>> tokens_;
    std::size_t at_ = 0;
};

// Keeps everything written to it in memory. The using declaration is needed because overriding one
// Write would otherwise hide the base class's other overloads.
class CountingStream : public TStream {
public:
    using TStream::Write;
    void Write(const char* data, std::size_t count) override { bytes.append(data, count); }
    std::string bytes;
};

} // namespace

TEST(Builder, BaseClassWritesHeaderTablesAndNoTokens)
{
    TRTFSyntax base;
    const std::string text = "<b>x</b>";
    base.LoadText(text);
    EXPECT_EQ(base.RtfText(), kHead + kPreamble + "\\par }");  // colour table still empty
    EXPECT_EQ(base.FontTable(), "{\\f0\\fmodern\\fcharset0 Courier New;}");
}

TEST(Builder, EmptyTextGivesOnlyTheFrame)
{
    THTMLRTF html;
    const std::string empty;
    html.LoadText(empty);
    EXPECT_TRUE(html.AtEnd());
    EXPECT_EQ(html.RtfText(), kHead + html.ColorTable() + kPreamble + "\\par }");
}

TEST(Builder, LineBreakTokenGetsParBeforeItsFragment)
{
    // The list holds all three kinds of line break. In the expected text only the "\r\n" token is
    // preceded by \par; the lone "\n" and "\r" go out with just their colour word. The last \par
    // belongs to the closing frame, not to the "\r" before it.
    ListConverter c({{8, "a"}, {5, "\r\n"}, {12, "50% {x}\\"}, {5, "\n"}, {5, "\r"}});
    // An empty list still produces a table with the black entry, unlike a converter whose colours
    // were never set, which writes no table at all.
    c.SetColorTable({});
    c.LoadText("");
    EXPECT_EQ(c.RtfText(), kHead + "{\\colortbl\\red0\\green0\\blue0;}\r\n" + kPreamble +
                               "\\cf8 a\\par\\cf5 \r\n\\cf12 50% \\{x\\}\\\\\\cf5 \n\\cf5 \r\\par }");
}

TEST(Builder, ColorTable)
{
    ListConverter c({});
    // Black is put ahead of the colours given, so the first one listed becomes colour 1 in the
    // document.
    c.SetColorTable({{255, 0, 0}});
    EXPECT_EQ(c.ColorTable(), "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n");
    c.SetColorTable({});
    EXPECT_EQ(c.ColorTable(), "{\\colortbl\\red0\\green0\\blue0;}\r\n");
    EXPECT_EQ(TRTFSyntax::ColorToRtf({0, 128, 7}), "\\red0\\green128\\blue7;");
}

TEST(Builder, FontTableWords)
{
    struct Case {
        int charset;
        std::uint8_t family;
        const char* expected;
    };
    // The high four bits of the family choose the word and the low four are ignored: 0x12 gives
    // froman and 0x2F gives fswiss. Values without a word of their own, 0x60 and 0xF0 here, also
    // give froman.
    const Case cases[] = {
        {0, 0x30, "{\\f0\\fmodern\\fcharset0 F;}"},   {1, 0x00, "{\\f0\\fdontcare\\fcharset1 F;}"},
        {2, 0x12, "{\\f0\\froman\\fcharset2 F;}"},    {128, 0x2F, "{\\f0\\fswiss\\fcharset128 F;}"},
        {255, 0x40, "{\\f0\\fscript\\fcharset255 F;}"}, {77, 0x50, "{\\f0\\fdecorative\\ F;}"},
        {0, 0x60, "{\\f0\\froman\\fcharset0 F;}"},    {0, 0xF0, "{\\f0\\froman\\fcharset0 F;}"},
    };
    TRTFSyntax base;
    for (const Case& c : cases) {
        base.SetFontTable({TFont{"F", c.charset, c.family}});
        EXPECT_EQ(base.FontTable(), c.expected) << c.charset << " " << int(c.family);
    }
    // Fonts are numbered by their position in the list, so B becomes f1.
    base.SetFontTable({TFont{"A", 0, 0x30}, TFont{"B", 0, 0x20}});
    EXPECT_EQ(base.FontTable(), "{\\f0\\fmodern\\fcharset0 A;}{\\f1\\fswiss\\fcharset0 B;}");
}

TEST(Builder, BaseFormatTokenNeverReadsTheTextAsAFormat)
{
    TRTFSyntax base;
    std::string fragment = "old";
    // The percent signs must come out untouched, and the fragment's earlier content is replaced,
    // not appended to.
    base.FormatToken(12, "100%d %s", fragment);
    EXPECT_EQ(fragment, "\\cf12 100%d %s");
    base.FormatToken(-3, "", fragment);
    EXPECT_EQ(fragment, "\\cf-3 ");
}

TEST(Builder, EscapeDoublesBackslashesThenBraces)
{
    // The order matters: if braces were escaped first, the backslash added in front of "{" would
    // itself be doubled. The input \{a} has to become \\\{a\}.
    std::string t = "\\{a}\\\\";
    TRTFSyntax::EscapeRtfSpecials(t);
    EXPECT_EQ(t, "\\\\\\{a\\}\\\\\\\\");
    std::string plain = "abc";
    TRTFSyntax::EscapeRtfSpecials(plain);
    EXPECT_EQ(plain, "abc");
}

TEST(Builder, SecondWriteHasNoTokensAndRtfTextMatchesWriteRtf)
{
    const std::string text = "<p>a</p>";
    // Two converters are needed because writing uses up the tokens: a second RtfText from a gives
    // only the frame, so b supplies the full document for comparison.
    THTMLRTF a, b;
    a.LoadText(text);
    b.LoadText(text);
    CountingStream s;
    a.WriteRtf(s);
    EXPECT_EQ(b.RtfText(), s.bytes);
    EXPECT_EQ(a.RtfText(), kHead + a.ColorTable() + kPreamble + "\\par }");
}

TEST(Builder, HugeTokenGoesThroughTheWriterWhole)
{
    // Each brace doubles when escaped, so the second token grows to over 600,000 bytes and would
    // show up any fixed-size buffer on the way out.
    std::string text = "<!--" + std::string(300000, '{') + "-->";
    THTMLRTF c;
    c.LoadText(text);
    std::string rtf = c.RtfText();
    std::string body = "\\cf2 <!--\\cf2 ";
    for (int i = 0; i < 300000; ++i)
        body += "\\{";
    body += "-->";
    EXPECT_EQ(rtf, kHead + c.ColorTable() + kPreamble + body + "\\par }");
}

TEST(Streams, FileStreamWritesAndReportsFailures)
{
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_vorn_stream_test.rtf";
    {
        TFileStream f(path);
        THTMLRTF c;
        const std::string text = "a";
        c.LoadText(text);
        c.WriteRtf(f);
        f.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    THTMLRTF c;
    const std::string text = "a";
    c.LoadText(text);
    EXPECT_EQ(got.str(), c.RtfText());
    std::remove(path.c_str());

    // A missing folder must fail in the constructor, before anything is written.
    try {
        TFileStream bad("/nonexistent-folder/x.rtf");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /nonexistent-folder/x.rtf");
    }
    // On Linux this device opens normally and refuses every write for lack of space, so the error
    // has to come from Write and not from the constructor.
    TFileStream full("/dev/full");
    try {
        full.Write("x", 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unable to write to /dev/full");
    }
}
