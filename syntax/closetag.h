#pragma once
// Closing the tag being written: the element a typed "</" closes.
#include <string>
#include <string_view>

namespace vorn {

// The name of the innermost element still open at the end of text, which is
// what precedes a "</" being typed (the "<" excluded); empty when there is
// none, or when the end of text lies inside a comment or a server script
// block. Comments, CDATA sections, declarations, server script blocks and
// the content of script and style elements are passed over; with html, so
// are the elements that never close (br, img, ...), and names match without
// regard to case. The name is given as its opening tag writes it.
std::string elementToClose(std::string_view text, bool html);

} // namespace vorn
