#pragma once
// The I/O kit: an owned descriptor, reading and writing everything, and the
// one atomic file writer that every save, thumbnail, copy and update uses.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vorn {

// A file descriptor, closed when its owner goes away.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept
    {
        if (this != &o)
            reset(o.release());
        return *this;
    }
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) noexcept;
    // Closes now; false when the close fails (a late write error shows here).
    bool close() noexcept;

private:
    int fd_ = -1;
};

// A stdio stream, for the libraries that read through one.
struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Hands what fd holds to sink piece by piece up to its end, going on after
// interruptions. False on a read error, or as soon as sink returns false.
bool readChunks(int fd, const std::function<bool(std::string_view)>& sink);
// Appends everything fd holds to out; false on a read error.
bool readAll(int fd, std::string& out);
// Reads from fd into buffer until it holds size bytes or the end is reached,
// going on after short reads and interruptions: how many bytes it read, or
// -1 on a read error.
std::ptrdiff_t readInto(int fd, char* buffer, std::size_t size);
// Writes all of bytes to fd, going on after short writes and interruptions;
// false on an error, and when the system accepts nothing (a write of 0).
bool writeAll(int fd, std::string_view bytes);

// A new file written beside its target and put in place in one step, so a
// reader sees the old file or the whole new one, never part of it.
//
// Where the file system allows, the file has no name while it is written
// (O_TMPFILE): a process killed part-way leaves nothing behind. It is linked
// under a temporary name only just before the rename. Elsewhere it is named
// from the start: "<prefix><pid>-<8 letters or digits>", and locked while it
// is in use. Starting a file removes the stale ones of its prefix in that
// folder, whose writer is gone: the process named is not alive here and
// nobody holds the lock. The temporary is always in the folder given to
// create, so the rename stays within one file system.
//
// Every step returns false on failure with errno set; what went wrong is for
// the caller to word. A file never put in place is removed.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(AtomicFile&& o) noexcept;
    AtomicFile& operator=(AtomicFile&& o) noexcept;
    ~AtomicFile() { discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the file in the folder open as dir, which the caller keeps open
    // until the file is put in place or discarded, or in the folder named
    // ("" is the current folder). Only its owner can read it until finish
    // gives it its mode.
    bool create(int dir, std::string prefix);
    bool create(const std::string& folder, std::string prefix);

    int fd() const noexcept { return fd_.get(); }
    // The folder the temporary lives in.
    int folder() const noexcept { return dir_; }
    bool write(std::string_view bytes) { return writeAll(fd_.get(), bytes); }

    // Gives the file its mode and flushes it to the disk. A named temporary
    // is closed here; an unnamed one stays open until it is put in place.
    bool finish(mode_t mode);
    // Closes a finished file before it is put in place, naming it first if
    // it has no name: for callers that stage more files than they may keep
    // open.
    bool park();
    // Renames the finished file over name in the folder open as to.
    bool commit(int to, const std::string& name);
    bool commit(const std::string& name) { return commit(dir_, name); }
    // Puts the finished file in place as name in its own folder only if
    // nothing has that name; an existing file stays as it is. True when the
    // name exists afterwards.
    bool commitUnlessExists(const std::string& name);
    // Flushes the folder to the disk, so that a rename into it survives a
    // power cut. Failures are ignored: some file systems cannot do it.
    static void syncFolder(int dir) noexcept;

    // Removes the file unless it was put in place.
    void discard() noexcept;

private:
    bool nameTemporary();

    UniqueFd ownDir_; // the folder, when opened by name
    int dir_ = -1;
    UniqueFd fd_;
    std::string prefix_;
    std::string name_; // the temporary's name, once it has one
    bool finished_ = false;
};

// Whether AtomicFile may use unnamed files; tests switch them off to
// exercise the named ones.
void allowUnnamedTemporaries(bool allow);

} // namespace vorn
