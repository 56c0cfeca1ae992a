/*
 * Builds the paths and contents that make up a project, keeping no state between calls. Creating
 * one takes projectFilePath, writeProjectFile and layDownSkeleton in turn; opening one reads the
 * folder back with readProjectFolder.
 */
#include "projects/projectstore.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <sys/stat.h>

namespace vorn {

std::string projectFilePath(std::string_view title)
{
    // Built before the check so that the error can name it. An empty title passes and gives the
    // file ".vorn".
    const std::string path = projectsFolder() + std::string(title) + ".vorn";
    if (title == "." || title == ".." || title.find('/') != std::string_view::npos ||
        title.find('\0') != std::string_view::npos)
        raise(kCannotCreateFile, path);
    return path;
}

void writeProjectFile(const std::string& file, std::string_view folder)
{
    writeFile(file, std::string(folder) + "\r\n");
}

std::string projectFolderOf(std::string_view bytes)
{
    // For "/home/a/site\r\n" the CR is at 12, so 12 bytes are kept. With no line end the search
    // gives npos and substr keeps everything.
    return std::string(bytes.substr(0, bytes.find_first_of("\r\n")));
}

std::string readProjectFolder(const std::string& file)
{
    return projectFolderOf(readFile(file, kMaxProjectFileBytes));
}

void layDownSkeleton(const std::string& folder, const std::string& templ)
{
    if (folder.find('\0') != std::string::npos)
        return;  // the system would take a shorter path: some other folder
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
