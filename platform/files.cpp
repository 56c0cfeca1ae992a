#include "platform/files.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// The system stops a path at its first NUL: such a path names another file.
bool cutShort(std::string_view path)
{
    return path.find('\0') != std::string_view::npos;
}

std::string sizeText(std::size_t bytes)
{
    if (bytes >= (std::size_t{1} << 20))
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes >> 10) + " KB";
}

constexpr int kWriterGraceMs = 200;

[[noreturn]] void tooLarge(const std::string& path, std::size_t limit)
{
    raise(kCannotOpenFile, path, "It is larger than " + sizeText(limit) + ", the most that is read from one file.");
}

} // namespace

FileReader::FileReader(const std::string& path, std::size_t limit) : path_(path), limit_(limit)
{
    if (cutShort(path))
        raise(kCannotOpenFile, path);
    // A device is refused before it is opened: opening one may already do
    // something (a tape rewinds, a watchdog starts).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        raise(kCannotOpenFile, path);
    auto refuseKind = [&](mode_t mode) {
        if (S_ISCHR(mode) || S_ISBLK(mode))
            raise(kCannotOpenFile, path, "It is a device, not a file.");
        if (!S_ISREG(mode) && !S_ISFIFO(mode))
            raise(kCannotOpenFile, path, "It is not a file.");
    };
    refuseKind(st.st_mode);
    // Without O_NONBLOCK a FIFO with no writer would hold the open forever.
    fd_ = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0 || S_ISDIR(st.st_mode))
        raise(kCannotOpenFile, path);
    refuseKind(st.st_mode);  // replaced since it was looked at
    regular_ = S_ISREG(st.st_mode);
    if (regular_) {
        if (static_cast<unsigned long long>(st.st_size) > limit)
            tooLarge(path, limit);
        size_ = static_cast<std::size_t>(st.st_size);
    }
}

std::size_t FileReader::read(const std::function<void(std::string_view)>& sink)
{
    if (regular_ && ::lseek(fd_.get(), 0, SEEK_SET) != 0)
        raise(kCannotOpenFile, path_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipeWaitMs);
    std::size_t total = 0;
    bool graced = false;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            // Also a regular file that grows while it is read.
            if (total > limit_)
                tooLarge(path_, limit_);
            sink(std::string_view(buf, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0) {
            // A writer that waited for a reader may not have finished its
            // open yet: a pipe that gave nothing at all gets a moment more.
            if (!regular_ && total == 0 && !graced) {
                graced = true;
                pollfd p{fd_.get(), POLLIN, 0};
                if (::poll(&p, 1, kWriterGraceMs) > 0)
                    continue;
            }
            return total;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            raise(kCannotOpenFile, path_);
        // A writer that has sent nothing yet: wait for it, but not forever.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            raise(kCannotOpenFile, path_,
                  "Its writer did not finish within " + std::to_string(kPipeWaitMs / 1000) + " seconds.");
        pollfd p{fd_.get(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

std::string readFile(const std::string& path, std::size_t limit)
{
    FileReader file(path, limit);
    std::string out;
    out.reserve(file.size());
    file.read([&](std::string_view block) { out.append(block); });
    return out;
}

FileReplacement::FileReplacement(const std::string& path, AtLink at) : path_(path)
{
    if (cutShort(path))
        raise(kCannotCreateFile, path);
    std::string target = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replaced (or dangling): the new file takes the link's place.
        exists = false;
        char* real = at == AtLink::WriteThrough ? ::realpath(path.c_str(), nullptr) : nullptr;
        if (real) {
            // The link keeps pointing at the file it named.
            target = real;
            ::free(real);
            exists = ::stat(target.c_str(), &st) == 0;
        }
    }
    // Only a file is replaced: a device, a pipe or a socket under the name
    // (or at the end of a link) stays what it is.
    if (exists && !S_ISREG(st.st_mode))
        raise(kCannotCreateFile, path);
    const std::string folder = folderOf(target);
    name_ = fileNameOf(target);
    dir_ = UniqueFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir_.valid() || !file_.create(dir_.get(), "." + name_ + "."))
        raise(kCannotCreateFile, path);
    mode_ = exists ? st.st_mode & 07777 : static_cast<mode_t>(newFileMode());
}

void FileReplacement::write(std::string_view bytes)
{
    if (!file_.write(bytes))
        raise(kCannotCreateFile, path_);
}

void FileReplacement::commit()
{
    if (!file_.finish(mode_) || !file_.commit(name_))
        raise(kCannotCreateFile, path_);
    AtomicFile::syncFolder(dir_.get());
}

void writeFile(const std::string& path, std::string_view bytes, AtLink at)
{
    FileReplacement f(path, at);
    f.write(bytes);
    f.commit();
}

bool copyFileNew(const std::string& from, const std::string& to)
{
    if (cutShort(from) || cutShort(to))
        return false;
    const UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // O_EXCL: an existing file, or a link at to, is never written through.
    UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode()));
    if (!out.valid())
        return false;
    bool ok = readChunks(in.get(), [&](std::string_view piece) { return writeAll(out.get(), piece); });
    ok = out.close() && ok;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

unsigned processUmask()
{
    static const unsigned mask = [] {
        // Linux reports it without changing it; elsewhere set it and put it back.
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
        }
        const mode_t m = ::umask(0);
        ::umask(m);
        return static_cast<unsigned>(m);
    }();
    return mask;
}

unsigned newFileMode()
{
    return 0666u & ~processUmask();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return !cutShort(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return !cutShort(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vorn
