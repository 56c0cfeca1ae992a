#pragma once
// The one place that knows the suite's fixed folders (shared marker folder,
// projects, temp, program folder, drive roots) on this platform. Folders
// returned here end with their separator, '/', so a file name can be appended
// directly.
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr char kPathSep = '/';

// The shared marker folder: $VORN_SHARED, else $XDG_DATA_HOME/oskvarshared
// (~/.local/share/oskvarshared). Never created by the programs.
std::string sharedFolder();
// The projects folder below the shared folder: sharedFolder() + "vornpro/projects/".
std::string projectsFolder();
// The temp folder ("c:\temp"): $VORN_TEMP, else the system temp folder.
std::string tempFolder();
// The root folder of the current drive, and of drive c.
std::string rootFolder();
// Mounted volumes for drive pickers, the root first.
std::vector<std::string> driveRoots();
// The link that names the running program's own file.
inline constexpr std::string_view kSelfLink = "/proc/self/exe";

// The folder of the program that selfLink names, with its trailing separator,
// as the raw bytes of its path: no text conversion, so every byte a file name
// may hold stays as it is. Fails with "Cannot find the folder of this program"
// and the reason when the link cannot be read or names no absolute path; a
// marker must never name a relative folder.
std::string programFolderFromLink(std::string_view selfLink = kSelfLink);
// The same for the running program, or "./" when its path cannot be read.
std::string programFolder();
// An XDG base folder: $name when it holds an absolute path, else the home
// folder ($HOME, else the user's entry) + fallback; with its trailing separator.
std::string xdgFolder(const char* name, std::string_view fallback);
// Creates folder and its missing parents with mode; folders that exist stay as
// they are. Says whether folder is a folder now.
bool makeFolders(const std::string& folder, unsigned mode);

// The file a system package lays down in its program folder. A program folder
// that holds it belongs to the package manager: nothing is written there.
inline constexpr std::string_view kPackagedFile = "packaged";
// The program folder belongs to the system rather than to this user: a
// package's folder, or one this user cannot write to. Its user's own files
// (settings, quick code lists) then live in the XDG folders.
bool programFolderIsSystems(const std::string& folder);
// The user's settings file: $VORN_SETTINGS, else "vornpro.ini" in the program
// folder when it is the user's, else $XDG_CONFIG_HOME/vornpro/vornpro.ini
// (~/.config/vornpro/vornpro.ini).
std::string settingsPath(const std::string& programFolder);
// Where the user's quick code lists are written: the shipped lists' folder
// when the program folder is the user's, else $XDG_DATA_HOME/vornpro/qcode/.
std::string userListFolder(const std::string& programFolder, const std::string& shippedLists);
// Creates the user's shared folder and its projects folder when missing: a
// packaged program's first start, since no installer ran as this user.
void makeSharedFolders();
// The marker folder a package ships beside its program folder, read after the
// user's shared folder: $VORN_SYSTEM_SHARED, else the program folder's
// "../../share/vornpro/oskvarshared/" (for /usr/lib/vornpro/, /usr/share/...).
std::string systemSharedFolder();

// A program's file name on this platform: "pixo" here, "pixo.exe" on Windows.
std::string programFileName(std::string_view base);

// folder + name, inserting a separator only when folder lacks one.
std::string joinPath(std::string_view folder, std::string_view name);
// The folder part of a path with its trailing separator ("" for a bare name).
std::string folderOf(std::string_view path);
// The last component of a path.
std::string fileNameOf(std::string_view path);
// Ensures a trailing separator (an empty folder stays empty).
std::string withTrailingSep(std::string_view folder);

// A folder as the user typed it, made absolute: "~" alone or before a
// separator is the home folder ($HOME). Another relative path gives "": it
// would depend on the folder the program was started from; so does a path
// holding a NUL, which the system would cut short.
std::string typedFolder(std::string_view typed);

// True if name matches one of the ';'-separated masks ("*.htm;*.html"),
// without regard to case; '*' is any run, '?' any one character.
bool matchesMask(std::string_view name, std::string_view masks);

} // namespace vorn
