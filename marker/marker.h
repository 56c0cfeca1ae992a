#pragma once
// Marker files: one-line files in the shared folder naming a program's folder.
#include <cstddef>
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

// The most a marker file is read to: one line naming a folder.
inline constexpr std::size_t kMaxMarkerBytes = std::size_t{64} << 10;

// The folder a marker's bytes name: the first line, up to the first line end
// or the end of the bytes. Empty, or a full path; nullopt for a line that
// holds a NUL or names a relative folder, which would point a program's path
// somewhere else than the line shows (the system stops a path at a NUL, and
// a relative folder depends on where the program was started).
std::optional<std::string> markerFolder(std::string_view bytes);

// The folder the marker file names (markerFolder); nullopt when the file does
// not exist, "Cannot open file %s" when it exists but cannot be read, and the
// same with a reason when it is larger than kMaxMarkerBytes or names no
// folder.
std::optional<std::string> readMarker(const std::string& path);

// Writes folder and CR LF as the whole file. Fails with "Cannot create file %s".
void writeMarker(const std::string& path, std::string_view folder);

} // namespace vorn
