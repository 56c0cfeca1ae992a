#pragma once
// The converter's work in a colouring pass: the converter for the syntax name
// scans the pane's text on its style path, from the last checkpoint before
// the edits since the last pass until its state meets the one saved past them,
// and the pane takes the styles of what was scanned. The main window's side
// of the pass (marker, caret, timer, check box) is TForm1::RecolourPane,
// defined beside this.
#include "editor/pane.h"
#include "syntax/incremental.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TEditPane;

class TPaneColourer {
public:
    // Brings the pane's styles to those of a whole scan of its text for
    // syntax. Text and syntax as in the last call leave the styles as they are.
    void colour(TEditPane& pane, const std::string& syntax);

private:
    unsigned long passedVersion_ = ~0UL;
    std::string passedSyntax_;
    std::unique_ptr<TRTFSyntax> converter_;
    TIncrementalStyler styler_;
    std::vector<TEditPane::Edit> edits_;
};

} // namespace vorn
