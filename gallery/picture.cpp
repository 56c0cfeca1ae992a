#include "gallery/picture.h"

#include "gallery/exif.h"
#include "gallery/jpeg_io.h"
#include "platform/errors.h"
#include "platform/io.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pixo {

Bitmap::Bitmap(int w, int h, Rgb fill) : width(w), height(h)
{
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
    // A grey fill (white, as thumbnails have it) is one byte throughout.
    if (fill.r == fill.g && fill.g == fill.b) {
        pixels.assign(size, fill.r);
        return;
    }
    pixels.resize(size);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
    }
}

Rgb Bitmap::at(int x, int y) const
{
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

std::string jpegError(const std::string& path, const std::string& message)
{
    return "JPEG error in " + path + ": " + message;
}

namespace {

// For each target pixel i in [from, to) of an axis dst pixels long, the run of
// source pixels (of an axis src long) it covers, and the share of each.
struct Taps {
    std::vector<int> first, count, offset;
    std::vector<float> weight;
    int maxCount = 0;
};

Taps areaTaps(int from, int to, int dst, int src)
{
    Taps t;
    const double scale = static_cast<double>(src) / dst;
    const std::size_t n = static_cast<std::size_t>(to - from);
    t.first.reserve(n);
    t.count.reserve(n);
    t.offset.reserve(n);
    for (int i = from; i < to; ++i) {
        const double a = i * scale;
        const double b = (i + 1) * scale;
        const int j1 = std::min(src, static_cast<int>(std::ceil(b)));
        const int j0 = std::min(j1 - 1, static_cast<int>(std::floor(a)));
        double sum = 0;
        const std::size_t at = t.weight.size();
        for (int j = j0; j < j1; ++j) {
            const double w = std::max(0.0, std::min(b, j + 1.0) - std::max(a, static_cast<double>(j)));
            t.weight.push_back(static_cast<float>(w));
            sum += w;
        }
        if (sum <= 0) { // only by rounding at the far edge: take the last pixel whole
            t.weight.back() = 1;
            sum = 1;
        }
        for (std::size_t k = at; k < t.weight.size(); ++k)
            t.weight[k] = static_cast<float>(t.weight[k] / sum);
        t.first.push_back(j0);
        t.count.push_back(j1 - j0);
        t.offset.push_back(static_cast<int>(at));
        t.maxCount = std::max(t.maxCount, j1 - j0);
    }
    return t;
}

struct Point {
    int x, y;
};

// Upright (u, v) of a w x h upright picture to stored (p, q), by EXIF orientation.
Point toStored(int o, int u, int v, int w, int h)
{
    switch (o) {
    case 2: return {w - 1 - u, v};
    case 3: return {w - 1 - u, h - 1 - v};
    case 4: return {u, h - 1 - v};
    case 5: return {v, u};
    case 6: return {v, w - 1 - u};
    case 7: return {h - 1 - v, w - 1 - u};
    case 8: return {h - 1 - v, u};
    default: return {u, v};
    }
}

Point toUpright(int o, int p, int q, int w, int h)
{
    switch (o) {
    case 2: return {w - 1 - p, q};
    case 3: return {w - 1 - p, h - 1 - q};
    case 4: return {p, h - 1 - q};
    case 5: return {q, p};
    case 6: return {w - 1 - q, p};
    case 7: return {w - 1 - q, h - 1 - p};
    case 8: return {q, h - 1 - p};
    default: return {p, q};
    }
}

// The byte nearest to v, halves away from zero, within 0..255: the same as
// clamp(lround(v), 0, 255). x - i is exact for x in [0, 256).
inline std::uint8_t toByte(float v)
{
    const float x = std::min(std::max(v, 0.0f), 255.0f);
    const int i = static_cast<int>(x);
    return static_cast<std::uint8_t>(i + (x - static_cast<float>(i) >= 0.5f ? 1 : 0));
}

// toByte over n values, 16 at a time where SSE2 is there.
void toBytes(const float* v, std::uint8_t* out, std::size_t n)
{
    std::size_t e = 0;
#ifdef __SSE2__
    const __m128 lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    const __m128i one = _mm_set1_epi32(1);
    auto four = [&](const float* p) {
        const __m128 x = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), lo), hi);
        const __m128i i = _mm_cvttps_epi32(x);
        const __m128 up = _mm_cmpge_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(i)), half);
        return _mm_add_epi32(i, _mm_and_si128(_mm_castps_si128(up), one));
    };
    for (; e + 16 <= n; e += 16) {
        const __m128i a = _mm_packs_epi32(four(v + e), four(v + e + 4));
        const __m128i b = _mm_packs_epi32(four(v + e + 8), four(v + e + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + e), _mm_packus_epi16(a, b));
    }
#endif
    for (; e < n; ++e)
        out[e] = toByte(v[e]);
}

