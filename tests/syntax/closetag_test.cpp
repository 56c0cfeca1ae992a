/*
 * Checks elementToClose, which takes the text in front of a typed "</" and returns the name of the
 * element to close, or an empty string. Both tests run a table of cases through it, one with an
 * element left open and one with nothing to offer. The html flag decides whether letter case and
 * void elements such as br are treated by HTML's rules or by XML's.
 */
#include "syntax/closetag.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    const char* before;  // the text before the typed "</"
    bool html;
    const char* closes;
};

TEST(CloseTag, InnermostOpenElementIsClosed)
{
    // Names come back as the opening tag spelt them. In "<Div><P>a</p>" the p closes P because
    // HTML ignores case, which leaves "Div"; in the XML "<a><A>x</a>" the end tag does not match
    // A, so A is still innermost. A closing </ul> also ends the li elements left open inside it.
    const Case cases[] = {
        {"a paragraph", "<html><body><p>Hi ", true, "p"},
        {"after closed ones", "<ul><li>a</li><li>b</li>", true, "ul"},
        {"as the tag writes it", "<DIV class=\"x\">text", true, "DIV"},
        {"case ignored in html", "<Div><P>a</p>", true, "Div"},
        {"void elements passed over", "<p>a<br><img src=\"x.png\"><input type=text>", true, "p"},
        {"self-closed passed over", "<p>a<span/>", true, "p"},
        {"implied end passed over", "<ul><li>one<li>two</ul><div><p>x", true, "p"},
        {"li left open inside ul", "<div><ul><li>one</ul>", true, "div"},
        {"comment passed over", "<div><!-- <p> </div> -->", true, "div"},
        {"server script passed over", "<td><?php if ($a > 1) { echo '<b>'; } ?>", true, "td"},
        {"asp block passed over", "<td><% if a > 1 then %>", true, "td"},
        {"script content passed over", "<div><script>if (a < b && c > d) x = '<p>';</script>", true, "div"},
        {"inside a script", "<body><script type=\"text/javascript\">var a = 1 > 2;", true, "script"},
        {"inside a style", "<head><style>p > a { }", true, "style"},
        {"scripts is not script", "<div><scripts>a", true, "scripts"},
        {"doctype passed over", "<!DOCTYPE html><html>", true, "html"},
        {"xml keeps case", "<?xml version=\"1.0\"?><Root><item>a</item>", false, "Root"},
        {"xml has no void elements", "<doc><br>", false, "br"},
        {"xml case matters", "<a><A>x</a>", false, "A"},
        {"cdata passed over", "<doc><![CDATA[ <x> </doc> ]]>", false, "doc"},
        {"namespaced name", "<svg:g><svg:rect/>", false, "svg:g"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorn::elementToClose(c.before, c.html), c.closes) << c.what;
}

TEST(CloseTag, NothingToCloseGivesNothing)
{
    // An unfinished comment or PHP block gives nothing even though a div is open before it, and a
    // "<" followed by a blank starts no tag.
    const Case cases[] = {
        {"empty", "", true, ""},
        {"plain text", "just text > more", true, ""},
        {"all closed", "<p>a</p><div></div>", true, ""},
        {"only void ones", "<br><hr><meta charset=utf-8>", true, ""},
        {"inside a comment", "<div><!-- a note ", true, ""},
        {"inside php", "<div><?php echo 1 > 0; ", true, ""},
        {"a lone angle", "a < b", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorn::elementToClose(c.before, c.html), c.closes) << c.what;
}

} // namespace
