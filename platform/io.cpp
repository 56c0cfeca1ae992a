/*
 * Wraps the POSIX descriptor calls in loops that get over short transfers and interrupted calls,
 * and builds on them a writer that stages a file in a folder before giving it its final name. The
 * order is create, write, finish, optionally park, then commit or commitUnlessExists; finish sets
 * the flag that the later steps test, and discard returns the object to its empty state. An empty
 * name_ on an open file means it has no directory entry yet, which decides between linking through
 * /proc and working by name.
 */
#include "platform/io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vorn {

namespace {

// A lone switch that guards no other data, so relaxed access is enough.
std::atomic<bool> unnamedAllowed{true};

struct DirCloser {
    void operator()(DIR* d) const noexcept { ::closedir(d); }
};

// Linking an unnamed file into place goes through its /proc entry.
bool canLinkUnnamed()
{
    // Looked up once per process, at the first call; the switch below is read afresh each time.
    static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
    return procfs && unnamedAllowed.load(std::memory_order_relaxed);
}

std::string fdPath(int fd)
{
    // The entry is a symbolic link to the open file, so linkat needs AT_SYMLINK_FOLLOW to link the
    // file and not the entry.
    return "/proc/self/fd/" + std::to_string(fd);
}

// Shared by temporaryName and temporaryWriter: after a change, leftovers with the old length are
// no longer recognised as ours.
constexpr std::size_t kRandomLetters = 8;

std::string temporaryName(const std::string& prefix)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string name = prefix + std::to_string(::getpid()) + "-";
    // The bounds are inclusive and sizeof counts the terminating zero: 62 characters give 63 - 2 =
    // 61 as the last index.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        name += alphabet[pick(gen)];
    return name;
}

// The writer's pid when name is one of our temporaries for prefix.
bool temporaryWriter(std::string_view name, std::string_view prefix, pid_t* pid)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    // At most nine digits keep the number within a 32-bit pid_t. After the prefix, "412-aB3dE6gH"
    // has its dash at 3, and 12 - 3 - 1 = 8 characters follow it.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != kRandomLetters)
        return false;
    long long value = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    for (const char c : name.substr(dash + 1)) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    // Zero must not get through: kill(0, 0) asks about the caller's whole process group, not one
    // process.
    if (value <= 0)
        return false;
    *pid = static_cast<pid_t>(value);
    return true;
}