// Two passes per decoded row: across into a ring of partial rows, then down
// into a finished target row as soon as its last source row has arrived.
// Sums run in tap order, one channel at a time: the same float operations
// whatever the loops look like, so the bytes never change.
struct Renderer {
    int pa, pb, qa, qb; // window in stored drawn coordinates
    Taps across, down;
    int ringRows = 1;
    std::vector<float> ring;
    std::vector<float> sum;            // one finished row, before rounding
    std::vector<const float*> sources; // its ring rows, in tap order
    std::size_t nextRow = 0;           // next row of the window to finish
    Bitmap* target;
    int x0, y0, dw, dh, orientation;

    int windowWidth() const { return pb - pa; }

    // The taps across, as many for every column of the window: runs that
    // are shorter get taps of weight 0 (moved left at the right edge).
    // Adding 0 to a sum of terms that are never negative leaves it exactly as
    // it is, and a fixed count makes a loop the compiler can unroll.
    int tapsAcross = 1;
    std::vector<int> startAcross;    // first source column of each window column
    std::vector<float> weightAcross; // tapsAcross per window column

    void padAcross(int srcW)
    {
        const int n = std::max(1, across.maxCount);
        const std::size_t ww = across.first.size();
        tapsAcross = n;
        startAcross.resize(ww);
        weightAcross.assign(ww * static_cast<std::size_t>(n), 0.0f);
        for (std::size_t i = 0; i < ww; ++i) {
            const int start = std::max(0, std::min(across.first[i], srcW - n));
            startAcross[i] = start;
            for (int t = 0; t < across.count[i]; ++t)
                weightAcross[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(across.first[i] - start + t)] =
                    across.weight[static_cast<std::size_t>(across.offset[i] + t)];
        }
    }

    template <int N>
    void acrossRow(const unsigned char* rgb, float* slot, int n)
    {
        if constexpr (N > 0)
            n = N;
        const int ww = windowWidth();
        const int* start = startAcross.data();
        const float* w = weightAcross.data();
        for (int i = 0; i < ww; ++i, slot += 3, w += n) {
            const unsigned char* s = rgb + static_cast<std::size_t>(start[i]) * 3;
            float r = 0, g = 0, b = 0;
            for (int t = 0; t < n; ++t, s += 3) {
                r += w[t] * s[0];
                g += w[t] * s[1];
                b += w[t] * s[2];
            }
            slot[0] = r;
            slot[1] = g;
            slot[2] = b;
        }
    }

    void row(const unsigned char* rgb, int y)
    {
        if (down.first.empty() || y < down.first.front())
            return;
        float* slot = &ring[static_cast<std::size_t>(y % ringRows) * static_cast<std::size_t>(windowWidth()) * 3];
        switch (tapsAcross) {
        case 1: acrossRow<1>(rgb, slot, 1); break;
        case 2: acrossRow<2>(rgb, slot, 2); break;
        case 3: acrossRow<3>(rgb, slot, 3); break;
        default: acrossRow<0>(rgb, slot, tapsAcross); break;
        }
        while (nextRow < down.first.size() && down.first[nextRow] + down.count[nextRow] - 1 <= y)
            finish(nextRow++);
    }

    void finish(std::size_t i)
    {
        const int ww = windowWidth();
        const std::size_t stride = static_cast<std::size_t>(ww) * 3;
        const float* w = &down.weight[static_cast<std::size_t>(down.offset[i])];
        const int n = down.count[i];
        sources.resize(static_cast<std::size_t>(n));
        for (int t = 0; t < n; ++t)
            sources[static_cast<std::size_t>(t)] =
                &ring[static_cast<std::size_t>((down.first[i] + t) % ringRows) * stride];
        sum.resize(stride);
        float* acc = sum.data();
        // 0 + x is x: the first tap starts the sum.
        {
            const float w0 = w[0];
            const float* s = sources[0];
            for (std::size_t e = 0; e < stride; ++e)
                acc[e] = w0 * s[e];
        }
        for (int t = 1; t < n; ++t) {
            const float wt = w[t];
            const float* s = sources[static_cast<std::size_t>(t)];
            for (std::size_t e = 0; e < stride; ++e)
                acc[e] += wt * s[e];
        }

        const int q = qa + static_cast<int>(i);
        std::uint8_t* pixels = target->pixels.data();
        const std::size_t targetWidth = static_cast<std::size_t>(target->width);
        if (orientation < 2 || orientation > 8) {
            // Upright as stored: the row lands in one run of the target.
            std::uint8_t* out =
                pixels + ((static_cast<std::size_t>(y0 + q) * targetWidth) + static_cast<std::size_t>(x0 + pa)) * 3;
            toBytes(acc, out, stride);
            return;
        }
        for (int j = 0; j < ww; ++j) {
            const Point up = toUpright(orientation, pa + j, q, dw, dh);
            std::uint8_t* out =
                pixels + (static_cast<std::size_t>(y0 + up.y) * targetWidth + static_cast<std::size_t>(x0 + up.x)) * 3;
            const float* a = acc + 3 * static_cast<std::size_t>(j);
            out[0] = toByte(a[0]);
            out[1] = toByte(a[1]);
            out[2] = toByte(a[2]);
        }
    }
};

