#include "platform/files.h"

#include "platform/errors.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

std::string readFile(const std::string& path)
{
    const UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!f.valid() || ::fstat(f.get(), &st) != 0 || S_ISDIR(st.st_mode))
        raise(kCannotOpenFile, path);
    std::string out;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    if (!readAll(f.get(), out))
        raise(kCannotOpenFile, path);
    return out;
}

std::size_t readFileBlocks(const std::string& path, const std::function<void(std::string_view)>& sink)
{
    const UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!f.valid() || ::fstat(f.get(), &st) != 0 || S_ISDIR(st.st_mode))
        raise(kCannotOpenFile, path);
    std::size_t size = 0;
    if (!readChunks(f.get(), [&](std::string_view piece) {
            size += piece.size();
            sink(piece);
            return true;
        }))
        raise(kCannotOpenFile, path);
    return size;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    const std::string folder = folderOf(target);
    const UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    AtomicFile f;
    if (!dir.valid() || !f.create(dir.get(), "." + fileNameOf(target) + "."))
        raise(kCannotCreateFile, path);

    bool ok = f.write(bytes);
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = static_cast<mode_t>(newFileMode());
    }
    ok = ok && f.finish(mode) && f.commit(fileNameOf(target));
    if (!ok)
        raise(kCannotCreateFile, path);
    AtomicFile::syncFolder(dir.get());
}

bool copyFileNew(const std::string& from, const std::string& to)
{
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
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vorn
