#pragma once
// Reading the ZIP archive appended to a program file. Every check that needs
// no inflating is made when the directory is read, so a caller can refuse the
// whole archive before it writes anything.
#include "platform/io.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::updater {

// Random access to the bytes of the whole program file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills buf with n bytes at offset; the caller keeps inside size().
    virtual void read(std::uint64_t offset, void* buf, std::size_t n) const = 0;
};

// A file opened for reading. Fails with "Cannot open file %s".
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t offset, void* buf, std::size_t n) const override;

private:
    std::string path_;
    UniqueFd fd_;
    std::uint64_t size_ = 0;
};

// Bytes in memory (not owned).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t offset, void* buf, std::size_t n) const override;

private:
    std::string_view bytes_;
};

struct Limits {
    // Sum of the entries' sizes; inflating never produces more than the
    // directory declares, so this bounds what an archive can write.
    std::uint64_t maxTotalSize = std::uint64_t{1} << 30;
    std::size_t maxEntries = 4096;
};

struct Entry {
    std::string name;         // as stored; checked to be a plain relative path
    bool isFolder = false;    // name ends with '/'
    std::uint16_t method = 0; // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0; // absolute, in the program file
    unsigned mode = 0;            // permission bits to give the file (0 = none recorded)
};

struct Directory {
    std::uint64_t archiveStart = 0; // where the appended archive begins
    // Added to every offset the archive records: 0 when its offsets count from
    // the start of the whole file, the archive's start when they count from
    // the archive itself (an archive appended without adjusting them).
    std::uint64_t offsetShift = 0;
    std::vector<Entry> entries;
};

// Reads and checks the directory of the archive at the end of src. label names
// the file in error texts. Fails with vorn::Error naming the entry and the
// fault: no archive, damaged or truncated archive, unsafe or duplicate names,
// links and other special files, encryption, unknown methods, sizes over limits.
Directory readDirectory(const ByteSource& src, std::string_view label, const Limits& limits = {});

// Inflates one entry, handing its bytes to sink in pieces. Stops as soon as
// the data would exceed the entry's declared size; checks size and CRC-32 at
// the end. Fails with vorn::Error naming the entry.
using Sink = std::function<void(const char* data, std::size_t n)>;
void inflateEntry(const ByteSource& src, std::string_view label, const Entry& entry, const Sink& sink);

// The name as it may be shown in a message: unprintable bytes as \xNN.
std::string printableName(std::string_view name);

} // namespace vorn::updater