void onRow(void* ctx, const unsigned char* rgb, int y)
{
    static_cast<Renderer*>(ctx)->row(rgb, y);
}

vg_decoder* newDecoder(const Limits& limits)
{
    vg_decoder* d = vg_decoder_create(limits.maxDecodeBytes, limits.maxScans);
    if (!d)
        throw std::bad_alloc();
    return d;
}

} // namespace

Picture::Picture(std::FILE* file, std::string name, Limits limits)
    : decoder_(newDecoder(limits)), name_(std::move(name))
{
    if (vg_read_header_file(decoder_.get(), file) != 0)
        fail();
    readHeader();
}

Picture::Picture(const unsigned char* data, std::size_t size, std::string name, Limits limits)
    : decoder_(newDecoder(limits)), name_(std::move(name))
{
    if (vg_read_header_mem(decoder_.get(), data, size) != 0)
        fail();
    readHeader();
}

void Picture::Free::operator()(vg_decoder* d) const
{
    vg_decoder_destroy(d);
}

void Picture::fail() const
{
    throw vorn::Error(jpegError(name_, vg_decoder_message(decoder_.get())));
}

void Picture::readHeader()
{
    std::size_t size = 0;
    const unsigned char* exif = vg_exif(decoder_.get(), &size);
    orientation_ = exifOrientation(exif, size);
}

void Picture::setQuickDecoding(bool on)
{
    vg_allow_quick(decoder_.get(), on ? 1 : 0);
}

bool Picture::drawnQuickly() const
{
    return vg_read_quickly(decoder_.get()) != 0;
}

int Picture::width() const
{
    return orientation_ >= 5 ? vg_height(decoder_.get()) : vg_width(decoder_.get());
}

int Picture::height() const
{
    return orientation_ >= 5 ? vg_width(decoder_.get()) : vg_height(decoder_.get());
}

void Picture::draw(Bitmap& target, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // The visible part of the drawn rectangle, in its own upright coordinates.
    const int ua = std::max(0, -x), ub = std::min(w, target.width - x);
    const int va = std::max(0, -y), vb = std::min(h, target.height - y);
    if (ua >= ub || va >= vb)
        return;
    const bool sideways = orientation_ >= 5;
    const int sw = sideways ? h : w, sh = sideways ? w : h;
    const Point c1 = toStored(orientation_, ua, va, w, h);
    const Point c2 = toStored(orientation_, ub - 1, vb - 1, w, h);

    int srcW = 0, srcH = 0;
    if (vg_start(decoder_.get(), sw, sh, &srcW, &srcH) != 0)
        fail();

    Renderer r;
    r.pa = std::min(c1.x, c2.x);
    r.pb = std::max(c1.x, c2.x) + 1;
    r.qa = std::min(c1.y, c2.y);
    r.qb = std::max(c1.y, c2.y) + 1;
    r.across = areaTaps(r.pa, r.pb, sw, srcW);
    r.padAcross(srcW);
    r.down = areaTaps(r.qa, r.qb, sh, srcH);
    r.ringRows = std::max(1, r.down.maxCount);
    r.ring.assign(static_cast<std::size_t>(r.ringRows) * static_cast<std::size_t>(r.pb - r.pa) * 3, 0.0f);
    r.target = &target;
    r.x0 = x;
    r.y0 = y;
    r.dw = w;
    r.dh = h;
    r.orientation = orientation_;
    const int rows = r.down.first.back() + r.down.count.back();
    int status;
    while ((status = vg_read_rows(decoder_.get(), rows, onRow, &r)) == 1) {
        // The same rows again, from the library's own decoder: each one
        // is made anew, and so is every pixel drawn from them.
        int againW = 0, againH = 0;
        if (vg_read_again(decoder_.get()) != 0 || vg_start(decoder_.get(), sw, sh, &againW, &againH) != 0)
            fail();
        r.nextRow = 0;
    }
    if (status != 0)
        fail();
}

namespace {

vorn::UniqueFile openFile(const std::string& path)
{
    vorn::UniqueFile f(std::fopen(path.c_str(), "rbe"));
    if (!f)
        vorn::raise(vorn::kCannotOpenFile, path);
    return f;
}

} // namespace

Bitmap drawStretched(const std::string& path, int w, int h)
{
    const vorn::UniqueFile file = openFile(path);
    Picture picture(file.get(), path);
    Bitmap bitmap(w, h, Rgb{255, 255, 255});
    picture.draw(bitmap, 0, 0, w, h);
    return bitmap;
}

void checkPicture(const std::string& path)
{
    const vorn::UniqueFile file = openFile(path);
    Picture picture(file.get(), path);
}

std::vector<std::uint8_t> encodeJpeg(const Bitmap& bitmap, int quality, const std::string& name)
{
    unsigned char* out = nullptr;
    std::size_t size = 0;
    char message[300];
    if (vg_encode_rgb(bitmap.pixels.data(), bitmap.width, bitmap.height, quality, &out, &size, message, sizeof message) != 0)
        throw vorn::Error(jpegError(name, message));
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

} // namespace pixo
