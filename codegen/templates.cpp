/*
 * Builds HTML fragments by plain string concatenation, and works out the text that adds a finished
 * fragment to a document. No function keeps state, so a result depends on the arguments alone.
 * Forms share an opening, a button pair and a closing, which have to stay matched. A background or
 * alt attribute is left out when its field is empty, while the other attributes are written even
 * with an empty value.
 */
#include "codegen/templates.h"

namespace vorn::codegen {

namespace {

// The start of every form: the form handler that saves the fields into the
// named file in the project's "private" folder.
std::string formHead(const char* file, const std::string& align)
{
    return std::string("<form method=\"POST\" action=\"--WEBBOT-SELF--\"><!--webbot bot=\"SaveResults\" "
                       "U-File=\"private/") +
           file + "\" S-Format=\"TEXT/CSV\" S-Label-Fields=\"TRUE\" --><div align=\"" + align + "\"><p>";
}

const char* const kSubmitReset =
    "<input type=\"submit\" value=\"Submit\" name=\"B1\"><input type=\"reset\" value=\"Reset\" name=\"B2\">";
// Closes in reverse order the p, div and form that formHead() opens, so the two must change
// together.
const char* const kFormTail = "</p></div></form>";

} // namespace

std::string pageColorsCode(const PageColors& f)
{
    std::string code = "<body bgcolor=\"" + f.colorback + "\" text=\"" + f.colortext + "\" link=\"" + f.colorlink +
                       "\" vlink=\"" + f.colorvlink + "\" alink=\"" + f.coloralink + "\"";
    if (!f.backimage1.empty())
        code += " background=\"" + f.backimage1 + "\"";
    return code + ">";
}

std::string linkCode(const Link& f)
{
    const std::string open = "<p align=\"" + f.linkalign + "\"><a href=\"" + f.linkurl + "\">";
    const std::string text =
        "<font face=\"" + f.facefontlink + "\" size=\"" + f.facesize + "\">" + f.linktext + "</font>";
    // Without an image the font element is written even around an empty text.
    if (f.imagelink.empty())
        return open + text + "</a></p>";
    const std::string img = "<img src=\"" + f.imagelink + "\">";
    // An image without text closes no font tag: none was opened.
    if (f.linktext.empty())
        return open + img + "</a></p>";
    return open + img + text + "</a></p>";
}

std::string textCode(const Text& f)
{
    return "<p align=\"" + f.intextalign + "\"><font face=\"" + f.intextfonts + "\" size=\"" + f.intextsize +
           "\" color=\"" + f.intextcolor + "\">{To do: Insert your text with line breaks ++ here}</font></p>";
}

std::string imageCode(const Image& f)
{
    std::string code = "<p align=\"" + f.inimagealign + "\"><img src=\"" + f.inimage + "\"";
    if (!f.inimagecom.empty())
        code += " alt=\"" + f.inimagecom + "\"";
    return code + "></p>";
}

// The title serves twice, as the anchor's name and as the visible text: "News" can be reached by a
// link to "#News".
std::string headlineCode(const Headline& f)
{
    return "<p align=\"" + f.headalign + "\"><a name=\"" + f.headtitle + "\"><font face=\"" + f.headfonts +
           "\" size=\"" + f.headsize + "\" color=\"" + f.headcolor + "\">" + f.headtitle + "</font></a></p>";
}

std::string formCode(FormField kind, const std::string& align)
{
    switch (kind) {
    case FormField::OneLineText:
        // No stray </center>: the form never opens one.
        return formHead("form_results.txt", align) + "<input type=\"text\" name=\"T1\" size=\"20\">" + kSubmitReset +
               kFormTail;
    case FormField::ScrollingText:
        return formHead("form_results1.txt", align) + "<textarea rows=\"2\" name=\"S1\" cols=\"20\"></textarea>" +
               kSubmitReset + kFormTail;
    case FormField::CheckBox:
        return formHead("form_results2.txt", align) + "<input type=\"checkbox\" name=\"C1\" value=\"ON\">" +
               kSubmitReset + kFormTail;
    case FormField::RadioButton:
        return formHead("form_results3.txt", align) + "<input type=\"radio\" value=\"V1\" checked name=\"R1\">" +
               kSubmitReset + kFormTail;
    case FormField::DropDownMenu:
        return formHead("form_results4.txt", align) + "<select name=\"D1\" size=\"1\"></select>" + kSubmitReset +
               kFormTail;
    // Leaves out kSubmitReset, whose submit button has the same name, B1, as this form's own
    // button.
    case FormField::PushButton:
        return formHead("form_results5.txt", align) + "<input type=\"button\" value=\"Button\" name=\"B1\">" +
               kFormTail;
    }
    // Reached only by a value outside the enumerators; it gives an empty string.
    return {};
}

std::string lineToAppend(const std::string& documentEnd, const std::string& code, std::size_t* caretAfter)
{
    // Only the last byte counts, so a caller need not pass more. An empty document counts as
    // having no break.
    const bool endsWithBreak =
        !documentEnd.empty() && (documentEnd.back() == '\n' || documentEnd.back() == '\r');
    if (endsWithBreak) {
        // The caret goes before the added CR LF: for "<br>" it is 4 of the 6 bytes returned.
        if (caretAfter)
            *caretAfter = code.size();
        return code + "\r\n";
    }
    // The 2 is the leading CR LF: for "<br>" the caret is at 6, the end of the bytes returned.
    if (caretAfter)
        *caretAfter = 2 + code.size();
    return "\r\n" + code;
}

} // namespace vorn::codegen
