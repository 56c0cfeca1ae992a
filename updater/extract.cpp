#include "updater/extract.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorn::updater {

namespace {

using Fd = UniqueFd;

// Staged files kept open beyond this many are parked (closed under a name),
// so a large archive cannot run out of descriptors.
constexpr std::size_t kOpenStaged = 64;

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

    // Inflate and check every file before any target is touched. The
    // temporary files live in the install folder itself, so that renaming one
    // over its target never crosses file systems; those not committed are
    // removed.
    std::vector<AtomicFile> staged(dir.entries.size());
    std::size_t open = 0;
    const mode_t mask = static_cast<mode_t>(processUmask());
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        const Entry& e = dir.entries[i];
        if (e.isFolder)
            continue;
        const std::string target = joinPath(folder, e.name);
        AtomicFile& file = staged[i];
        if (!file.create(root.get(), ".vorn-update-"))
            raise(kCannotCreateFile, target);
        inflateEntry(src, label, e, [&](const char* data, std::size_t n) {
            if (!file.write(std::string_view(data, n)))
                raise(kUnableToWrite, target);
        });
        const mode_t mode = static_cast<mode_t>(e.mode != 0 ? e.mode : 0755) & ~mask;
        if (!file.finish(mode) || (++open > kOpenStaged && !file.park()))
            raise(kUnableToWrite, target);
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
        if (!staged[i].commit(parents[i].get(), bases[i]))
            raise(kCannotCreateFile, joinPath(folder, dir.entries[i].name));
    }
    // The renames last across a power cut only once their folders are on disk.
    for (const Fd& p : parents)
        AtomicFile::syncFolder(p.get());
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
