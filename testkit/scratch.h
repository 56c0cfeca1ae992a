#pragma once
// A scratch folder of its own for a test: made empty under the system's temp
// folder, and removed with everything in it (read-only folders too) when the
// object goes.
#include <filesystem>
#include <string>

namespace vorn::testkit {

class ScratchFolder {
public:
    // tag names the folder ("vorn-<tag>-XXXXXX") so a leftover says whose it is.
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of name inside the folder, as a string.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Removes a folder and everything in it, making read-only folders writable
// first; no error when it is not there.
void removeTree(const std::filesystem::path& folder);

} // namespace vorn::testkit
