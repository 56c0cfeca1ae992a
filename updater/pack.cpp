/*
 * Builds a program file with a one-entry ZIP archive behind it in memory, then writes it out.
 * packFiles reads both inputs and passes their bytes to packBytes, which compresses the content
 * and appends local header, data, central directory and end record in that order. The length of
 * the growing string serves as the file offset, so each offset has to be taken right before its
 * record is appended.
 */
#include "updater/pack.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <zlib.h>

#include <ctime>
#include <sys/stat.h>

namespace vorn::updater {

namespace {

void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

// Low half first, so 0x04034b50 goes out as the bytes 50 4b 03 04. Bits above 32 are dropped,
// which is why packBytes checks the sizes beforehand.
void put32(std::string& out, std::uint64_t v)
{
    put16(out, static_cast<unsigned>(v & 0xffff));
    put16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

// One deflate call is enough because the buffer has the size deflateBound gives for this input.
// Negative window bits produce a bare deflate stream, without the zlib header and trailer, as a
// ZIP entry needs it.
std::string deflateRaw(std::string_view data)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("Cannot start compressing");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw Error("Cannot compress the program");
    return out;
}

} // namespace

std::string packBytes(std::string_view stub, std::string_view entryName, std::string_view content, unsigned mode)
{
    // No ZIP64 here: every size and offset has to fit in 32 bits.
    if (content.size() >= 0xffffffffu || stub.size() + 2 * content.size() + 1024 >= 0xffffffffu)
        throw Error("The program is too large to pack");
    const std::string packed = deflateRaw(content);
    const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()),
                           static_cast<uInt>(content.size()));
    // A fixed time stamp keeps the packaged file the same for the same build.
    const unsigned dosTime = 0, dosDate = (1 << 5) | 1; // 1980-01-01 00:00

    std::string out(stub);
    const std::uint64_t local = out.size();
    put32(out, 0x04034b50);
    put16(out, 20);       // version needed: deflate
    put16(out, 0);        // flags
    put16(out, 8);        // deflated
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, packed.size());
    put32(out, content.size());
    put16(out, static_cast<unsigned>(entryName.size()));
    put16(out, 0);
    out += entryName;
    out += packed;

    const std::uint64_t central = out.size();
    put32(out, 0x02014b50);
    put16(out, (3u << 8) | 20); // made by Unix, so the mode below counts
    put16(out, 20);
    put16(out, 0);
    put16(out, 8);
    put16(out, dosTime);
    put16(out, dosDate);
    put32(out, crc);
    put32(out, packed.size());
    put32(out, content.size());
    put16(out, static_cast<unsigned>(entryName.size()));
    put16(out, 0); // extra
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    // The upper 16 bits hold the Unix mode: 0755 becomes 0100755 octal, 0x81ed, stored as
    // 0x81ed0000.
    put32(out, (static_cast<std::uint64_t>(S_IFREG | (mode & 0777)) << 16));
    put32(out, local); // from the start of the whole file
    out += entryName;

    // Taken before the end record begins, so it counts just the central header: 46 fixed bytes
    // plus the name.
    const std::uint64_t centralSize = out.size() - central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    put32(out, centralSize);
    put32(out, central);
    put16(out, 0);
    return out;
}

void packFiles(const std::string& stub, const std::string& program, std::string_view entryName,
               const std::string& output)
{
    // Both inputs are looked up before any writing, so a missing one leaves an existing output
    // alone. The program's permission bits go into the entry, the stub's onto the output.
    struct stat stubStat {}, progStat {};
    if (::stat(stub.c_str(), &stubStat) != 0)
        raise(kCannotOpenFile, stub);
    if (::stat(program.c_str(), &progStat) != 0)
        raise(kCannotOpenFile, program);
    writeFile(output, packBytes(readFile(stub), entryName, readFile(program), progStat.st_mode & 0777));
    if (::chmod(output.c_str(), stubStat.st_mode & 0777) != 0)
        raise(kCannotCreateFile, output);
}

} // namespace vorn::updater
