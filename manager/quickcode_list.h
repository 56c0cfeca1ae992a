#pragma once
// Quick code list files: one snippet per line. Read leniently (CR LF, a lone
// CR or a lone LF ends a line; a NUL ends the list), written strictly (every
// entry followed by CR LF) and atomically.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using QuickCodeList = std::vector<std::string>;

// The entries of a list file's bytes. Empty lines are entries; a last line
// without a line end counts; an empty file is an empty list.
QuickCodeList parseQuickCodeList(std::string_view bytes);

// The bytes of a list file: every entry followed by CR LF.
std::string formatQuickCodeList(const QuickCodeList& entries);

// The most a list file is read to: a list is a few dozen snippets, and each
// entry becomes a row of a list box (a quarter of a million rows fill one in
// about half a second here).
inline constexpr std::size_t kMaxQuickCodeListBytes = std::size_t{256} << 10;

// Fails with "Cannot open file %s" (also for an empty path or a folder), with
// a reason for a file larger than kMaxQuickCodeListBytes or a device.
QuickCodeList readQuickCodeList(const std::string& path);

// Replaces the file atomically; a failed write leaves the old list intact and
// raises "Cannot create file %s".
void writeQuickCodeList(const std::string& path, const QuickCodeList& entries);

// The path of the user list called name in folder: folder + name + ".qzu".
// A name that cannot name a file inside folder ("/" or a NUL in it, "." or
// "..") fails with "Cannot create file %s", so nothing is written elsewhere.
std::string userListPath(std::string_view folder, std::string_view name);

} // namespace vorn
