#pragma once
// The converter's work in a colouring pass: the pane's text goes through the
// converter for the syntax name, the RTF comes back through the style reader,
// and the pane takes the styles. The main window's side of the pass (marker,
// caret, timer, check box) is TForm1::RecolourPane, defined beside this.
#include <string>

namespace vorn {

class TEditPane;

class TPaneColourer {
public:
    // Colours the pane's whole text for syntax. Text and syntax as in the last
    // call give the same styles again, so that call's styles stay.
    void colour(TEditPane& pane, const std::string& syntax);

private:
    unsigned long passedVersion_ = ~0UL;
    std::string passedSyntax_;
    // The RTF of a pass; its room is kept, so a pass over a long document
    // does not grow a fresh buffer by doubling each time.
    std::string rtf_;
};

} // namespace vorn
