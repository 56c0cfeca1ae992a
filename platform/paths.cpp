/*
 * Works out where the programs keep their files, and holds the small path and mask helpers this
 * needs. Most folders follow one pattern: an environment variable wins when it is not empty,
 * otherwise a default is built with the join and separator helpers. Settings and quick code lists
 * first depend on whether the program folder belongs to the system, which decides between that
 * folder and the XDG folders. Paths are handled as plain bytes, and nothing is cached, so a
 * changed environment shows at the next call.
 */
#include "platform/paths.h"

#include "platform/errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <vector>

namespace vorn {

namespace {

// An unset variable and an empty one both come back as "", so callers need only one test.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 letters pass unchanged, so
// accented letters must match exactly.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool wildMatch(std::string_view name, std::string_view mask)
{
    // Iterative '*' matcher with one backtrack point: linear in practice.
    std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and matching resumes just behind
            // it. With "*.html" on "a.b.html" the first dot matches, 'b' does not fit 'h', and the
            // star grows until it holds "a.b".
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // A '?' at the end may stand for nothing:
    // "*.htm?" takes "a.htm" as well as "a.html".
    while (m < mask.size() && (mask[m] == '*' || mask[m] == '?'))
        ++m;
    return m == mask.size();
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

} // namespace

std::string withTrailingSep(std::string_view folder)
{
    std::string out(folder);
    if (!out.empty() && out.back() != kPathSep)
        out += kPathSep;
    return out;
}

// An empty folder must give the bare name: a separator in front would turn a relative name into a
// path below the root.
std::string joinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return withTrailingSep(folder) + std::string(name);
}

// The separator stays with the folder, so folderOf and fileNameOf together give the path back:
// "/a/b" splits into "/a/" and "b", and "/a/" into "/a/" and "".
std::string folderOf(std::string_view path)
{
    const auto at = path.rfind(kPathSep);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string fileNameOf(std::string_view path)
{
    const auto at = path.rfind(kPathSep);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string sharedFolder()
{
    std::string v = env("VORN_SHARED");
    if (!v.empty())
        return withTrailingSep(v);
    std::string data = env("XDG_DATA_HOME");
    if (data.empty())
        data = joinPath(env("HOME"), ".local/share");
    return joinPath(data, "oskvarshared/");
}

std::string typedFolder(std::string_view typed)
{
    if (typed.find('\0') != std::string_view::npos)
        return {};  // the system would take the path up to the NUL: another folder
    if (typed == "~" || typed.starts_with("~/")) {
        const std::string home = env("HOME");
        if (home.empty() || home.front() != kPathSep)
            return {};
        // Separators after the '~' are dropped because joinPath adds its own. With $HOME
        // "/home/u", "~//web" gives "/home/u/web"; "~" and "~/" both give $HOME as it is spelled.
        std::string_view rest = typed.substr(1);
        while (!rest.empty() && rest.front() == kPathSep)
            rest.remove_prefix(1);
        if (rest.empty())
            return home;
        return joinPath(home, rest);
    }
    if (!typed.empty() && typed.front() == kPathSep)
        return std::string(typed);
    // Names such as "~other/web" end here too: only the user's own home folder is expanded.
    return {};
}

bool programFolderIsSystems(const std::string& folder)
{
    // The marker file is looked for first because the write test alone is not enough: root may
    // write to a package's folder as well. A folder that does not exist fails the write test and
    // so counts as the system's.
    struct stat st {};
    if (::stat(joinPath(folder, kPackagedFile).c_str(), &st) == 0)
        return true;
    return ::access(folder.c_str(), W_OK) != 0;
}

std::string xdgFolder(const char* name, std::string_view fallback)
{
    std::string v = env(name);
    if (!v.empty() && v.front() == kPathSep)  // relative values are invalid and ignored
        return withTrailingSep(v);
    std::string home = env("HOME");
    if (home.empty()) {
        // The user's entry can be missing too, for a user id without an account; the root folder
        // is then the base.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : "/";
    }
    return withTrailingSep(joinPath(home, fallback));
}

bool makeFolders(const std::string& folder, unsigned mode)
{
    // Starts at 1 to skip the leading '/'. For "/a/b/" it tries "/a", "/a/b" and "/a/b/"; the last
    // fails harmlessly because the folder is there. The mkdir results are not looked at: the stat
    // at the end decides, so a file standing in the way gives false. The umask may narrow the
    // mode.
    for (std::size_t at = folder.find(kPathSep, 1);; at = folder.find(kPathSep, at + 1)) {
        const std::string sofar = folder.substr(0, at);
        if (!sofar.empty())
            ::mkdir(sofar.c_str(), static_cast<mode_t>(mode));  // an existing one stays as it is
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string settingsPath(const std::string& programFolder)
{
    // The override is returned as it stands, before any folder is looked at or created.
    if (std::string over = env("VORN_SETTINGS"); !over.empty())
        return over;
    if (!programFolderIsSystems(programFolder))
        return joinPath(programFolder, "vornpro.ini");
    const std::string folder = xdgFolder("XDG_CONFIG_HOME", ".config") + "vornpro/";
    makeFolders(folder, 0700);  // a failure shows when the file is written
    return folder + "vornpro.ini";
}

std::string userListFolder(const std::string& programFolder, const std::string& shippedLists)
{
    if (!programFolderIsSystems(programFolder))
        return shippedLists;
    const std::string folder = xdgFolder("XDG_DATA_HOME", ".local/share") + "vornpro/qcode/";
    makeFolders(folder, 0700);
    return folder;
}

void makeSharedFolders()
{
    // The projects folder lies below the shared folder, so this one call creates both.
    makeFolders(projectsFolder(), 0700);
}

std::string systemSharedFolder()
{
    if (std::string v = env("VORN_SYSTEM_SHARED"); !v.empty())
        return withTrailingSep(v);
    return programFolder() + "../../share/vornpro/oskvarshared/";
}

std::string projectsFolder()
{
    return sharedFolder() + "vornpro/projects/";
}

std::string tempFolder()
{
    std::string v = env("VORN_TEMP");
    if (v.empty())
        v = env("TMPDIR");
    if (v.empty())
        v = "/tmp";
    return withTrailingSep(v);
}

std::string rootFolder()
{
    return "/";
}

std::vector<std::string> driveRoots()
{
    // The root is entered first and its mount line skipped below, so the list is never empty, even
    // when the mount table cannot be opened.
    std::vector<std::string> roots{"/"};
    // Real volumes only: pseudo file systems are no place for web pages.
    static const char* const skip[] = {"proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2",
                                       "securityfs", "debugfs", "tracefs", "pstore", "bpf",
                                       "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs",
                                       "binfmt_misc", "overlay", "nsfs", "rpc_pipefs", "efivarfs",
                                       "squashfs", "tmpfs", "ramfs", "fuse.gvfsd-fuse", "fuse.portal"};
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dev, dir, type;
        fields >> dev >> dir >> type;
        if (dir.empty() || dir == "/")
            continue;
        bool pseudo = false;
        for (const char* s : skip)
            pseudo = pseudo || type == s;
        if (pseudo || dir.rfind("/proc", 0) == 0 || dir.rfind("/sys", 0) == 0 ||
            dir.rfind("/dev", 0) == 0 || dir.rfind("/run", 0) == 0 || dir.rfind("/snap", 0) == 0)
            continue;
        // Octal escapes in mount points (\040 for a blank).
        std::string unescaped;
        // Decoding has to wait until the line is split into fields, since a decoded blank would
        // end the field early. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank; a backslash without
        // three octal digits behind it is kept.
        for (std::size_t i = 0; i < dir.size(); ++i) {
            if (dir[i] == '\\' && i + 3 < dir.size() && isOctal(dir[i + 1]) && isOctal(dir[i + 2]) && isOctal(dir[i + 3])) {
                unescaped += static_cast<char>((dir[i + 1] - '0') * 64 + (dir[i + 2] - '0') * 8 + (dir[i + 3] - '0'));
                i += 3;
            } else {
                unescaped += dir[i];
            }
        }
        unescaped = withTrailingSep(unescaped);
        // Several file systems can be mounted on the same folder; it is listed once.
        bool seen = false;
        for (const auto& r : roots)
            seen = seen || r == unescaped;
        if (!seen)
            roots.push_back(unescaped);
    }
    return roots;
}

std::string programFolderFromLink(std::string_view selfLink)
{
    const std::string link(selfLink);
    // Always throws, so the code after a call to it is not reached.
    auto fail = [&](const std::string& why) {
        throw Error("Cannot find the folder of this program: " + link + " " + why);
    };
    // readlink does not say when it cut the path short: retry with room to spare.
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        // readlink adds no NUL and returns the bytes it stored. A full buffer may therefore hold a
        // cut path, and only a shorter result is accepted. The buffer doubles from 256 bytes, and
        // a result that fills 1 MiB is an error.
        if (static_cast<std::size_t>(n) < buf.size()) {
            const std::string_view path(buf.data(), static_cast<std::size_t>(n));
            if (path.empty() || path.front() != '/')
                fail("names no absolute path");
            return folderOf(path);
        }
        if (buf.size() >= (std::size_t{1} << 20))
            fail("names a path too long to use");
        buf.resize(buf.size() * 2);
    }
}

std::string programFolder()
{
    try {
        return programFolderFromLink();
    } catch (const Error&) {
        return withTrailingSep(".");
    }
}

std::string programFileName(std::string_view base)
{
#ifdef _WIN32
    return std::string(base) + ".exe";
#else
    return std::string(base);
#endif
}

bool matchesMask(std::string_view name, std::string_view masks)
{
    std::size_t start = 0;
    // The '<=' allows one last empty mask, after a closing ';' or in an empty list. Empty masks
    // match nothing, so an empty list takes no file.
    while (start <= masks.size()) {
        auto end = masks.find(';', start);
        if (end == std::string_view::npos)
            end = masks.size();
        // Blanks around a mask are dropped, so "*.htm; *.html" works as two masks; blanks inside
        // one count.
        std::string_view mask = masks.substr(start, end - start);
        while (!mask.empty() && mask.front() == ' ')
            mask.remove_prefix(1);
        while (!mask.empty() && mask.back() == ' ')
            mask.remove_suffix(1);
        // "*.*" means every file, with or without a dot in its name.
        if (mask == "*.*" || (!mask.empty() && wildMatch(name, mask)))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace vorn
