#pragma once
// The style path of a scan: each token's style byte (the one the style reader
// gives for its RTF fragment) goes straight to a sink, so a colouring pass
// builds no RTF document. A scan can also stop and resume at token
// boundaries: TScanPoint is all a converter needs to go on from one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn {

// A converter's state between two tokens: the next token begins at position.
// Two scans at equal points (positions taken in their own texts) go on
// identically while the bytes from there on are the same.
struct TScanPoint {
    std::ptrdiff_t position = 0;
    std::int32_t extra = 0;  // a converter's own field (HTML's pending entity)
    std::uint8_t state = 0;
    std::uint8_t kind = 0;  // the last token's kind, which some tokens keep
    friend bool operator==(const TScanPoint&, const TScanPoint&) = default;
};

// Receives style bytes in text order: count of them for the bytes from at.
class TStyleSink {
public:
    virtual ~TStyleSink() = default;
    virtual void Styles(std::size_t at, const char* styles, std::size_t count) = 0;
};

// Gathers token runs into blocks for the sink.
class TStyleWriter {
public:
    TStyleWriter(TStyleSink& sink, std::size_t at) : sink_(sink), at_(at), buffer_(new char[kBlock]) {}
    TStyleWriter(const TStyleWriter&) = delete;
    TStyleWriter& operator=(const TStyleWriter&) = delete;
    ~TStyleWriter() { Flush(); }

    void Run(std::uint8_t style, std::size_t count)
    {
        if (count <= kBlock - used_) {
            // Most tokens are a few bytes: stores beat a call to memset.
            // The stores go through char8_t, which may not alias the
            // scanner's fields, so those stay in registers.
            auto* p = reinterpret_cast<char8_t*>(buffer_.get() + used_);
            if (count <= 16) {
                for (std::size_t i = 0; i < count; ++i)
                    p[i] = static_cast<char8_t>(style);
            } else {
                std::memset(p, style, count);
            }
            used_ += count;
            return;
        }
        LongRun(style, count);
    }
    void Flush()
    {
        if (used_ == 0)
            return;
        sink_.Styles(at_, buffer_.get(), used_);
        at_ += used_;
        used_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    void LongRun(std::uint8_t style, std::size_t count)
    {
        while (count > 0) {
            if (used_ == kBlock)
                Flush();
            const std::size_t n = std::min(count, kBlock - used_);
            std::memset(buffer_.get() + used_, style, n);
            used_ += n;
            count -= n;
        }
    }

    TStyleSink& sink_;
    std::size_t at_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;
};

// Told about token boundaries during a scan (see TRTFSyntax::ScanStyles).
class TScanObserver {
public:
    virtual ~TScanObserver() = default;
    // At the first boundary at or after the position asked for: returns the
    // next position to be told at, or a negative number to stop the scan here.
    virtual std::ptrdiff_t At(const TScanPoint& point) = 0;
};

} // namespace vorn
