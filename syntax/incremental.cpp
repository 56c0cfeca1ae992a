/*
 * Restyles only what an edit can have changed. Inserted and Removed shift the saved scan points
 * and widen one dirty range; Update then resumes at the last point safely before that range and
 * scans until it meets an old point in the same state, reaches the limit and pauses, or hits a
 * NUL. Checkpointer makes those decisions during the scan and collects the new points.
 * UpdateWindow does the same with only a part of the text at hand, holding the styles back and
 * restoring the styler if that part proves too short. Edits must be reported before the next
 * update, since positions are trusted as they stand.
 */
#include "syntax/incremental.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vorn {

namespace {

// Equality counts as dirty: a removal leaves an empty range at its position that still needs a
// rescan. The clean range is stored as 1, 0.
bool isDirty(std::ptrdiff_t begin, std::ptrdiff_t end) { return begin <= end; }

// Checkpoints and convergence during one scan.
class Checkpointer final : public TScanObserver {
public:
    Checkpointer(std::vector<TScanPoint>& fresh, const std::vector<TScanPoint>& old, std::size_t oldFrom,
                 std::ptrdiff_t meetFrom, std::ptrdiff_t spacing, std::ptrdiff_t pauseAt)
        : fresh_(fresh), old_(old), next_(oldFrom), meetFrom_(meetFrom), spacing_(spacing), pauseAt_(pauseAt)
    {
    }

    // Returns the position from which it wants to be asked again, or -1 to end the scan. Meeting
    // is tested before pausing, so an old point right at the limit is still reused.
    std::ptrdiff_t At(const TScanPoint& point) override
    {
        if (point.position >= meetFrom_) {
            while (next_ < old_.size() && old_[next_].position < point.position)
                ++next_;
            // The whole point has to agree, not just its position: only with equal state does the
            // rest of the old scan still hold.
            if (next_ < old_.size() && old_[next_] == point) {
                met_ = true;
                return -1;
            }
            if (next_ < old_.size() && old_[next_].position == point.position)
                ++next_;
        }
        if (point.position >= pauseAt_) {
            // The point where the next update goes on.
            fresh_.push_back(point);
            paused_ = true;
            return -1;
        }
        if (point.position >= saveAt_) {
            fresh_.push_back(point);
            // Counted from the point actually saved: with a spacing of 1000, a point saved at 1003
            // makes the next one due from 2003 on.
            saveAt_ = point.position + spacing_;
        }
        return NextCheck();
    }
    std::ptrdiff_t NextCheck() const
    {
        std::ptrdiff_t next = std::min(saveAt_, pauseAt_);
        if (next_ < old_.size())
            next = std::min(next, std::max(old_[next_].position, meetFrom_));
        return next;
    }
    void SaveFrom(std::ptrdiff_t at) { saveAt_ = at; }
    bool Met() const { return met_; }
    bool Paused() const { return paused_; }
    // Meaningful only after Met: the index of the matching old point, which is not in fresh_ and
    // has to be copied from the old list.
    std::size_t MetIndex() const { return next_; }

private:
    std::vector<TScanPoint>& fresh_;
    // Refers to the styler's own checkpoints_, so Update must leave that list alone until it has
    // finished with the checkpointer.
    const std::vector<TScanPoint>& old_;
    std::size_t next_;
    std::ptrdiff_t meetFrom_;
    std::ptrdiff_t spacing_;
    std::ptrdiff_t pauseAt_;
    std::ptrdiff_t saveAt_ = 0;
    bool met_ = false;
    bool paused_ = false;
};

} // namespace

void TIncrementalStyler::Reset()
{
    whole_ = true;
    checkpoints_.clear();
    dirtyBegin_ = 1;
    dirtyEnd_ = 0;
    scanEnd_ = 0;
    paused_ = false;
    zeroOwed_ = false;
}

// While paused, the last checkpoint is the pause point, and styles are good up to there. SIZE_MAX
// means no scan is outstanding after a pause.
std::size_t TIncrementalStyler::StyledUpTo() const
{
    if (!paused_)
        return SIZE_MAX;
    return checkpoints_.empty() ? 0 : static_cast<std::size_t>(checkpoints_.back().position);
}

// There is a single dirty range, so bytes between two edits count as dirty too. With 10 to 20
// dirty, inserting 5 bytes at 30 gives 10 to 35, and inserting them at 4 instead gives 4 to 25.
void TIncrementalStyler::Inserted(std::size_t pos, std::size_t count)
{
    if (whole_ || count == 0)
        return;
    const auto p = static_cast<std::ptrdiff_t>(pos);
    const auto n = static_cast<std::ptrdiff_t>(count);
    if (isDirty(dirtyBegin_, dirtyEnd_)) {
        if (dirtyEnd_ >= p)
            dirtyEnd_ += n;
        if (dirtyBegin_ > p)
            dirtyBegin_ += n;
        dirtyBegin_ = std::min(dirtyBegin_, p);
        dirtyEnd_ = std::max(dirtyEnd_, p + n);
    } else {
        dirtyBegin_ = p;
        dirtyEnd_ = p + n;
    }
    if (scanEnd_ >= p)
        scanEnd_ += n;
    for (TScanPoint& c : checkpoints_)
        if (c.position > p)
            c.position += n;
}

