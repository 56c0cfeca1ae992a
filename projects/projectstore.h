#pragma once
// Project files and the project folder skeleton. Paths are file-system bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The project file of a title: the projects folder, the title, ".vorn". A title
// that cannot name a file inside the projects folder ('/' or NUL in it, "." or
// "..") fails with "Cannot create file %s", as the file system refuses other
// names, so nothing is ever written outside that folder.
std::string projectFilePath(std::string_view title);

// Writes the project file: the folder as one line ended by CR LF; an existing
// file is replaced. Fails with "Cannot create file %s".
void writeProjectFile(const std::string& file, std::string_view folder);

// The most a project file is read to: one line naming a folder.
inline constexpr std::size_t kMaxProjectFileBytes = std::size_t{64} << 10;

// The folder a project file's bytes name: the first line (up to CR or LF),
// "" for no bytes.
std::string projectFolderOf(std::string_view bytes);
// The folder the project file names. Fails with "Cannot open file %s", with a
// reason when the file is larger than kMaxProjectFileBytes (or a device).
std::string readProjectFolder(const std::string& file);

// Lays down the skeleton in folder: "index.htm" copied from templ unless one is
// there already, then the folders "images", "private" and "files" unless they
// exist. Failures are not reported.
void layDownSkeleton(const std::string& folder, const std::string& templ);

// The start page of a project folder: folder + "/index.htm".
std::string startPageOf(std::string_view folder);

// The main window's caption for a project: "Vorn Web Editor Pro -- " file name
// " -- " folder.
std::string projectCaption(std::string_view fileName, std::string_view folder);

} // namespace vorn
