// Any bytes as a project file, and what the projects window does with the
// folder it names: the folder is the first line, read the same from a file;
// a folder the window opens is a full path without a NUL, whose start page
// lies directly in it; and a project titled with any bytes is a file in the
// projects folder or is refused.
#include "platform/errors.h"
#include "platform/paths.h"
#include "projects/projectstore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile = -1;

// The bytes as a file on disk, for the reader to open by name.
std::string asFile(std::string_view bytes)
{
    if (::ftruncate(memoryFile, 0) != 0 ||
        ::pwrite(memoryFile, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return "/proc/self/fd/" + std::to_string(memoryFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("HOME", "/home/fuzz", 1);
    ::setenv("VORN_SHARED", "/srv/shared", 1);
    memoryFile = ::memfd_create("project", MFD_CLOEXEC);
    return memoryFile >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string folder = vorn::projectFolderOf(bytes);
    if (bytes.substr(0, folder.size()) != folder || folder.find_first_of("\r\n") != std::string::npos)
        std::abort();
    if (folder.size() < bytes.size() && bytes[folder.size()] != '\r' && bytes[folder.size()] != '\n')
        std::abort();
    // The file the window writes for that folder names it again.
    if (vorn::projectFolderOf(folder + "\r\n") != folder)
        std::abort();
    try {
        if (vorn::readProjectFolder(asFile(bytes)) != folder || size > vorn::kMaxProjectFileBytes)
            std::abort();
    } catch (const vorn::Error&) {
        if (size <= vorn::kMaxProjectFileBytes)
            std::abort();
    }

    // Open: the folder as the window takes it.
    const std::string absolute = vorn::typedFolder(folder);
    const bool plain = !folder.empty() && folder.front() == '/' && folder.find('\0') == std::string::npos;
    if (plain && absolute != folder)
        std::abort();
    if (!absolute.empty()) {
        if (absolute.front() != '/' || absolute.find('\0') != std::string::npos)
            std::abort();
        const std::string start = vorn::startPageOf(absolute);
        if (vorn::folderOf(start) != vorn::withTrailingSep(absolute) || vorn::fileNameOf(start) != "index.htm")
            std::abort();
        if (vorn::projectCaption("p.vorn", absolute).find(absolute) == std::string::npos)
            std::abort();
    }

    // Create: the bytes as a project's title.
    try {
        const std::string file = vorn::projectFilePath(bytes);
        if (vorn::folderOf(file) != vorn::projectsFolder() || vorn::fileNameOf(file) != std::string(bytes) + ".vorn")
            std::abort();
    } catch (const vorn::Error&) {
    }
    return 0;
}
