#include "platform/folder_list.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vorn {

namespace {

namespace fs = std::filesystem;

std::string folded(const std::string& name)
{
    std::string f = name;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// The order of the system's own file lists and of Qt's file dialogs: by the
// user's collation (set from the environment when the program starts), case
// not counted; the C locale compares unsigned bytes, so names that are not
// ASCII come after the ASCII ones. Ties fall back to the bytes themselves.
struct ByName {
    bool operator()(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) const
    {
        const int c = std::strcoll(a.first.c_str(), b.first.c_str());
        if (c != 0)
            return c < 0;
        return std::lexicographical_compare(a.second.begin(), a.second.end(), b.second.begin(), b.second.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                            });
    }
};

std::vector<std::string> sorted(std::vector<std::pair<std::string, std::string>> keyed)
{
    std::sort(keyed.begin(), keyed.end(), ByName());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& k : keyed)
        names.push_back(std::move(k.second));
    return names;
}

template <class Keep>
std::vector<std::string> list(const std::string& folder, bool hidden, Keep keep)
{
    std::vector<std::pair<std::string, std::string>> keyed; // folded, name
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && (hidden || name[0] != '.') && keep(*it, name))
            keyed.emplace_back(folded(name), name);
    }
    return sorted(std::move(keyed));
}

} // namespace

void sortNames(std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& n : names)
        keyed.emplace_back(folded(n), std::move(n));
    names = sorted(std::move(keyed));
}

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
