/*
 * Finds the orientation tag in the first directory of the TIFF data inside an EXIF block. Reader's
 * u16 and u32 do not check bounds, so a has() call must cover the bytes before each read.
 * Malformed data gives 1, as a missing tag does.
 */
#include "gallery/exif.h"

#include <cstdint>
#include <cstring>

namespace pixo {

namespace {

struct Reader {
    const unsigned char* p;
    std::size_t size;
    bool little;

    // Written without at + n, which could wrap for a huge offset. With size 20, at 15 and n 12, 12
    // <= 5 fails.
    bool has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    std::uint16_t u16(std::size_t at) const
    {
        return little ? static_cast<std::uint16_t>(p[at] | p[at + 1] << 8)
                      : static_cast<std::uint16_t>(p[at] << 8 | p[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        // Widened first: shifting a promoted byte of 128 or more by 24 would overflow int.
        const std::uint32_t b0 = p[at], b1 = p[at + 1], b2 = p[at + 2], b3 = p[at + 3];
        return little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
    }
};

} // namespace

int exifOrientation(const unsigned char* data, std::size_t size)
{
    if (!data || size < 6 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    // Offsets below count from the TIFF header that follows the six bytes.
    Reader r{data + 6, size - 6, false};
    if (!r.has(0, 8))
        return 1;
    if (r.p[0] == 'I' && r.p[1] == 'I')
        r.little = true;
    else if (!(r.p[0] == 'M' && r.p[1] == 'M'))
        return 1;
    if (r.u16(2) != 42)
        return 1;
    const std::uint32_t ifd = r.u32(4);
    if (!r.has(ifd, 2))
        return 1;
    const unsigned count = r.u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count: with ifd at 8, the third starts at 8 + 2
        // + 24 = 34.
        const std::size_t entry = ifd + 2 + std::size_t{12} * i;
        if (!r.has(entry, 12))
            return 1;
        if (r.u16(entry) != 0x0112)
            continue;
        // SHORT, one value, stored in the first two bytes of the value field.
        if (r.u16(entry + 2) != 3 || r.u32(entry + 4) != 1)
            return 1;
        const unsigned value = r.u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace pixo
