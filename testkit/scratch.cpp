/*
 * Makes a uniquely named folder when the object is built and removes its tree when it goes; only
 * the making reports failure, by an exception.
 */
#include "testkit/scratch.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vorn::testkit {

ScratchFolder::ScratchFolder(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("vorn-" + tag + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = buffer.data();
}

ScratchFolder::~ScratchFolder()
{
    removeTree(path_);
}

void removeTree(const fs::path& folder)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as there.
    if (!fs::exists(fs::symlink_status(folder, ec)))
        return;
    // A test may leave folders it made read-only; their entries could not go.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are left out because permissions would follow them and change a folder outside the
        // tree. The change comes before the increment that enters the folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

} // namespace vorn::testkit
