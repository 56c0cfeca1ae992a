#include "projects/projectstore.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <sys/stat.h>

namespace vorn {

std::string projectFilePath(std::string_view title)
{
    const std::string path = projectsFolder() + std::string(title) + ".vorn";
    if (title == "." || title == ".." || title.find('/') != std::string_view::npos)
        raise(kCannotCreateFile, path);
    if (const auto nul = path.find('\0'); nul != std::string::npos) {
        // Shown as "\0": the message must not end at the NUL.
        std::string shown = path;
        for (auto at = nul; at != std::string::npos; at = shown.find('\0', at + 2))
            shown.replace(at, 1, "\\0");
        raise(kCannotCreateFile, shown);
    }
    return path;
}

void writeProjectFile(const std::string& file, std::string_view folder)
{
    writeFile(file, std::string(folder) + "\r\n");
}

std::string readProjectFolder(const std::string& file)
{
    const std::string bytes = readFile(file);
    return bytes.substr(0, bytes.find_first_of("\r\n"));
}

void layDownSkeleton(const std::string& folder, const std::string& templ)
{
    copyFileNew(templ, joinPath(folder, "index.htm"));
    for (const char* sub : {"images", "private", "files"})
        ::mkdir(joinPath(folder, sub).c_str(), 0777);  // an existing folder stays as it is
}

std::string startPageOf(std::string_view folder)
{
    return joinPath(folder, "index.htm");
}

std::string projectCaption(std::string_view fileName, std::string_view folder)
{
    return "Vorn Web Editor Pro -- " + std::string(fileName) + " -- " + std::string(folder);
}

} // namespace vorn
