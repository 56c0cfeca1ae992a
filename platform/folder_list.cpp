#include "platform/folder_list.h"

#include "platform/paths.h"

#include <algorithm>
#include <filesystem>

namespace vorn {

namespace {

namespace fs = std::filesystem;

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool byName(const std::string& a, const std::string& b)
{
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [](char x, char y) { return lower(x) < lower(y); });
    if (less)
        return true;
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [](char x, char y) { return lower(x) < lower(y); });
    return !greater && a < b;
}

template <class Keep>
std::vector<std::string> list(const std::string& folder, bool hidden, Keep keep)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && (hidden || name[0] != '.') && keep(*it, name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), byName);
    return names;
}

} // namespace

std::vector<std::string> listFiles(const std::string& folder, const std::string& masks, bool hidden)
{
    return list(folder, hidden, [&](const fs::directory_entry& e, const std::string& name) {
        std::error_code ec;
        return e.is_regular_file(ec) && vorn::matchesMask(name, masks);
    });
}

std::vector<std::string> listFolders(const std::string& folder)
{
    return list(folder, false, [](const fs::directory_entry& e, const std::string&) {
        std::error_code ec;
        return e.is_directory(ec);
    });
}

} // namespace vorn
