/*
 * Reads a ZIP archive that stands alone or is appended to a program, and turns it into checked
 * entries and then into bytes. readDirectory finds the end record in the file's tail, walks the
 * directory in front of it and compares each entry with its local header. The entries it returns
 * carry absolute data offsets, which inflateEntry uses to stream one entry to a sink in chunks.
 * Both work on a ByteSource, so a file and a block of memory are read alike. Faults are thrown,
 * and the sink may have received bytes by then, so a caller must not use its output until
 * inflateEntry returns.
 */
#include "updater/archive.h"

#include "platform/errors.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::updater {

namespace {

// The signatures are written as u32 returns them: the bytes 50 4b 03 04 in the file give
// 0x04034b50.
constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
// These three sizes cover only the fixed part of each record; names, extra fields and comments
// follow it.
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
// The comment's length is a 16-bit field, so 65535 is the most it can be.
constexpr std::size_t kMaxComment = 0xffff;

constexpr unsigned kHostUnix = 3;
constexpr std::uint32_t kDosFolder = 0x10;
constexpr std::uint32_t kDosReparsePoint = 0x400;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;

std::uint16_t u16(const unsigned char* p)
{
    // Put together byte by byte, so neither the machine's byte order nor the alignment of p
    // matters.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32(const unsigned char* p)
{
    // Each byte is widened before the shift, as a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void archiveFault(std::string_view label, std::string_view what)
{
    throw Error("Update archive " + std::string(label) + ": " + std::string(what));
}

[[noreturn]] void entryFault(std::string_view label, std::string_view name, std::string_view what)
{
    // The name comes from the archive, so it is escaped before it goes into a message.
    throw Error("Update archive " + std::string(label) + ": entry \"" + printableName(name) + "\" " +
                std::string(what));
}

std::string hex32(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(v));
    return buf;
}

// Refuses every name that could place a file anywhere but below the install
// folder, whatever system reads it: absolute, drive-letter, backslash, "..".
void checkName(std::string_view label, std::string_view name, bool isFolder)
{
    // Must come first, since front() below needs at least one character.
    if (name.empty())
        archiveFault(label, "an entry has an empty name");
    if (name.find('\0') != std::string_view::npos)
        entryFault(label, name, "has a NUL byte in its name");
    if (name.front() == '/')
        entryFault(label, name, "has an absolute name");
    if (name.find('\\') != std::string_view::npos)
        entryFault(label, name, "has a backslash in its name");
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        entryFault(label, name, "has a drive letter in its name");
    // Drops the one slash that ends a folder's name: "help/" becomes "help". Otherwise the loop
    // would meet an empty last part and refuse it.
    std::string_view rest = isFolder ? name.substr(0, name.size() - 1) : name;
    for (;;) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // Whole parts are compared, so "help/../x" is refused but "a..b" is an ordinary name.
        if (part == "..")
            entryFault(label, name, "has \"..\" in its name, which leads out of the install folder");
        if (part.empty() || part == ".")
            entryFault(label, name, "has an empty or \".\" part in its name");
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
}

// Every earlier folder of a name ("a/b/c" gives "a" and "a/b").
void addParents(std::string_view path, std::set<std::string, std::less<>>& parents)
{
    for (auto at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1))
        parents.emplace(path.substr(0, at));
}

} // namespace

std::string printableName(std::string_view name)
{
    std::string out;
    for (const char ch : name) {
        // Without the cast, bytes from 0x80 up could be negative and count as control characters.
        // As it is, UTF-8 names pass unchanged and a line feed becomes \x0a.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '"') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

FileSource::FileSource(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat st {};
    // Opening a folder for reading succeeds, so the file type is checked as well. The size is
    // taken once, here.
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode))
        raise(kCannotOpenFile, path);
    size_ = static_cast<std::uint64_t>(st.st_size);
}

