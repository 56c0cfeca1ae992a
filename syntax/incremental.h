#pragma once
// Keeps a text's styles up to date across edits without scanning it all:
// scans resume at checkpoints saved by earlier scans, and stop where the
// scan's state meets the state saved at a checkpoint past the edits, since
// from there on the old styles hold. The styles are those of a whole scan.
#include "syntax/rtfsyntax.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

class TIncrementalStyler {
public:
    // Checkpoints are saved about every spacing bytes.
    explicit TIncrementalStyler(std::size_t spacing = 16 * 1024) : spacing_(spacing) {}

    // The text changed: count bytes were inserted at pos, or removed from pos.
    void Inserted(std::size_t pos, std::size_t count);
    void Removed(std::size_t pos, std::size_t count);
    // Nothing of the earlier styles may be kept (another converter, a text
    // that changed without being reported).
    void Reset();

    struct Range {
        std::size_t begin = 0, end = 0;  // the bytes whose styles went to the sink
    };
    // Brings the styles in sink up to date for text (size bytes followed by a
    // NUL; scanned up to its first NUL, the rest styled 0) and converter,
    // which must be the one of every earlier update since Reset.
    // With a limit the scan may pause at the first checkpoint at or past
    // limit, edited or not: the styles from StyledUpTo() on are
    // then out of date, and the next update, with or without edits, goes on
    // from there (Paused() until a scan has reached the end).
    Range Update(TRTFSyntax& converter, const char* text, std::size_t size, TStyleSink& sink,
                 std::size_t limit = SIZE_MAX);
    // The same on a window of the text, read without the rest of it:
    // window holds count bytes of the text from windowAt, followed by a NUL
    // (size is the whole text's). The styles go to sink, and true comes
    // back, only when the scan reached its end inside the window, with
    // kMargin to spare; otherwise nothing changes and an Update must follow.
    // WindowFor() tells what a window must hold.
    bool UpdateWindow(TRTFSyntax& converter, const char* window, std::size_t windowAt, std::size_t count,
                      std::size_t size, TStyleSink& sink, std::size_t limit = SIZE_MAX);
    struct Span {
        std::size_t begin = 0, end = 0;
    };
    // The window of a text of size bytes for the next scan: from where it
    // may first read to ahead bytes past where it may first meet the old
    // styles, within the text.
    Span WindowFor(std::size_t size, std::size_t ahead) const;
    bool Paused() const { return paused_; }
    // The end of the styles that are up to date when Paused(), else SIZE_MAX.
    std::size_t StyledUpTo() const;

    // Bytes on either side of an edit within which a scan may have looked:
    // the converters look a few bytes past a token's end and before its start.
    static constexpr std::ptrdiff_t kMargin = 64;

private:
    // How many checkpoints the next scan keeps, the last of them its start.
    std::size_t Kept() const;

    std::size_t spacing_;
    bool whole_ = true;  // no earlier styles to keep
    // Points of the last scans, ascending, with positions in today's text.
    std::vector<TScanPoint> checkpoints_;
    // The edited range since the last update, in today's text; empty when
    // dirtyBegin_ > dirtyEnd_.
    std::ptrdiff_t dirtyBegin_ = 1, dirtyEnd_ = 0;
    // Where the last scan met the NUL that ended it; the styles after it are 0.
    std::ptrdiff_t scanEnd_ = 0;
    // A scan paused at the last checkpoint: nothing after it is up to date.
    bool paused_ = false;
    bool zeroOwed_ = false;  // since a pause, all after the first NUL is to be styled 0
    bool endedAtNul_ = false;  // how the last scan ended, rather than meeting or pausing
    bool windowed_ = false;    // scanning a window that ends before the text
};

} // namespace vorn
