#pragma once
// One JPEG picture read for drawing: its header is read on construction, its
// pixels only when it is drawn, at the smallest DCT scale that still covers the
// drawn size, and averaged down over the area each target pixel covers.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

typedef struct vg_decoder vg_decoder;

namespace pixo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// 8-bit RGB, rows top to bottom, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, Rgb fill);
    Rgb at(int x, int y) const;
};

struct Limits {
    // Memory of a picture's decode at the scale drawing needs (its scaled
    // width x height x components, and the decoder's whole-image buffers):
    // 200-megapixel photos decode, declared sizes with nothing behind them do not.
    long long maxDecodeBytes = 1LL << 30;
    long long maxThumbPixels = 100'000'000; // of a thumbnail
    int maxScans = 100;                     // of a progressive picture
    bool operator==(const Limits&) const = default;
};

class Picture {
public:
    // Reads the header from an open file (left open) or from memory (kept by
    // the caller while the picture lives). name goes into error texts.
    Picture(std::FILE* file, std::string name, Limits limits = {});
    Picture(const unsigned char* data, std::size_t size, std::string name, Limits limits = {});
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Upright size: width and height swap for an EXIF orientation of 5 to 8.
    int width() const;
    int height() const;
    int orientation() const { return orientation_; }

    // Draws the whole picture upright and stretched into the rectangle
    // (x, y, w, h) of target, right and bottom edges exclusive; only the part
    // inside target is drawn. A picture can be drawn once.
    void draw(Bitmap& target, int x, int y, int w, int h);

    // Off: the JPEG library's own Huffman decoder reads the picture, for
    // comparing it with the quicker one used where it can be.
    void setQuickDecoding(bool on);
    bool drawnQuickly() const;

private:
    struct Free {
        void operator()(vg_decoder* d) const;
    };
    [[noreturn]] void fail() const;
    void readHeader();

    std::unique_ptr<vg_decoder, Free> decoder_;
    std::string name_;
    int orientation_ = 1;
};

// Baseline colour JPEG of the bitmap. name goes into error texts.
std::vector<std::uint8_t> encodeJpeg(const Bitmap& bitmap, int quality, const std::string& name);

// The picture at path drawn upright and stretched to w x h, for a preview.
// Fails with "Cannot open file %s" or the decoder's error.
Bitmap drawStretched(const std::string& path, int w, int h);

// Reads only the picture's header: fails as drawStretched does for a file
// that is no JPEG, costing next to nothing for a valid one.
void checkPicture(const std::string& path);

// The text of a decoder error for the picture at path.
std::string jpegError(const std::string& path, const std::string& message);

} // namespace pixo
