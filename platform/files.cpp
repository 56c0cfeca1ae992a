#include "platform/files.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// Closes a descriptor on every path out of a function.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

} // namespace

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

std::string readFile(const std::string& path)
{
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || S_ISDIR(st.st_mode))
        raise(kCannotOpenFile, path);
    std::string out;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raise(kCannotOpenFile, path);
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

void writeFile(const std::string& path, std::string_view bytes)
{
    // A link keeps pointing at the file it named: write through it.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            ::free(real);
        }
    }
    std::string folder = folderOf(target);
    if (folder.empty())
        folder = "./";
    std::string tmp = folder + "." + fileNameOf(target) + ".XXXXXX";
    Fd f;
    f.fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (f.fd < 0)
        raise(kCannotCreateFile, path);

    bool ok = writeAll(f.fd, bytes);
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = static_cast<mode_t>(newFileMode());
    }
    ok = ok && ::fchmod(f.fd, mode) == 0;
    ok = ok && ::fsync(f.fd) == 0;
    const int fd = f.fd;
    f.fd = -1;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        raise(kCannotCreateFile, path);
    }
}

bool copyFileNew(const std::string& from, const std::string& to)
{
    Fd in;
    in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Fd out;
    // O_EXCL: an existing file, or a link at to, is never written through.
    out.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode());
    if (out.fd < 0)
        return false;
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out.fd, std::string_view(buf, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
    }
    const int fd = out.fd;
    out.fd = -1;
    ok = (::close(fd) == 0) && ok;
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
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vorn