void TIncrementalStyler::Removed(std::size_t pos, std::size_t count)
{
    if (whole_ || count == 0)
        return;
    const auto p = static_cast<std::ptrdiff_t>(pos);
    const auto n = static_cast<std::ptrdiff_t>(count);
    // A position in the removed range moves to its start.
    const auto moved = [p, n](std::ptrdiff_t x) { return x >= p + n ? x - n : std::min(x, p); };
    if (isDirty(dirtyBegin_, dirtyEnd_)) {
        dirtyBegin_ = std::min(moved(dirtyBegin_), p);
        dirtyEnd_ = std::max(moved(dirtyEnd_), p);
    } else {
        dirtyBegin_ = dirtyEnd_ = p;
    }
    scanEnd_ = moved(scanEnd_);
    // Points inside the removed bytes are gone; the rest keep their order.
    std::erase_if(checkpoints_, [p, n](const TScanPoint& c) { return c.position > p && c.position < p + n; });
    for (TScanPoint& c : checkpoints_)
        if (c.position >= p + n)
            c.position -= n;
}

// Counts the leading checkpoints that are still valid. A point closer than kMargin before the edit
// is dropped, because the scan up to it may have looked ahead into the edited bytes.
std::size_t TIncrementalStyler::Kept() const
{
    if (whole_)
        return 0;
    if (!isDirty(dirtyBegin_, dirtyEnd_))
        return checkpoints_.size();
    const std::ptrdiff_t safe = dirtyBegin_ - kMargin;
    const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), safe,
                                        [](std::ptrdiff_t at, const TScanPoint& c) { return at < c.position; });
    return static_cast<std::size_t>(after - checkpoints_.begin());
}

// Starts a margin before the resume point, for scanners that look back, and ends `ahead` bytes
// past the first place where old points may be met. More `ahead` gives the scan more room to meet
// one.
TIncrementalStyler::Span TIncrementalStyler::WindowFor(std::size_t size, std::size_t ahead) const
{
    const std::size_t keep = Kept();
    const std::ptrdiff_t from = keep > 0 ? checkpoints_[keep - 1].position : 0;
    const std::ptrdiff_t meet = isDirty(dirtyBegin_, dirtyEnd_) ? dirtyEnd_ + kMargin : from;
    const auto begin = std::min(size, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, from - kMargin)));
    return {begin, std::min(size, std::max(static_cast<std::size_t>(meet), begin) + ahead)};
}

namespace {

// Styles held back until a windowed scan is known to be good.
class HeldStyles final : public TStyleSink {
public:
    void Styles(std::size_t at, const char* styles, std::size_t count) override
    {
        // Stores an offset, not a pointer, since appending may move the buffer. It has to be taken
        // before the append.
        runs_.push_back({at, bytes_.size(), count});
        bytes_.append(styles, count);
    }
    void SendTo(TStyleSink& sink) const
    {
        for (const Run& r : runs_)
            sink.Styles(r.at, bytes_.data() + r.offset, r.count);
    }

private:
    struct Run {
        std::size_t at, offset, count;
    };
    std::vector<Run> runs_;
    std::string bytes_;
};

} // namespace

// On false the sink has received nothing and the styler is as before, so the caller can try again
// with a larger window.
bool TIncrementalStyler::UpdateWindow(TRTFSyntax& converter, const char* window, std::size_t windowAt,
                                      std::size_t count, std::size_t size, TStyleSink& sink, std::size_t limit)
{
    const std::size_t windowEnd = windowAt + count;
    if (windowAt > WindowFor(size, 0).begin || windowEnd > size)
        return false;
    TIncrementalStyler before = *this;
    HeldStyles held;
    // Update can return early without setting this, and a value left from an earlier call would
    // then decide the test below.
    endedAtNul_ = false;
    windowed_ = windowEnd != size;
    // The scan reads only from the window: WindowFor().begin on, and past its
    // stop no further than kMargin.
    const Range range = Update(converter, window - windowAt, size, held, limit);
    windowed_ = false;
    const bool inside = !endedAtNul_ && range.end + static_cast<std::size_t>(kMargin) < windowEnd;
    if (windowEnd != size && !inside) {
        *this = std::move(before);
        return false;
    }
    held.SendTo(sink);
    return true;
}

