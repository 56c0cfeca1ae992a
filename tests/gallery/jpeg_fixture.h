#pragma once
// Small JPEG pictures made with libjpeg for the tests, and a decoder that
// does not share code with the program's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct Colour {
    int r = 0, g = 0, b = 0;
};

enum class Kind { Colour, Gray, AdobeCmyk };

struct JpegOptions {
    Kind kind = Kind::Colour;
    bool progressive = false;
    int orientation = 0;       // EXIF orientation tag; 0: no EXIF block
    bool littleEndian = false; // byte order of the EXIF block
    bool xmpFirst = false;     // another APP1 segment before the EXIF block
    int quality = 95;
    int restartRows = 0;       // MCU rows per restart interval; 0: none
    bool fullChroma = false;   // 4:4:4 in place of 4:2:0
    bool optimize = false;     // Huffman tables made for the picture
};

std::string makeJpeg(int width, int height, const std::function<Colour(int x, int y)>& pixel,
                     const JpegOptions& options = {});
std::string solidJpeg(int width, int height, Colour c, const JpegOptions& options = {});

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::string error; // set when the file is no valid JPEG
    Colour at(int x, int y) const;
    int luma(int x, int y) const;
};

Decoded decodeJpeg(const std::string& bytes);

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

} // namespace fixture
