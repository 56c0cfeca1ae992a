// The code generator's templates, byte for byte.
#include "codegen/templates.h"

#include <gtest/gtest.h>

using namespace vorn::codegen;

// Calls the generator's functions with fixed fields and compares the HTML they return with literal
// strings, so a moved attribute, space or quote fails a test. The tests share no state and can run
// in any order. Where empty fields or kinds change the shape of the output, a table lists inputs
// beside the expected code and a loop walks it. lineToAppend is the one function here with a
// second result, a caret offset written through a pointer.
TEST(Templates, PageColors)
{
    // With the last field empty the tag has no background attribute at all, rather than an empty
    // one.
    PageColors f{"White", "Black", "Blue", "Darkblue", "Yellow", ""};
    EXPECT_EQ(pageColorsCode(f),
              "<body bgcolor=\"White\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" alink=\"Yellow\">");
    // The same struct is used again, so the fields left alone must come out as before, and the new
    // background attribute goes last.
    f.colorback = "#FF0000";
    f.backimage1 = "images/bg.gif";
    EXPECT_EQ(pageColorsCode(f), "<body bgcolor=\"#FF0000\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" "
                                 "alink=\"Yellow\" background=\"images/bg.gif\">");
}

TEST(Templates, LinkWithAndWithoutImageAndText)
{
    // The four combinations matter because an empty text drops the font tags only when there is an
    // image. With neither, an empty font pair stays inside the link.
    const struct {
        const char* image;
        const char* text;
        const char* code;
    } cases[] = {
        {"images/a.png", "Home",
         "<p align=\"Left\"><a href=\"index.htm\"><img src=\"images/a.png\"><font face=\"Arial\" "
         "size=\"10\">Home</font></a></p>"},
        // No font was opened, so none is closed.
        {"images/a.png", "", "<p align=\"Left\"><a href=\"index.htm\"><img src=\"images/a.png\"></a></p>"},
        {"", "Home", "<p align=\"Left\"><a href=\"index.htm\"><font face=\"Arial\" size=\"10\">Home</font></a></p>"},
        {"", "", "<p align=\"Left\"><a href=\"index.htm\"><font face=\"Arial\" size=\"10\"></font></a></p>"},
    };
    // linkCode takes the text before the image, the reverse of the table's columns.
    for (const auto& c : cases)
        EXPECT_EQ(linkCode({"Arial", "10", "Left", c.text, c.image, "index.htm"}), c.code) << c.image << c.text;
}

TEST(Templates, TextImageHeadline)
{
    EXPECT_EQ(textCode({"Arial", "10", "White", "Left"}),
              "<p align=\"Left\"><font face=\"Arial\" size=\"10\" color=\"White\">{To do: Insert your text with line "
              "breaks ++ here}</font></p>");
    // An empty image still gives src="", while an empty description leaves the alt attribute out.
    EXPECT_EQ(imageCode({"Left", "", ""}), "<p align=\"Left\"><img src=\"\"></p>");
    EXPECT_EQ(imageCode({"center", "images/sun.png", "The sun"}),
              "<p align=\"center\"><img src=\"images/sun.png\" alt=\"The sun\"></p>");
    EXPECT_EQ(headlineCode({"Arial", "10", "Black", "Left", ""}),
              "<p align=\"Left\"><a name=\"\"><font face=\"Arial\" size=\"10\" color=\"Black\"></font></a></p>");
    // The title is both the anchor's name and the visible text; nothing is escaped.
    EXPECT_EQ(headlineCode({"Verdana", "5", "#00f", "right", "A \"b\" <c>"}),
              "<p align=\"right\"><a name=\"A \"b\" <c>\"><font face=\"Verdana\" size=\"5\" color=\"#00f\">A \"b\" "
              "<c></font></a></p>");
}

TEST(Templates, FormFields)
{
    // Ends inside the open U-File value, so a case's file name must follow directly; mid begins
    // with the quote that closes it.
    const std::string head = "<form method=\"POST\" action=\"--WEBBOT-SELF--\"><!--webbot bot=\"SaveResults\" "
                             "U-File=\"private/";
    const std::string mid = "\" S-Format=\"TEXT/CSV\" S-Label-Fields=\"TRUE\" --><div align=\"center\"><p>";
    // Missing from the push button's row, whose own button has the name B1 that the submit button
    // has elsewhere.
    const std::string submit = "<input type=\"submit\" value=\"Submit\" name=\"B1\"><input type=\"reset\" "
                               "value=\"Reset\" name=\"B2\">";
    const std::string tail = "</p></div></form>";
    const struct {
        FormField kind;
        std::string code;
    } cases[] = {
        {FormField::OneLineText,
         head + "form_results.txt" + mid + "<input type=\"text\" name=\"T1\" size=\"20\">" + submit + tail},
        {FormField::ScrollingText,
         head + "form_results1.txt" + mid + "<textarea rows=\"2\" name=\"S1\" cols=\"20\"></textarea>" + submit + tail},
        {FormField::CheckBox,
         head + "form_results2.txt" + mid + "<input type=\"checkbox\" name=\"C1\" value=\"ON\">" + submit + tail},
        {FormField::RadioButton,
         head + "form_results3.txt" + mid + "<input type=\"radio\" value=\"V1\" checked name=\"R1\">" + submit + tail},
        {FormField::DropDownMenu,
         head + "form_results4.txt" + mid + "<select name=\"D1\" size=\"1\"></select>" + submit + tail},
        {FormField::PushButton,
         head + "form_results5.txt" + mid + "<input type=\"button\" value=\"Button\" name=\"B1\">" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formCode(c.kind, "center"), c.code) << static_cast<int>(c.kind);
}

TEST(Templates, LineToAppend)
{
    // The caret is an offset into the added text, just behind the code: "<br>" first gives 4, and
    // after a two-byte line break 2 + 4 = 6. An empty end counts as no line break.
    const struct {
        const char* end;
        const char* code;
        const char* added;
        std::size_t caret;
    } cases[] = {
        {"\n", "<br>", "<br>\r\n", 4},   // after a line break: the code, then one
        {"\r", "<br>", "<br>\r\n", 4},
        {">", "<br>", "\r\n<br>", 6},    // else: a line break, then the code
        {"", "<br>", "\r\n<br>", 6},
        {"\n", "", "\r\n", 0},           // an empty code is an empty line
        {"x", "", "\r\n", 2},
    };
    for (const auto& c : cases) {
        // No row expects 99, so a call that leaves the caret unset fails.
        std::size_t caret = 99;
        EXPECT_EQ(lineToAppend(c.end, c.code, &caret), c.added) << c.end << c.code;
        EXPECT_EQ(caret, c.caret) << c.end << c.code;
    }
}
