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

// Where to read a marker: the user's shared folder, else the folder a package
// ships its markers in (systemSharedFolder); the user's path when neither has it.
std::string findMarker(std::string_view markerName);

// The first line of the marker file (up to the first line end or the end of
// the file); nullopt when the file does not exist, "Cannot open file %s" when
// it exists but cannot be read.
std::optional<std::string> readMarker(const std::string& path);

// Writes folder and CR LF as the whole file. Fails with "Cannot create file %s".
void writeMarker(const std::string& path, std::string_view folder);

} // namespace vorn