void FileSource::read(std::uint64_t offset, void* buf, std::size_t n) const
{
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        // pread leaves the descriptor's position alone and may return less than asked, so the loop
        // goes on until n bytes are there. The method either fills the whole buffer or throws.
        const ssize_t got = ::pread(fd_.get(), p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // The file shrank under us, or the disk failed.
        if (got <= 0)
            raise(kCannotOpenFile, path_);
        p += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
}

void MemorySource::read(std::uint64_t offset, void* buf, std::size_t n) const
{
    // Written as a subtraction because offset + n could wrap around and seem to fit.
    if (offset > bytes_.size() || n > bytes_.size() - offset)
        throw Error("Read outside the archive");
    if (n > 0)
        std::memcpy(buf, bytes_.data() + offset, n);
}

// One bad entry fails the whole archive, so a caller never receives part of a directory.
Directory readDirectory(const ByteSource& src, std::string_view label, const Limits& limits)
{
    const std::uint64_t fileSize = src.size();
    if (fileSize < kEndSize)
        archiveFault(label, "no ZIP archive found at the end of the file");

    // The end record is the last thing in the file, followed only by its comment.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndSize + kMaxComment));
    // The tail is at most 22 + 65535 = 65557 bytes; a shorter file is read whole, from offset 0.
    const std::uint64_t tailStart = fileSize - tailSize;
    std::vector<unsigned char> tail(tailSize);
    src.read(tailStart, tail.data(), tailSize);
    std::size_t endAt = std::string::npos;
    // Searches backwards from the last place a record fits. With a tail of 22 bytes, i starts at 1
    // and the body runs once, with i = 0.
    for (std::size_t i = tailSize - kEndSize + 1; i-- > 0;) {
        // The comment must end exactly at the end of the file: with 5 bytes of comment, i + 22 + 5
        // has to equal tailSize. A signature that merely occurs in other bytes is passed over.
        if (u32(&tail[i]) == kEndSig && i + kEndSize + u16(&tail[i + 20]) == tailSize) {
            endAt = i;
            break;
        }
    }
    if (endAt == std::string::npos)
        archiveFault(label, "no ZIP archive found at the end of the file");
    const unsigned char* end = &tail[endAt];
    const std::uint64_t endPos = tailStart + endAt;

    const std::uint16_t disk = u16(end + 4), cdDisk = u16(end + 6);
    const std::uint16_t diskEntries = u16(end + 8), totalEntries = u16(end + 10);
    const std::uint32_t cdSize = u32(end + 12), cdOffset = u32(end + 16);
    // A field with all bits set says that the real value stands in a ZIP64 record. The locator of
    // that record, 20 bytes long, would lie right before this one.
    if (totalEntries == 0xffff || cdSize == 0xffffffffu || cdOffset == 0xffffffffu ||
        (endAt >= 20 && u32(&tail[endAt - 20]) == kZip64LocatorSig))
        archiveFault(label, "the archive uses ZIP64, which is not supported");
    if (disk != 0 || cdDisk != 0 || diskEntries != totalEntries)
        archiveFault(label, "the archive spans several disks");
    if (totalEntries == 0)
        archiveFault(label, "the archive holds no files");
    if (totalEntries > limits.maxEntries)
        archiveFault(label, "the archive holds " + std::to_string(totalEntries) + " entries, more than " +
                                std::to_string(limits.maxEntries));
    // The first test keeps the subtraction in the second from wrapping. Together they ensure
    // cdStart is not less than cdOffset, on which offsetShift relies.
    if (cdSize > endPos || cdOffset > endPos - cdSize)
        archiveFault(label, "the archive is damaged: its directory lies outside the file");

    // The directory sits right before the end record. Where the archive says
    // it is tells whether its offsets count from the start of the file or
    // from the start of the archive.
    const std::uint64_t cdStart = endPos - cdSize;
    Directory dir;
    // With 50000 bytes of program in front and a directory 600 bytes into the archive, cdStart is
    // 50600. A recorded offset of 600 gives a shift of 50000, and a recorded 50600 gives 0.
    dir.offsetShift = cdStart - cdOffset;

    std::vector<unsigned char> cd(cdSize);
    src.read(cdStart, cd.data(), cd.size());

    // names finds duplicates; files and parents are compared after the loop to find a name used as
    // both.
    std::set<std::string, std::less<>> names, files, parents;
    std::uint64_t total = 0;
    // Starts at the directory and is lowered to the earliest local header, which need not belong
    // to the first entry.
    std::uint64_t archiveStart = cdStart;
    std::size_t at = 0;
    for (unsigned i = 0; i < totalEntries; ++i) {
        // at never passes cd.size(), because the length check below runs before it is advanced, so
        // this subtraction cannot wrap.
        if (cd.size() - at < kCentralSize || u32(&cd[at]) != kCentralSig)
            archiveFault(label, "the archive is damaged: its directory is cut short");
        const unsigned char* h = &cd[at];
        const std::uint16_t madeBy = u16(h + 4);
        const std::uint16_t flags = u16(h + 8);
        const std::size_t nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
        if (cd.size() - at - kCentralSize < nameLen + extraLen + commentLen)
            archiveFault(label, "the archive is damaged: its directory is cut short");

        Entry e;
        e.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLen);
        e.method = u16(h + 10);
        e.crc = u32(h + 16);
        const std::uint32_t csize = u32(h + 20), usize = u32(h + 24);
        const std::uint32_t external = u32(h + 38);
        const std::uint32_t localRel = u32(h + 42);
        at += kCentralSize + nameLen + extraLen + commentLen;

        if (csize == 0xffffffffu || usize == 0xffffffffu || localRel == 0xffffffffu)
            entryFault(label, e.name, "uses ZIP64, which is not supported");
        e.compressedSize = csize;
        e.size = usize;

        e.isFolder = !e.name.empty() && e.name.back() == '/';
        // Unix writers keep the file mode in the upper 16 bits: 0100755 << 16 gives a regular file
        // with mode 0755. For other systems the mode is 0.
        const unsigned unixMode = (madeBy >> 8) == kHostUnix ? (external >> 16) : 0;
        const unsigned type = unixMode & S_IFMT;
        // Other systems mark links with the reparse-point attribute.
        if (type == S_IFLNK || ((madeBy >> 8) != kHostUnix && (external & kDosReparsePoint)))
            entryFault(label, e.name, "is a symbolic link");
        // A folder may be marked by its mode or DOS attribute without a slash in its name. An
        // entry with no type recorded counts as a file.
        if (type == S_IFDIR || (unixMode == 0 && (external & kDosFolder)))
            e.isFolder = true;
        else if (type != 0 && type != S_IFREG)
            entryFault(label, e.name, "is not a regular file or folder");
        // Passes whether a slash is really there, not isFolder: a folder named "help" without one
        // would be checked as "hel".
        checkName(label, e.name, !e.name.empty() && e.name.back() == '/');
        // Keeps only the read, write and execute bits, so 04755 arrives as 0755 without
        // set-user-ID.
        e.mode = unixMode & 0777;

        if (flags & (kFlagEncrypted | kFlagStrongEncryption))
            entryFault(label, e.name, "is encrypted");
        if (e.method != 0 && e.method != 8)
            entryFault(label, e.name, "uses compression method " + std::to_string(e.method) +
                                          ", which is not supported");
        if (e.method == 0 && e.compressedSize != e.size)
            entryFault(label, e.name, "is stored, but its two sizes differ");
        if (e.isFolder && e.size != 0)
            entryFault(label, e.name, "is a folder with content");

        // Without its slash, a folder "help/" clashes with a file "help" and is reported as a
        // duplicate.
        std::string key = e.name;
        if (e.isFolder && key.back() == '/')
            key.pop_back();
        if (!names.insert(key).second)
            entryFault(label, e.name, "appears twice");
        if (!e.isFolder)
            files.insert(key);
        addParents(key, parents);

        total += e.size;
        // Counts declared sizes, before anything is unpacked; inflateEntry later holds each entry
        // to its own. Sizes are below 4 GiB and entries fewer than 65535, so the 64-bit sum cannot
        // overflow.
        if (total > limits.maxTotalSize)
            archiveFault(label, "the archive would unpack to more than " + std::to_string(limits.maxTotalSize) +
                                    " bytes (entry \"" + printableName(e.name) + "\" alone declares " +
                                    std::to_string(e.size) + ")");

        // The entry's data must lie between the archive's start and its directory.
        const std::uint64_t local = dir.offsetShift + localRel;
        // The order matters: the first test keeps the subtraction from wrapping.
        if (local > cdStart || cdStart - local < kLocalSize)
            entryFault(label, e.name, "runs past the end of the archive");
        unsigned char lh[kLocalSize];
        src.read(local, lh, sizeof lh);
        if (u32(lh) != kLocalSig)
            entryFault(label, e.name, "has no local header where the directory says");
        const std::uint64_t localNameLen = u16(lh + 26), localExtraLen = u16(lh + 28);
        if (cdStart - local - kLocalSize < localNameLen + localExtraLen)
            entryFault(label, e.name, "runs past the end of the archive");
        std::string localName(localNameLen, '\0');
        src.read(local + kLocalSize, localName.data(), localName.size());
        // The sizes and checksum in the local header are not compared, since a writer that streams
        // its output leaves zeros there and puts them after the data.
        if (localName != e.name || u16(lh + 8) != e.method)
            entryFault(label, e.name, "has a local header that does not match the directory");
        // Uses the local header's own extra length, which may differ from the one in the
        // directory.
        e.dataOffset = local + kLocalSize + localNameLen + localExtraLen;
        if (cdStart - e.dataOffset < e.compressedSize)
            entryFault(label, e.name, "runs past the end of the archive");
        archiveStart = std::min(archiveStart, local);
        dir.entries.push_back(std::move(e));
    }
    // Bytes left over mean that the entry count and the directory's size disagree.
    if (at != cd.size())
        archiveFault(label, "the archive is damaged: its directory holds more than its entries");
    // Done after the loop because "a" and "a/b" may come in either order.
    for (const auto& f : files)
        if (parents.count(f))
            entryFault(label, f, "is both a file and a folder");
    dir.archiveStart = archiveStart;
    return dir;
}

