#include "syntax/splitrtf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace vorn {

namespace {

// Keeps what the writer hands over in one mapping that grows as needed,
// to be written on later. Huge pages, where the kernel gives them, spare a
// fault for every 4 KB of megabytes of fragments.
class TArenaStream final : public TStream {
public:
    explicit TArenaStream(std::size_t expected) { Reserve(expected); }
    ~TArenaStream() override
    {
        if (base_)
            ::munmap(base_, capacity_);
    }
    TArenaStream(const TArenaStream&) = delete;
    TArenaStream& operator=(const TArenaStream&) = delete;

    using TStream::Write;
    void Write(const char* data, std::size_t count) override
    {
        if (capacity_ - size_ < count)
            Reserve(std::max(2 * capacity_, size_ + count));
        std::memcpy(base_ + size_, data, count);
        size_ += count;
    }
    // Writes the bytes from offset on to stream.
    void WriteFrom(std::size_t offset, TStream& stream) const
    {
        if (offset < size_)
            stream.Write(base_ + offset, size_ - offset);
    }

private:
    void Reserve(std::size_t capacity)
    {
        constexpr std::size_t kHugePage = std::size_t(2) << 20;
        capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        void* p = base_ ? ::mremap(base_, capacity_, capacity, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, capacity, MADV_HUGEPAGE);  // only advice: small pages do too
#endif
        base_ = static_cast<char*>(p);
        capacity_ = capacity;
    }

    char* base_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// A line start the second scan reached, and the bytes it had written then.
struct TTakeOver {
    TScanPoint point;
    std::size_t offset;
};

// The second scan's points: every line start for this many bytes (the
// scans mostly agree within a few lines), then one line start in each step.
constexpr std::ptrdiff_t kEveryLine = 64 * 1024;
constexpr std::ptrdiff_t kStep = 32 * 1024;

std::ptrdiff_t lineStartFrom(const char* text, std::ptrdiff_t length, std::ptrdiff_t from)
{
    if (from >= length)
        return PTRDIFF_MAX;
    const void* lf = std::memchr(text + from, '\n', static_cast<std::size_t>(length - from));
    return lf ? static_cast<const char*>(lf) - text + 1 : PTRDIFF_MAX;
}

} // namespace

std::ptrdiff_t writeRtfSplit(TRTFSyntax& first, TRTFSyntax& second, const char* text, std::size_t length,
                             std::size_t split, TStream& stream)
{
    const auto end = static_cast<std::ptrdiff_t>(length);
    TRtfWriter out(stream);
    first.WriteHead(out);
    first.SeekPoint(text, end, first.StartPoint());
    const std::ptrdiff_t start = lineStartFrom(text, end, static_cast<std::ptrdiff_t>(split));
    std::ptrdiff_t at = 0;
    if (start < end) {
        // Most fragments are about twice their text.
        TArenaStream rest(static_cast<std::size_t>(end - start) * 5 / 2);
        std::vector<TTakeOver> points;
        bool failed = false;
        {
            std::jthread worker([&] {
                try {
                    TRtfWriter tail(rest);
                    TScanPoint guess = second.StartPoint();
                    guess.position = start;
                    second.SeekPoint(text, end, guess);
                    std::ptrdiff_t stop = start;
                    for (std::ptrdiff_t q; (q = second.WriteTokensTo(tail, stop)) >= 0;) {
                        if (q == stop)
                            points.push_back({second.NextPoint(), tail.Written()});
                        stop = lineStartFrom(text, end, q < start + kEveryLine ? q : q + kStep);
                    }
                    tail.Flush();
                } catch (const std::exception&) {
                    failed = true;
                }
            });
            at = first.WriteTokensTo(out, start);
        }
        // A second scan that failed (out of memory for its fragments) only
        // leaves the first to scan on alone.
        if (failed)
            points.clear();
        for (const TTakeOver& t : points) {
            if (at < 0)
                break;
            if (at < t.point.position)
                at = first.WriteTokensTo(out, t.point.position);
            if (at == t.point.position && first.NextPoint() == t.point) {
                out.Flush();
                rest.WriteFrom(t.offset, stream);
                first.WriteTail(out);
                out.Flush();
                return at;
            }
        }
    }
    if (at >= 0)
        first.WriteTokensTo(out, PTRDIFF_MAX);
    first.WriteTail(out);
    out.Flush();
    return -1;
}

} // namespace vorn
