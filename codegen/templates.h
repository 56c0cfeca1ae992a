#pragma once
// The code generator's templates. Field texts go in unchanged: nothing is
// validated, converted or escaped.
#include <string>

namespace vorn::codegen {

struct PageColors {
    std::string colorback, colortext, colorlink, colorvlink, coloralink, backimage1;
};
struct Link {
    std::string facefontlink, facesize, linkalign, linktext, imagelink, linkurl;
};
struct Text {
    std::string intextfonts, intextsize, intextcolor, intextalign;
};
struct Image {
    std::string inimagealign, inimage, inimagecom;
};
struct Headline {
    std::string headfonts, headsize, headcolor, headalign, headtitle;
};

std::string pageColorsCode(const PageColors& f);
std::string linkCode(const Link& f);
std::string textCode(const Text& f);
std::string imageCode(const Image& f);
std::string headlineCode(const Headline& f);

inline constexpr const char* kLineBreak = "<br>";
inline constexpr const char* kHorizontalLine = "<hr>";

// The six forms of the form field page, in button order.
enum class FormField { OneLineText, ScrollingText, CheckBox, RadioButton, DropDownMenu, PushButton };
std::string formCode(FormField kind, const std::string& formalign);

// The end of a document with code appended as a line of its own: after the
// document's last line break the code and a CR LF, else a CR LF and the code.
// Returns the bytes to append and, in caretAfter, how far into them the
// inserted code ends.
std::string lineToAppend(const std::string& documentEnd, const std::string& code, std::size_t* caretAfter);

} // namespace vorn::codegen