TIncrementalStyler::Range TIncrementalStyler::Update(TRTFSyntax& converter, const char* text, std::size_t size,
                                                     TStyleSink& sink, std::size_t limit)
{
    const auto length = static_cast<std::ptrdiff_t>(size);
    const bool dirty = isDirty(dirtyBegin_, dirtyEnd_);
    // Without edits there is work only if a scan is paused short of the limit.
    if (!whole_ && !dirty && (!paused_ || StyledUpTo() >= limit))
        return {};

    // Resume at the last checkpoint that no edit can have touched, and meet
    // old checkpoints only past the edits' reach.
    TScanPoint from = converter.StartPoint();
    std::size_t keep = 0;  // checkpoints before from, from included
    std::size_t oldFrom = 0;
    std::ptrdiff_t meetFrom = PTRDIFF_MAX;
    // Clamped before the cast, as a limit such as SIZE_MAX would turn negative and pause the scan
    // at once.
    std::ptrdiff_t pauseAt = limit >= static_cast<std::size_t>(PTRDIFF_MAX) ? PTRDIFF_MAX
                                                                             : static_cast<std::ptrdiff_t>(limit);
    if (!whole_ && !dirty) {
        // Only going on from where the last scan paused.
        keep = checkpoints_.size();
        if (keep > 0)
            from = checkpoints_.back();
        oldFrom = keep;
    } else if (!whole_) {
        keep = Kept();
        if (keep > 0)
            from = checkpoints_[keep - 1];
        // Points nearer to the edit may rest on look-ahead or look-back into changed bytes, so
        // they are not offered for meeting.
        meetFrom = dirtyEnd_ + kMargin;
        oldFrom = keep;
        while (oldFrom < checkpoints_.size() && checkpoints_[oldFrom].position < meetFrom)
            ++oldFrom;
    }

    std::vector<TScanPoint> fresh;
    Checkpointer checkpointer(fresh, checkpoints_, oldFrom, meetFrom, static_cast<std::ptrdiff_t>(spacing_),
                              pauseAt);
    // The resumed point is kept already; the next one goes a spacing on.
    checkpointer.SaveFrom(keep > 0 ? from.position + static_cast<std::ptrdiff_t>(spacing_) : 0);
    std::ptrdiff_t stop;
    {
        TStyleWriter out(sink, static_cast<std::size_t>(from.position));
        stop = converter.ScanStyles(text, from, out, checkpointer, checkpointer.NextCheck());
    }
    Range range{static_cast<std::size_t>(from.position), static_cast<std::size_t>(stop)};
    endedAtNul_ = !checkpointer.Met() && !checkpointer.Paused();
    // A window's end is not the text's: the trial has failed, and is undone.
    if (endedAtNul_ && windowed_)
        return range;

    // The new list stays in order: kept points, fresh ones, then the old tail. With 3 kept, 2
    // fresh and a meeting at index 7 of 10, it has 8 points, and old points 3 to 6 are gone.
    std::vector<TScanPoint> points(checkpoints_.begin(), checkpoints_.begin() + static_cast<std::ptrdiff_t>(keep));
    points.insert(points.end(), fresh.begin(), fresh.end());
    if (checkpointer.Met()) {
        // The old points up to where a paused scan stopped; still paused then.
        points.insert(points.end(), checkpoints_.begin() + static_cast<std::ptrdiff_t>(checkpointer.MetIndex()),
                      checkpoints_.end());
    } else if (checkpointer.Paused()) {
        paused_ = true;
        // The dirty range is cleared below, so edits past the pause are forgotten; the scan that
        // finally reaches a NUL must therefore zero everything behind it.
        zeroOwed_ = true;
    } else {
        // The scan met the first NUL: what follows it is unscanned text in
        // style 0. Past the old scan's end only edited bytes may differ,
        // unless a pause lost track of them.
        std::ptrdiff_t zeroBegin = stop, zeroEnd = length;
        // Keeps the full range up to the text's end. Otherwise, if the scan now stops at 80 where
        // it used to stop at 100, 80 to 100 still carries old styles and is zeroed; if it stops at
        // 120 with 90 to 110 dirty, nothing is left to zero.
        if (zeroOwed_) {
        } else if (!whole_ && stop >= scanEnd_) {
            zeroBegin = std::max(stop, dirtyBegin_);
            zeroEnd = dirtyEnd_;
        } else if (!whole_) {
            zeroEnd = std::max(scanEnd_, dirtyEnd_);
        }
        zeroEnd = std::min(zeroEnd, length);
        if (zeroEnd > zeroBegin) {
            static const char zeros[4096] = {};
            // Goes out in pieces of the buffer's size: 10000 bytes take runs of 4096, 4096 and
            // 1808.
            for (std::ptrdiff_t at = zeroBegin; at < zeroEnd;) {
                const std::ptrdiff_t n = std::min<std::ptrdiff_t>(zeroEnd - at, sizeof zeros);
                sink.Styles(static_cast<std::size_t>(at), zeros, static_cast<std::size_t>(n));
                at += n;
            }
            range.end = static_cast<std::size_t>(zeroEnd);
        }
        // Set only when a NUL ended the scan; after a meeting or a pause the old end, shifted by
        // the edits, still stands.
        scanEnd_ = stop;
        paused_ = false;
        zeroOwed_ = false;
    }
    checkpoints_ = std::move(points);
    whole_ = false;
    dirtyBegin_ = 1;
    dirtyEnd_ = 0;
    // Met where an earlier scan paused, short of limit: go on from there.
    if (paused_ && StyledUpTo() < limit) {
        const Range more = Update(converter, text, size, sink, limit);
        range.end = std::max(range.end, more.end);
    }
    return range;
}

} // namespace vorn
