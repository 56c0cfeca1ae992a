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
    if (::lstat(own.c_str(), &st) == 0 || errno != ENOENT)
        return own;
    const std::string shipped = systemSharedFolder() + std::string(markerName);
    if (::lstat(shipped.c_str(), &st) == 0)
        return shipped;
    return own;
}

std::optional<std::string> readMarker(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        return std::nullopt;
    const std::string text = readFile(path);
    // The first line ends at CR LF, or at a lone CR or LF from a file edited elsewhere.
    const auto end = text.find_first_of("\r\n");
    return text.substr(0, end);
}

void writeMarker(const std::string& path, std::string_view folder)
{
    std::string line(folder);
    line += "\r\n";
    writeFile(path, line);
}

} // namespace vorn
