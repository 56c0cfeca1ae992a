#pragma once
// Marker files: one-line files in the shared folder naming a program's folder.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::string_view kThumbMarker = "vornthumb1_0.tcb";
inline constexpr std::string_view kGraphicMarker = "vorngraphic.tcb";
inline constexpr std::string_view kEditorMarker = "vornpro.tcb";

// The marker's path in the shared folder.
std::string markerPath(std::string_view markerName);

// The first line of the marker file (up to the first line end or the end of
// the file); nullopt when the file does not exist, "Cannot open file %s" when
// it exists but cannot be read.
std::optional<std::string> readMarker(const std::string& path);

// Writes folder and CR LF as the whole file. Fails with "Cannot create file %s".
void writeMarker(const std::string& path, std::string_view folder);

// The link that names the running program's own file.
inline constexpr std::string_view kSelfLink = "/proc/self/exe";

// The folder of the program that selfLink names, with its trailing separator,
// as the raw bytes of its path: no text conversion, so every byte a file name
// may hold stays as it is. Fails with "Cannot find the folder of this program"
// and the reason when the link cannot be read or names no absolute path; a
// marker must never name a relative folder.
std::string programFolderFromLink(std::string_view selfLink = kSelfLink);

} // namespace vorn
