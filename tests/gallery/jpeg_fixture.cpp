/*
 * Makes JPEG pictures in memory with libjpeg and decodes them back to RGB, so that tests can state
 * a picture as a function of x and y and check pixels or brightness afterwards. Encoding takes the
 * pixel function row by row through libjpeg and can put XMP and Exif blocks ahead of the picture
 * data. Decoding turns libjpeg's fatal errors into an error text by a long jump, while encoding
 * keeps the library's standard handler, which ends the process. Two small helpers move whole files
 * to and from strings.
 */
#include "jpeg_fixture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <jpeglib.h>

namespace fixture {

namespace {

// Builds an Exif block of 44 bytes: 6 of signature, 8 of TIFF header, then a directory of 2 + 2 *
// 12 + 4 bytes. Offsets count from the byte-order mark, not from the signature, so the 8 in the
// header points just past the header itself.
std::string exifBlock(int orientation, bool little)
{
    // The length is given because the text holds NULs, at which a plain conversion would stop.
    std::string b("Exif\0\0", 6);
    auto u16 = [&](unsigned v) {
        if (little)
            b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8);
        else
            b += static_cast<char>(v >> 8), b += static_cast<char>(v & 0xFF);
    };
    // The halves swap along with the bytes: 8 becomes 08 00 00 00 in little-endian order and 00 00
    // 00 08 in big-endian.
    auto u32 = [&](unsigned v) {
        if (little)
            u16(v & 0xFFFF), u16(v >> 16);
        else
            u16(v >> 16), u16(v & 0xFFFF);
    };
    b += little ? "II" : "MM";
    u16(42);
    u32(8);
    u16(2); // two entries: an unrelated one first
    // Four bytes, the closing NUL included, just fill the entry's value field, so no offset to
    // outside data is needed.
    u16(0x010F), u16(2), u32(4), b += std::string("Cam", 4);
    // A 16-bit value sits in the first half of the four-byte field in either byte order; the zero
    // after it is padding.
    u16(0x0112), u16(3), u32(1), u16(static_cast<unsigned>(orientation)), u16(0);
    u32(0);
    return b;
}

// pub must stay the first member: libjpeg holds only a pointer to it, and jumpOut casts that
// pointer back to the whole struct.
struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it.
void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

// Plain C style: nothing with a destructor lives across the jump.
int decodeInto(const unsigned char* data, unsigned long size, int* w, int* h, unsigned char** out, char* message)
{
    jpeg_decompress_struct c;
    ErrorJump err;
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOut;
    *out = nullptr;
    // Set before the first libjpeg call that can fail. A picture buffer already allocated is not
    // freed here: *out still points to it, and decodeJpeg frees it.
    if (setjmp(err.jump)) {
        err.pub.format_message(reinterpret_cast<j_common_ptr>(&c), message);
        jpeg_destroy_decompress(&c);
        return -1;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, data, size);
    jpeg_read_header(&c, TRUE);
    // Gray pictures are widened to three channels as well, which the buffer size and the row step
    // of width * 3 count on.
    c.out_color_space = JCS_RGB;
    jpeg_start_decompress(&c);
    *w = static_cast<int>(c.output_width);
    *h = static_cast<int>(c.output_height);
    *out = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(*w) * static_cast<std::size_t>(*h) * 3));
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = *out + static_cast<std::size_t>(c.output_scanline) * static_cast<std::size_t>(*w) * 3;
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return 0;
}

} // namespace

// The order of calls matters: the defaults are chosen from the input colour space and overwrite
// earlier settings, so quality, progression and sampling come after them.
std::string makeJpeg(int width, int height, const std::function<Colour(int, int)>& pixel, const JpegOptions& o)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = o.kind == Kind::Gray ? 1 : o.kind == Kind::AdobeCmyk ? 4 : 3;
    c.in_color_space = o.kind == Kind::Gray ? JCS_GRAYSCALE : o.kind == Kind::AdobeCmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    if (o.progressive)
        jpeg_simple_progression(&c);
    c.restart_in_rows = o.restartRows;
    c.optimize_coding = o.optimize ? TRUE : FALSE;
    // One sample per pixel in each channel keeps colour edges sharp; by default libjpeg halves the
    // chroma of RGB input both ways.
    if (o.fullChroma)
        for (int i = 0; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // Markers may be written only between jpeg_start_compress and the first scanline. XMP and Exif
    // share APP1, so with both present a reader has to look past the first APP1 block to find the
    // orientation.
    if (o.xmpFirst) {
        const std::string xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(xmp.data()),
                          static_cast<unsigned>(xmp.size()));
    }
    // An orientation of 0 means no Exif block at all.
    if (o.orientation) {
        const std::string exif = exifBlock(o.orientation, o.littleEndian);
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(c.input_components));
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < width; ++x) {
            const Colour p = pixel(x, y);
            unsigned char* d = &row[static_cast<std::size_t>(x) * static_cast<std::size_t>(c.input_components)];
            if (o.kind == Kind::Gray) {
                // The weights add up to 1000, so white stays 255; a blue of 200 alone gives 22800
                // / 1000 = 22.
                d[0] = static_cast<unsigned char>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
            } else if (o.kind == Kind::AdobeCmyk) {
                // Adobe's inverted CMYK with no black: stored value = the RGB value.
                d[0] = static_cast<unsigned char>(p.r), d[1] = static_cast<unsigned char>(p.g);
                d[2] = static_cast<unsigned char>(p.b), d[3] = 255;
            } else {
                d[0] = static_cast<unsigned char>(p.r), d[1] = static_cast<unsigned char>(p.g);
                d[2] = static_cast<unsigned char>(p.b);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // buffer and size are final only after jpeg_finish_compress. libjpeg allocated the memory with
    // malloc, and it falls to the caller to free it.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string solidJpeg(int width, int height, Colour c, const JpegOptions& options)
{
    return makeJpeg(width, height, [c](int, int) { return c; }, options);
}

// Rows are packed without padding: in a picture 100 wide, (2, 1) starts at byte (100 + 2) * 3 =
// 306. x and y must lie inside the picture.
Colour Decoded::at(int x, int y) const
{
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Uses the same weights as the gray encoder, so results can be compared with it, apart from JPEG
// loss.
int Decoded::luma(int x, int y) const
{
    const Colour c = at(x, y);
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// Success shows in error, not in the size: width and height may already be set when a later step
// fails, while rgb is filled only on success. Picture data that breaks off early is just a warning
// to libjpeg, so it still counts as decoded.
Decoded decodeJpeg(const std::string& bytes)
{
    Decoded d;
    unsigned char* out = nullptr;
    char message[JMSG_LENGTH_MAX] = {};
    if (bytes.empty()) {
        d.error = "empty";
        return d;
    }
    if (decodeInto(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &d.width, &d.height, &out,
                   message) != 0) {
        d.error = message;
        std::free(out);
        return d;
    }
    d.rgb.assign(out, out + static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 3);
    std::free(out);
    return d;
}

// Replaces an existing file; the folder must already exist.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, which decodeJpeg then reports as "empty".
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fixture
