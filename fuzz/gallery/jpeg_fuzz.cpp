// Outside bytes through the thumbnail maker's decode path: header, EXIF
// orientation, scaled decode, area resample with clipping, encode. Any input
// either draws or fails with an error; nothing else may happen.
#include "gallery/exif.h"
#include "gallery/picture.h"
#include "platform/errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int o = pixo::exifOrientation(data, size);
    if (o < 1 || o > 8)
        __builtin_trap();
    try {
        pixo::Limits limits;
        limits.maxDecodeBytes = 1'000'000; // keeps each run short under the sanitizers
        pixo::Picture picture(data, size, "input", limits);
        if (picture.width() < 1 || picture.height() < 1)
            __builtin_trap();
        // Target and rectangle vary with the input: clipped on every side at times.
        const int w = 1 + static_cast<int>(size % 37), h = 1 + static_cast<int>(size % 23);
        const int x = static_cast<int>(size % 5) - 2, y = static_cast<int>(size % 3) - 1;
        pixo::Bitmap target(w, h, {255, 255, 255});
        picture.draw(target, x, y, w + static_cast<int>(size % 4), h + 1);
        pixo::encodeJpeg(target, 90, "thumbnail");
    } catch (const vorn::Error&) {
    }
    return 0;
}
