#pragma once
// A small ZIP writer for tests that can write what no honest writer would:
// any name, wrong checksums and sizes, links, offsets counted from anywhere.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ziptest {

struct Item {
    std::string name{};
    std::string data{};
    int method = 8;                       // 0 stored, 8 deflated, or anything
    std::optional<std::uint32_t> crc{};     // default: the data's
    std::optional<std::uint32_t> size{};    // default: the data's size
    std::optional<std::uint32_t> csize{};   // default: the compressed size
    std::optional<std::string> raw{};       // compressed bytes as written (default: from data)
    std::optional<std::string> localName{}; // name in the local header (default: name)
    std::uint32_t external = 0100755u << 16;
    std::uint16_t madeBy = (3 << 8) | 20; // Unix
    std::uint16_t flags = 0;
};

inline void put16(std::string& o, unsigned v)
{
    o += static_cast<char>(v & 0xff);
    o += static_cast<char>((v >> 8) & 0xff);
}

inline void put32(std::string& o, std::uint64_t v)
{
    put16(o, static_cast<unsigned>(v & 0xffff));
    put16(o, static_cast<unsigned>((v >> 16) & 0xffff));
}

inline std::string deflateRaw(const std::string& data)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::uint32_t crcOf(const std::string& data)
{
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// The archive's bytes. base is added to every offset: the length of what the
// archive will be appended to for offsets from the start of the whole file,
// 0 for offsets from the archive's own start.
inline std::string zip(const std::vector<Item>& items, std::uint64_t base)
{
    std::string out, central;
    for (const Item& it : items) {
        const std::string body = it.raw ? *it.raw : it.method == 8 ? deflateRaw(it.data) : it.data;
        const std::uint32_t crc = it.crc.value_or(crcOf(it.data));
        const std::uint32_t size = it.size.value_or(static_cast<std::uint32_t>(it.data.size()));
        const std::uint32_t csize = it.csize.value_or(static_cast<std::uint32_t>(body.size()));
        const std::string localName = it.localName.value_or(it.name);
        const std::uint64_t offset = base + out.size();

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, it.flags);
        put16(out, static_cast<unsigned>(it.method));
        put16(out, 0);
        put16(out, 33);
        put32(out, crc);
        put32(out, csize);
        put32(out, size);
        put16(out, static_cast<unsigned>(localName.size()));
        put16(out, 0);
        out += localName;
        out += body;

        put32(central, 0x02014b50);
        put16(central, it.madeBy);
        put16(central, 20);
        put16(central, it.flags);
        put16(central, static_cast<unsigned>(it.method));
        put16(central, 0);
        put16(central, 33);
        put32(central, crc);
        put32(central, csize);
        put32(central, size);
        put16(central, static_cast<unsigned>(it.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, it.external);
        put32(central, offset);
        central += it.name;
    }
    const std::uint64_t centralAt = base + out.size();
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(items.size()));
    put16(out, static_cast<unsigned>(items.size()));
    put32(out, central.size());
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

} // namespace ziptest
