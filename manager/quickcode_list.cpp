/*
 * Turns the bytes of a quick code list file into entries and back, with thin wrappers that add the
 * disk access. Reading takes mixed line ends while writing knows only CR LF, so a list with other
 * line ends changes on its first save. The path builder refuses a bad name before anything is
 * written.
 */
#include "manager/quickcode_list.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace vorn {

QuickCodeList parseQuickCodeList(std::string_view bytes)
{
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    QuickCodeList entries;
    std::size_t start = 0;
    // Bytes that finish with a line end leave start at the size, so no empty entry follows:
    // "a\r\n\r\nb" gives "a", "" and "b", but "a\r\n" gives only "a".
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            entries.emplace_back(bytes.substr(start));
            break;
        }
        entries.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return entries;
}

std::string formatQuickCodeList(const QuickCodeList& entries)
{
    std::string out;
    std::size_t size = 0;
    for (const std::string& e : entries)
        size += e.size() + 2;
    out.reserve(size);
    for (const std::string& e : entries)
        out.append(e).append("\r\n");
    return out;
}

QuickCodeList readQuickCodeList(const std::string& path)
{
    if (path.empty())
        raise(kCannotOpenFile, path);
    return parseQuickCodeList(readFile(path, kMaxQuickCodeListBytes));
}

void writeQuickCodeList(const std::string& path, const QuickCodeList& entries)
{
    writeFile(path, formatQuickCodeList(entries));
}

std::string userListPath(std::string_view folder, std::string_view name)
{
    // Built ahead of the checks because the error names this path.
    const std::string path = joinPath(folder, std::string(name) + ".qzu");
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        raise(kCannotCreateFile, path);
    return path;
}

} // namespace vorn
