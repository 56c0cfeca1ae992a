#pragma once
// The orientation tag of an EXIF block, so that pictures from cameras that
// store them sideways are drawn upright, as browsers show them.
#include <cstddef>

namespace pixo {

// data: an APP1 payload starting with "Exif\0\0". Gives 1 to 8, or 1 when the
// block holds no valid orientation.
int exifOrientation(const unsigned char* data, std::size_t size);

} // namespace pixo
