#pragma once
// Byte-exact file reading and atomic writing.
#include "platform/io.h"

#include <functional>
#include <string>
#include <string_view>

namespace vorn {

// The whole file, byte for byte. Fails with "Cannot open file %s".
std::string readFile(const std::string& path);
// Hands a file's bytes to sink in blocks of up to 64 KB, in order, with the
// errors of readFile; returns how many bytes there were.
std::size_t readFileBlocks(const std::string& path, const std::function<void(std::string_view)>& sink);
// True for a file that reads the same twice (not a pipe or a device).
bool isRegularFile(const std::string& path);

// Replaces the file's content atomically: a temporary file in the same folder
// is written, flushed and renamed over the target, keeping the old file's mode,
// and the folder is flushed so the new name survives a power cut. A link is
// written through, not replaced. On any failure the old file stays as it was
// and "Cannot create file %s" is raised.
void writeFile(const std::string& path, std::string_view bytes);

// The mode a newly created file gets: 0666 less the process's umask. The umask
// is read once; changing it to read it would race with other threads' files.
unsigned newFileMode();
unsigned processUmask();

// Copies the file from to the new file to; never replaces anything at to.
// Says whether the copy was made; on failure nothing is left at to.
bool copyFileNew(const std::string& from, const std::string& to);

bool fileExists(const std::string& path);     // a regular file (or link to one)
bool folderExists(const std::string& path);

} // namespace vorn
