// The RTF style reader: styles per source byte, the colour table, errors.
#include "platform/errors.h"
#include "syntax/rtfstyles.h"
#include "testkit/syntax_checks.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Writes one entry per source byte: the colour number, then "b" for bold and "i" for italic, then
// a space. Bold italic in colour 3 reads "3bi ". Expected lists must therefore end with a space
// too.
std::string styleList(const RtfStyles& s)
{
    std::string out;
    for (char c : s.styles) {
        auto st = static_cast<std::uint8_t>(c);
        out += std::to_string(styleColor(st));
        if (styleBold(st))
            out += 'b';
        if (styleItalic(st))
            out += 'i';
        out += ' ';
    }
    return out;
}

} // namespace

TEST(RtfStyles, ReadsAConvertersDocument)
{
    // Braces and a backslash are RTF syntax, so they only come back as text if the converter
    // escapes them and the reader undoes it. They are the four 8s after the first tag.
    const std::string text = "<b>{x}\\</b>\r\nA &amp;";
    RtfStyles s = readRtfStyles(syntaxtest::convert("HTML", text));
    EXPECT_EQ(s.text, text);
    EXPECT_EQ(styleList(s), "7 4 7 8 8 8 8 7 4 4 7 5 5 8 8 11 11 11 11 11 ");
    ASSERT_EQ(s.colors.size(), 12u);
    EXPECT_EQ(s.colors[1].green, 128);
    EXPECT_EQ(s.colors[9].red, 255);
    EXPECT_EQ(s.colors[0].red + s.colors[0].green + s.colors[0].blue, 0);
}

TEST(RtfStyles, BoldItalicPlainGroupsAndEscapes)
{
    // Closing the inner group brings back colour 3 and bold for "f", and \plain clears colour,
    // bold and italic for "g". Colour 99 reads as 31. The skipped group, \~ and \tab add no bytes.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\r\n{\\colortbl;\\red1\\green2\\blue3;}\r\n"
        "{\\*\\generator skipped text;}\\pard\\plain "
        "\\cf1 \\b a\\b0 b\\i c\\i0\\cf3 \\b\\i d{\\cf2 \\b0 e}f\\plain g\\'41\\~\\par\r\n\\cf99 h\\tab}";
    RtfStyles s = readRtfStyles(rtf);
    EXPECT_EQ(s.text, "abcdefgA\r\nh");
    EXPECT_EQ(styleList(s), "1b 1 1i 3bi 2i 3bi 0 0 0 0 31 ");
    ASSERT_EQ(s.colors.size(), 2u);  // an empty entry stands for the default colour
    EXPECT_EQ(s.colors[1].blue, 3);
}

// \cf in every spelling, including where it must change nothing, and near
// the end of the input where a fixed-width look-ahead would overrun.
TEST(RtfStyles, ColourWords)
{
    struct Case {
        const char* rtf;
        const char* text;
        const char* styles;
        std::size_t colors;
    };
    // In the first case "\cf 4" has no number, so the colour becomes 0 and the 4 is text, while
    // \cfx is another word and changes nothing.
    const Case cases[] = {
        {"{\\rtf1 \\cf3x\\cf12y\\cf100 z\\cf7\\cf4 w\\cf 4\\cfx v\\cf05 u}", "xyzw4vu",
         "3 12 31 4 0 0 5 ", 0},
        // \cf inside skipped groups does not begin the body.
        {"{\\rtf1{\\colortbl;\\cf5\\red1;}\r\n{\\*\\x \\cf6 q}\r\n{\\fonttbl\\cf7 r}a{\\cf9 b}c\\cf2}",
         "abc", "0 9 0 ", 2},
        {"{\\rtf1\\cf2\r\nb\\cf13}", "\r\nb", "2 2 2 ", 0},  // \cf begins the body
    };
    for (const Case& c : cases) {
        RtfStyles s = readRtfStyles(c.rtf);
        EXPECT_EQ(s.text, c.text) << c.rtf;
        EXPECT_EQ(styleList(s), c.styles) << c.rtf;
        EXPECT_EQ(s.colors.size(), c.colors) << c.rtf;
    }
    for (const char* cut : {"{\\rtf1 a\\cf1", "{\\rtf1 a\\cf12 ", "{\\rtf1 a\\cf"})
        EXPECT_THROW(readRtfStyles(cut), Error) << cut;
}

TEST(RtfStyles, TextIsOptional)
{
    // The three styles belong to "a", "b" and the escaped brace; the last brace closes the
    // document. Styles are gathered even when the text is not.
    RtfStyles s = readRtfStyles("{\\rtf1 \\pard ab\\{}", false);
    EXPECT_EQ(s.styles.size(), 3u);
    EXPECT_TRUE(s.text.empty());
}

TEST(RtfStyles, MalformedDocumentsGiveErrors)
{
    // Among these are an inner group that closes while the outer one stays open, a hex escape cut
    // after one digit or made of other letters, a number and a word that are too long, and a minus
    // sign without digits.
    const char* const cases[] = {
        "",
        "plain text",
        "{\\rt",
        "{\\rtf1 abc",
        "{\\rtf1 {\\b x}",
        "{\\rtf1 x\\",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\'zz}",
        "{\\rtf1 \\cf12345678901 x}",
        "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghij x}",
        "{\\rtf1 \\cf- x}",
    };
    for (const char* c : cases)
        EXPECT_THROW(readRtfStyles(c), Error) << c;
    // The nesting must end in an exception, not in an exhausted stack.
    std::string deep = "{\\rtf1 " + std::string(100000, '{');
    EXPECT_THROW(readRtfStyles(deep), Error);
    try {
        // The list above already demands an error for an unclosed group; this one checks its
        // wording.
        readRtfStyles("{\\rtf1 x");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid RTF document: it ends inside a group");
    }
}

TEST(RtfStyles, TrailingBytesAfterTheDocumentAreIgnored)
{
    RtfStyles s = readRtfStyles("{\\rtf1 \\pard x}\r\ngarbage}{");
    EXPECT_EQ(s.text, "x");
}
