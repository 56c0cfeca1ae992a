/*
 * Finds, reads and writes the one-line marker files. Lookup prefers the user's copy to the shipped
 * one, and reading passes the bytes through the same first-line check whichever copy was picked.
 * Writing does not check the folder it is given.
 */
#include "marker/marker.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

std::string markerPath(std::string_view markerName)
{
    return sharedFolder() + std::string(markerName);
}

std::string findMarker(std::string_view markerName)
{
    const std::string own = markerPath(markerName);
    struct stat st {};
    // Only ENOENT moves on to the shipped marker. Any other failure keeps the user's path, so
    // reading it reports the trouble instead of hiding it behind another file.
    if (::lstat(own.c_str(), &st) == 0 || errno != ENOENT)
        return own;
    const std::string shipped = systemSharedFolder() + std::string(markerName);
    if (::lstat(shipped.c_str(), &st) == 0)
        return shipped;
    return own;
}

std::optional<std::string> markerFolder(std::string_view bytes)
{
    // The first line ends at CR LF, or at a lone CR or LF from a file edited elsewhere.
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    // An empty line passes and comes back as an empty string, which callers must tell apart from
    // nullopt.
    if (line.find('\0') != std::string_view::npos || (!line.empty() && line.front() != kPathSep))
        return std::nullopt;
    return std::string(line);
}

std::optional<std::string> readMarker(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    const std::string text = readFile(path, kMaxMarkerBytes);
    auto folder = markerFolder(text);
    if (!folder)
        raise(kCannotOpenFile, path, "Its first line does not name a folder by its full path.");
    return folder;
}

void writeMarker(const std::string& path, std::string_view folder)
{
    std::string line(folder);
    line += "\r\n";
    writeFile(path, line);
}

} // namespace vorn