// Expects an entry from readDirectory, which has checked the method and the data's place.
void inflateEntry(const ByteSource& src, std::string_view label, const Entry& entry, const Sink& sink)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<unsigned char> in(kChunk), out(kChunk);
    std::uint64_t inLeft = entry.compressedSize, inPos = entry.dataOffset, total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);

    // The size is checked before the sink is called, so the sink never receives more than
    // entry.size bytes.
    auto take = [&](const unsigned char* data, std::size_t n) {
        total += n;
        // Never more than one byte past the declared size: enough to know it lied.
        if (total > entry.size)
            entryFault(label, entry.name, "holds more than the " + std::to_string(entry.size) + " bytes it declares");
        crc = crc32(crc, data, static_cast<uInt>(n));
        if (n > 0)
            sink(reinterpret_cast<const char*>(data), n);
    };

    if (entry.method == 0) {
        while (inLeft > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(inLeft, kChunk));
            src.read(inPos, in.data(), n);
            inPos += n;
            inLeft -= n;
            take(in.data(), n);
        }
    } else {
        z_stream zs{};
        // Negative window bits select raw deflate data, as ZIP holds it, without zlib's header and
        // trailer.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            entryFault(label, entry.name, "cannot be inflated (out of memory)");
        // take, the sink and entryFault can all throw, so the guard frees zlib's state on every
        // way out.
        std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
        for (;;) {
            if (zs.avail_in == 0 && inLeft > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(inLeft, kChunk));
                src.read(inPos, in.data(), n);
                inPos += n;
                inLeft -= n;
                zs.next_in = in.data();
                zs.avail_in = static_cast<uInt>(n);
            }
            // Never 0, as take has thrown if total passed the size. For 10 declared bytes it
            // starts at 11, and once 10 have come there is room for one more to betray an excess.
            // An empty entry still gets one byte of room, so inflate can reach the stream's end.
            const std::uint64_t room = entry.size + 1 - total;
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, kChunk));
            const int rc = inflate(&zs, Z_NO_FLUSH);
            take(out.data(), static_cast<std::size_t>(zs.next_out - out.data()));
            if (rc == Z_STREAM_END)
                break;
            // Z_BUF_ERROR only says that no progress was possible. It is final when no input is
            // left; otherwise the loop goes round with new input or room.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0)
                entryFault(label, entry.name, "has compressed data that is cut short");
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                entryFault(label, entry.name,
                           std::string("has damaged compressed data (") + (zs.msg ? zs.msg : "inflate failed") + ")");
        }
    }
    // Only too few bytes can be found here, as take has already refused too many.
    if (total != entry.size)
        entryFault(label, entry.name, "holds " + std::to_string(total) + " bytes, but declares " +
                                          std::to_string(entry.size));
    if (static_cast<std::uint32_t>(crc) != entry.crc)
        entryFault(label, entry.name, "fails its CRC-32 check (declared " + hex32(entry.crc) + ", data gives " +
                                          hex32(static_cast<std::uint32_t>(crc)) + ")");
}

} // namespace vorn::updater
