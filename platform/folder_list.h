#pragma once
// Folder contents as the suite's file and folder lists show them.
#include <string>
#include <vector>

namespace vorn {

// Names of the plain files in folder matching the ';'-separated masks without
// regard to case, sorted by name in the user's collation without regard to
// case (unsigned bytes in the C locale); hidden files left out unless asked for.
// A folder that cannot be read gives an empty list.
std::vector<std::string> listFiles(const std::string& folder, const std::string& masks, bool hidden = false);

// Sorts names as listFiles does.
void sortNames(std::vector<std::string>& names);

// Names of the sub-folders of folder, sorted the same way, hidden ones left out.
std::vector<std::string> listFolders(const std::string& folder);

} // namespace vorn