// Removes the temporaries of prefix left in dir by writers that died. One is
// stale only when its process is gone here and nobody holds its lock, so a
// file a live writer still uses is never taken.
void removeStale(int dir, const std::string& prefix)
{
    // A descriptor of its own, because closedir will close it and dir belongs to the caller.
    const int scan = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0)
        return;
    std::unique_ptr<DIR, DirCloser> d(::fdopendir(scan));
    // fdopendir takes the descriptor over only on success, so here it is still ours to close.
    if (!d) {
        ::close(scan);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d.get())) {
        pid_t pid = 0;
        if (!temporaryWriter(e->d_name, prefix, &pid) || pid == self)
            continue;
        // Signal 0 only probes. ESRCH alone says the process is gone; EPERM, for one, means it
        // runs under another user.
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a FIFO
        // of that name.
        UniqueFd f(::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {}, now {};
        if (!f.valid() || ::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Catches a writer whose pid cannot be seen from here, such as one in another pid
        // namespace.
        if (::flock(f.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file just checked, not one put there meanwhile.
        if (::fstatat(dir, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino)
            ::unlinkat(dir, e->d_name, 0);
    }
}

} // namespace

void UniqueFd::reset(int fd) noexcept
{
    if (fd_ >= 0 && fd_ != fd)
        ::close(fd_);
    fd_ = fd;
}

bool UniqueFd::close() noexcept
{
    // Ownership ends before the close, so the destructor does not close the same number again
    // after a failure. With nothing held the result is true, which lets commit and park run after
    // finish has already closed a named temporary.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

bool readChunks(int fd, const std::function<bool(std::string_view)>& sink)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        // The view points into buf and is overwritten by the next read, so a sink that keeps the
        // bytes must copy them.
        if (!sink(std::string_view(buf, static_cast<std::size_t>(n))))
            return false;
    }
}

bool readAll(int fd, std::string& out)
{
    return readChunks(fd, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
}

std::ptrdiff_t readInto(int fd, char* buffer, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes that came before the error are in buffer, but their count is not reported.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void allowUnnamedTemporaries(bool allow)
{
    unnamedAllowed.store(allow, std::memory_order_relaxed);
}

// Leaves o without folder, descriptor or name, so its destructor has nothing to remove. The name
// is exchanged because a moved-from string has unspecified contents.
AtomicFile::AtomicFile(AtomicFile&& o) noexcept
    : ownDir_(std::move(o.ownDir_)), dir_(std::exchange(o.dir_, -1)), fd_(std::move(o.fd_)), prefix_(std::move(o.prefix_)),
      name_(std::exchange(o.name_, std::string())), finished_(std::exchange(o.finished_, false))
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& o) noexcept
{
    if (this != &o) {
        // Must come first, while dir_ and name_ still lead to the old temporary.
        discard();
        ownDir_ = std::move(o.ownDir_);
        dir_ = std::exchange(o.dir_, -1);
        fd_ = std::move(o.fd_);
        prefix_ = std::move(o.prefix_);
        name_ = std::exchange(o.name_, std::string());
        finished_ = std::exchange(o.finished_, false);
    }
    return *this;
}

bool AtomicFile::create(const std::string& folder, std::string prefix)
{
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() || !create(dir.get(), std::move(prefix)))
        return false;
    // Stored only after the inner create, whose discard resets ownDir_ and would close the folder
    // just opened.
    ownDir_ = std::move(dir);
    return true;
}

bool AtomicFile::create(int dir, std::string prefix)
{
    discard();
    dir_ = dir;
    prefix_ = std::move(prefix);
    removeStale(dir_, prefix_);

    if (canLinkUnnamed()) {
        // O_EXCL is left out on purpose: with O_TMPFILE it would forbid linking the file later.
        fd_.reset(::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (fd_.valid()) {
            ::flock(fd_.get(), LOCK_EX | LOCK_NB);
            return true;
        }
        // Only a file system without unnamed files falls back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS)
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(prefix_);
        fd_.reset(::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd_.valid()) {
            name_ = std::move(name);
            ::flock(fd_.get(), LOCK_EX | LOCK_NB);
            return true;
        }
        // A clash gets a new random name; with another error a different name would not help.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AtomicFile::finish(mode_t mode)
{
    // The flush precedes the rename, or a crash could leave the target's name on a file whose data
    // never reached the disk.
    if (!fd_.valid() || ::fchmod(fd_.get(), mode) != 0 || ::fsync(fd_.get()) != 0)
        return false;
    // The later steps reach a named file by its name; an unnamed one would vanish with its last
    // descriptor.
    if (!name_.empty() && !fd_.close())
        return false;
    finished_ = true;
    return true;
}

// rename needs a source name and linkat will not replace an existing target, so an unnamed file
// gets a temporary entry first. fd_ must still be open.
bool AtomicFile::nameTemporary()
{
    const std::string from = fdPath(fd_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(prefix_);
        if (::linkat(AT_FDCWD, from.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AtomicFile::park()
{
    if (!finished_ || (name_.empty() && !nameTemporary()))
        return false;
    return fd_.close();
}

bool AtomicFile::commit(int to, const std::string& name)
{
    if (!finished_ || (name_.empty() && !nameTemporary()))
        return false;
    if (!fd_.close())
        return false;
    if (::renameat(dir_, name_.c_str(), to, name.c_str()) != 0)
        return false;
    // The temporary name no longer exists after the rename; cleared so that discard does not try
    // to unlink it.
    name_.clear();
    discard();
    return true;
}

// The result comes from looking for name at the end, so losing a race to another writer still
// counts as success. Unlike commit, it discards the temporary on failure too.
bool AtomicFile::commitUnlessExists(const std::string& name)
{
    const int dir = dir_;
    auto exists = [&] { return ::faccessat(dir, name.c_str(), F_OK, AT_EACCESS) == 0; };
    bool there = false;
    if (!finished_) {
        discard();
        return false;
    }
    if (name_.empty()) {
        // linkat never replaces: a file that appeared meanwhile stays as it is.
        if (::linkat(AT_FDCWD, fdPath(fd_.get()).c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            errno == EEXIST || !nameTemporary()) {
            there = exists();
            discard();
            return there;
        }
    }
    fd_.reset();
    if (::linkat(dir, name_.c_str(), dir, name.c_str(), 0) != 0 && errno != EEXIST && !exists()) {
        // File systems without hard links.
        if (::renameat(dir, name_.c_str(), dir, name.c_str()) == 0)
            name_.clear();
    }
    // After a successful link both names lead to one file, and discard takes the temporary one
    // away because name_ is still set.
    there = exists();
    discard();
    return there;
}

void AtomicFile::syncFolder(int dir) noexcept
{
    ::fsync(dir);
}

// The unlink goes before ownDir_ is reset, since dir_ may be that descriptor's number. A second
// call finds nothing left to do.
void AtomicFile::discard() noexcept
{
    fd_.reset();
    if (!name_.empty() && dir_ >= 0)
        ::unlinkat(dir_, name_.c_str(), 0);
    name_.clear();
    ownDir_.reset();
    dir_ = -1;
    finished_ = false;
}

} // namespace vorn
