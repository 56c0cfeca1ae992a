// Any bytes as a marker file: the folder it names is its first line, read the
// same from a file, and is empty or a full path without a NUL (a program's
// path is built on it); anything else is an error, never a folder.
#include "marker/marker.h"
#include "platform/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile = -1;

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
    memoryFile = ::memfd_create("marker", MFD_CLOEXEC);
    return memoryFile >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    const bool names = line.find('\0') == std::string_view::npos && (line.empty() || line.front() == '/');
    const auto folder = vorn::markerFolder(bytes);
    if (folder.has_value() != names || (folder && *folder != line))
        std::abort();
    // What dirnote writes for that folder names it again.
    if (folder && vorn::markerFolder(*folder + "\r\n") != folder)
        std::abort();
    try {
        if (vorn::readMarker(asFile(bytes)) != folder || !folder || size > vorn::kMaxMarkerBytes)
            std::abort();
    } catch (const vorn::Error&) {
        if (folder && size <= vorn::kMaxMarkerBytes)
            std::abort();
    }
    return 0;
}
