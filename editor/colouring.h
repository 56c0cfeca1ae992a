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

// How far past the end of the screen a pass colours at once, and how much
// each idle step colours of the rest of a long text: a few milliseconds.
inline constexpr std::size_t kColourAhead = 256 * 1024;
inline constexpr std::size_t kColourStep = 512 * 1024;
// How far past the edits a pass first looks for the old styles to hold again.
inline constexpr std::size_t kWindowAhead = 64 * 1024;
inline constexpr std::size_t kLargestWindow = 2 * 1024 * 1024;

class TPaneColourer {
public:
    // Brings the pane's styles to those of a whole scan of its text for
    // syntax, at least up to upTo: the rest may be left to later calls
    // (pending()). Text and syntax as in the last call leave the styles as
    // they are, apart from going on past where they are up to date. A call
    // made while one runs (the pane asking for styles) does nothing.
    void colour(TEditPane& pane, const std::string& syntax, std::size_t upTo = SIZE_MAX);
    // Styles past styledUpTo() are still to be brought up to date.
    bool pending() const { return styler_.Paused(); }
    std::size_t styledUpTo() const { return styler_.StyledUpTo(); }

private:
    bool running_ = false;
    unsigned long passedVersion_ = ~0UL;
    std::string passedSyntax_;
    std::unique_ptr<TRTFSyntax> converter_;
    TIncrementalStyler styler_;
    std::vector<TEditPane::Edit> edits_;
    std::vector<char> window_;
};

} // namespace vorn
