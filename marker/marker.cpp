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

std::string programFolderFromLink(std::string_view selfLink)
{
    const std::string link(selfLink);
    auto fail = [&](const std::string& why) {
        throw Error("Cannot find the folder of this program: " + link + " " + why);
    };
    // readlink does not say when it cut the path short: retry with room to spare.
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            fail(std::string("cannot be read (") + std::strerror(errno) + ")");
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

} // namespace vorn
