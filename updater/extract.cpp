#include "updater/extract.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorn::updater {

namespace {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded (a late write error shows here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

mode_t currentUmask()
{
    return static_cast<mode_t>(processUmask());
}

// Temporary files live in the install folder itself, so that renaming one over
// its target never crosses file systems, and are removed unless committed.
class TempFiles {
public:
    explicit TempFiles(int root) : root_(root) {}
    ~TempFiles()
    {
        for (const auto& name : names_)
            if (!name.empty())
                ::unlinkat(root_, name.c_str(), 0);
    }
    // Creates a new empty file only we can read; -1 on failure.
    std::pair<Fd, std::size_t> create()
    {
        static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".vorn-update-";
            for (int i = 0; i < 12; ++i)
                name += alphabet[rd() % (sizeof alphabet - 1)];
            const int fd = ::openat(root_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                names_.push_back(std::move(name));
                return {Fd(fd), names_.size() - 1};
            }
            if (errno != EEXIST)
                break;
        }
        return {Fd(), 0};
    }
    const std::string& name(std::size_t i) const { return names_[i]; }
    // The file was renamed away: nothing left to remove.
    void committed(std::size_t i) { names_[i].clear(); }

private:
    int root_;
    std::vector<std::string> names_;
};

// Opens (creating where missing) the folder that holds an entry, one part at
// a time below root and never through a link, so nothing lands outside root.
Fd openParent(int root, std::string_view label, const Entry& e, std::string_view folder, std::string* base)
{
    std::string_view rest = e.name;
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    Fd cur(::dup(root));
    for (;;) {
        const auto slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        if (slash == std::string_view::npos && !e.isFolder) {
            *base = part;
            return cur;
        }
        if (::mkdirat(cur.get(), part.c_str(), 0777) != 0 && errno != EEXIST)
            raise(kCannotCreateFile, joinPath(folder, e.name));
        Fd next(::openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            throw Error("Update archive " + std::string(label) + ": entry \"" + printableName(e.name) +
                        "\" would be written through \"" + printableName(part) +
                        "\", which is no folder in the install folder");
        cur = std::move(next);
        if (slash == std::string_view::npos) {
            base->clear();
            return cur;
        }
        rest.remove_prefix(slash + 1);
    }
}

} // namespace

std::string ownProgramFile()
{
    // Opening this link opens the running file itself, wherever it is now.
    static const char* const self = "/proc/self/exe";
    return ::access(self, R_OK) == 0 ? self : std::string();
}

void extractArchive(const ByteSource& src, std::string_view label, const std::string& folder, const Limits& limits)
{
    const Directory dir = readDirectory(src, label, limits);

    if (folder.empty())
        throw Error("No install folder given for the update");
    Fd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error("The install folder " + folder + " does not exist");
        raise(kCannotOpenFile, folder);
    }

    // Inflate and check every file before any target is touched.
    TempFiles temps(root.get());
    std::vector<std::size_t> staged(dir.entries.size(), 0);
    const mode_t mask = currentUmask();
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        const Entry& e = dir.entries[i];
        if (e.isFolder)
            continue;
        const std::string target = joinPath(folder, e.name);
        auto created = temps.create();
        Fd& fd = created.first;
        if (fd.get() < 0)
            raise(kCannotCreateFile, target);
        inflateEntry(src, label, e, [&](const char* data, std::size_t n) {
            if (!writeAll(fd.get(), std::string_view(data, n)))
                raise(kUnableToWrite, target);
        });
        const mode_t mode = static_cast<mode_t>(e.mode != 0 ? e.mode : 0755) & ~mask;
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0 || !fd.close())
            raise(kUnableToWrite, target);
        staged[i] = created.second;
    }

    // Make the folders and check the targets, then rename everything into place.
    std::vector<Fd> parents;
    std::vector<std::string> bases;
    for (const Entry& e : dir.entries) {
        std::string base;
        parents.push_back(openParent(root.get(), label, e, folder, &base));
        if (!e.isFolder) {
            struct stat st {};
            if (::fstatat(parents.back().get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                raise(kCannotCreateFile, joinPath(folder, e.name));
        }
        bases.push_back(std::move(base));
    }
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        if (dir.entries[i].isFolder)
            continue;
        if (::renameat(root.get(), temps.name(staged[i]).c_str(), parents[i].get(), bases[i].c_str()) != 0)
            raise(kCannotCreateFile, joinPath(folder, dir.entries[i].name));
        temps.committed(staged[i]);
    }
    // The renames last across a power cut only once their folders are on disk.
    for (const Fd& p : parents)
        ::fsync(p.get());
}

void extractAppended(const std::string& programFile, const std::string& folder, const Limits& limits)
{
    std::string label = programFile;
    if (!programFile.empty() && programFile == ownProgramFile()) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(programFile.c_str(), buf, sizeof buf - 1);
        if (n > 0)
            label.assign(buf, static_cast<std::size_t>(n));
    }
    const FileSource src(programFile);
    extractArchive(src, label, folder, limits);
}

} // namespace vorn::updater
