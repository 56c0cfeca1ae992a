/*
 * Checks UTF-8 and converts between it and Windows-1252. One strict decoder serves both the
 * whole-text check and the conversion back, so they agree on what is valid. The block-wise check
 * holds back a sequence cut off at the end of a block and finishes it with the next one. The pane
 * functions choose between a plain copy and a conversion, and the copy is not checked.
 */
#include "platform/encoding.h"

#include <algorithm>

#include "platform/errors.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// Code points of 0x80-0x9F; the undefined five keep their own value.
constexpr std::array<std::uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint32_t codePointOf(unsigned char b)
{
    // Outside 0x80-0x9F a byte's value is its code point, as in Latin-1.
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
}

int byteOf(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // U+0080 is not in the table and ends as -1, while U+0081 is found and gives byte 0x81 back.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

// Three bytes are enough here, because the code points come from single Windows-1252 bytes: 0x80
// is U+20AC and gives E2 82 AC. A code point above 0xFFFF would need a fourth.
void putUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the valid sequence at s[i], or 0.
std::size_t sequenceAt(std::string_view s, std::size_t i, std::uint32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n;
    std::uint32_t min;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, min = 0x80, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, min = 0x800, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, min = 0x10000, cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes without a bounds check.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses what the bit pattern alone lets through: E0 80 80 decodes to 0, below the minimum
    // 0x800, and ED A0 80 decodes to the surrogate U+D800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // ASCII runs are the common case: eight bytes a step.
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            // Copied because the data may not be aligned for a 64-bit read.
            std::memcpy(&w, bytes.data() + i, 8);
            if (w & 0x8080808080808080u)
                break;
        }
        // Steps over the ASCII left before the first high byte of the group, or over a tail
        // shorter than eight bytes.
        while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80)
            ++i;
        if (i == n)
            break;
        std::uint32_t cp;
        const std::size_t len = sequenceAt(bytes, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

namespace {

// The length of the sequence a lead byte begins; 0 for any other byte.
std::size_t sequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::size_t cutTail(std::string_view s)
{
    // Looks back at most three bytes, as an unfinished sequence cannot be longer. For a block
    // ending in E2 82, the second step finds E2, which begins three bytes, so 2 is returned; for
    // E2 82 AC it is 0.
    for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
        const auto b = static_cast<unsigned char>(s[s.size() - k]);
        if ((b & 0xC0) == 0x80)
            continue;
        return sequenceLength(b) > k ? k : 0;
    }
    return 0;
}

std::size_t characterCount(std::string_view s)
{
    std::size_t following = 0, i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // Top bit set and the next clear: 10xxxxxx, summed in the top byte.
        const std::uint64_t marks = (w & ~(w << 1)) & 0x8080808080808080u;
        // Each marked byte becomes 1 and the product adds all eight; the sum is at most 8, so it
        // cannot overflow its byte.
        following += static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101u) >> 56);
    }
    for (; i < s.size(); ++i)
        following += (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    // Every byte but a following one counts as a character, so the result is exact only for valid
    // UTF-8.
    return s.size() - following;
}

void Utf8Check::feed(std::string_view block)
{
    if (!valid_ || block.empty())
        return;
    if (!carry_.empty()) {
        const std::size_t need = sequenceLength(static_cast<unsigned char>(carry_[0]));
        // The held bytes begin with a lead byte and are fewer than it calls for, so this
        // difference is at least 1. With E2 held and a block of just 82, one byte is taken and the
        // wait goes on.
        const std::size_t take = std::min(need - carry_.size(), block.size());
        carry_.append(block.substr(0, take));
        block.remove_prefix(take);
        if (carry_.size() < need)
            return;
        valid_ = isValidUtf8(carry_);
        carry_.clear();
        if (!valid_)
            return;
    }
    // The cut-off end is held back rather than judged, since the next block may complete it.
    const std::size_t tail = cutTail(block);
    valid_ = isValidUtf8(block.substr(0, block.size() - tail));
    carry_.assign(block.substr(block.size() - tail));
}

const char* encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            putUtf8(out, codePointOf(b));
    }
    return out;
}

std::string utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp;
        std::size_t len = sequenceAt(utf8, i, cp);
        // A malformed byte and a character without a Windows-1252 byte both give -1 and end in the
        // error below, so nothing is replaced silently and no partial text is returned.
        int b = len ? byteOf(cp) : -1;
        if (b < 0) {
            char what[64];
            if (len)
                std::snprintf(what, sizeof what, "U+%04X \"%.*s\"", static_cast<unsigned>(cp),
                              static_cast<int>(len), utf8.data() + i);
            else
                std::snprintf(what, sizeof what, "byte 0x%02X",
                              static_cast<unsigned>(static_cast<unsigned char>(utf8[i])));
            throw Error("The character " + std::string(what) + " in line " + std::to_string(line) +
                        " cannot be saved in the document's encoding, Windows-1252");
        }
        if (cp == '\n')
            ++line;
        out += static_cast<char>(b);
        i += len;
    }
    return out;
}

std::string toPane(std::string_view fileBytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? std::string(fileBytes) : windows1252ToUtf8(fileBytes);
}

std::string fromPane(std::string_view paneBytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? std::string(paneBytes) : utf8ToWindows1252(paneBytes);
}

} // namespace vorn
