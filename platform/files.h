#pragma once
// Byte-exact file reading and atomic writing.
#include "platform/io.h"

#include <functional>
#include <string>
#include <string_view>

namespace vorn {

// The most a reader takes from one file unless it says otherwise: the pane
// holds under 2 GB, and a Windows-1252 file can triple on its way in.
inline constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;
// How long a read waits, in all, for a pipe's writer to finish.
inline constexpr int kPipeWaitMs = 5000;

// A file opened for reading, checked before a byte is read. What cannot be
// read as a file fails with "Cannot open file %s"; what is refused on sight
// gets a second line that says why: a device (it could be read forever, or
// never answer), a socket, a regular file larger than limit. A folder, a
// missing or unreadable file, and a path holding a NUL get the first line
// alone. A pipe (a FIFO, a process substitution) opens at once, with or
// without a writer, and is read until its writer closes it.
class FileReader {
public:
    explicit FileReader(const std::string& path, std::size_t limit = kMaxFileBytes);

    // A regular file, which can be read again; a pipe reads once.
    bool regular() const { return regular_; }
    // A regular file's size when it was opened (0 for a pipe).
    std::size_t size() const { return size_; }
    // Hands the bytes to sink in blocks of up to 64 KB, from the start of the
    // file, and returns how many there were. A file that shrinks while it is
    // read ends early. Fails with "Cannot open file %s" on a read error, and
    // with a reason when more than limit bytes come or a pipe's writer has
    // not finished within kPipeWaitMs.
    std::size_t read(const std::function<void(std::string_view)>& sink);

private:
    std::string path_;
    UniqueFd fd_;
    std::size_t limit_;
    std::size_t size_ = 0;
    bool regular_ = false;
};

// The whole file, byte for byte, with the checks and errors of FileReader.
std::string readFile(const std::string& path, std::size_t limit = kMaxFileBytes);

// What a write does with a link at its path.
enum class AtLink {
    WriteThrough,  // the user's own file kept as a link: the file it names is written
    Replace,       // a file of the program's own: the link goes, whatever it named stays
};

// Replaces the file's content atomically: a temporary file in the same folder
// is written, flushed and renamed over the target, keeping the old file's mode,
// and the folder is flushed so the new name survives a power cut. A link is
// written through, or replaced as at says. Only a regular file is replaced: a
// folder, a device, a pipe or a socket at path fails. On any failure the old
// file stays as it was and "Cannot create file %s" is raised.
void writeFile(const std::string& path, std::string_view bytes, AtLink at = AtLink::WriteThrough);

// writeFile in pieces: the bytes are written as they come, and the file at
// path changes only at commit. Each step raises "Cannot create file %s" on
// failure; a replacement dropped before commit leaves no trace.
class FileReplacement {
public:
    FileReplacement(const std::string& path, AtLink at = AtLink::WriteThrough);
    void write(std::string_view bytes);
    void commit();

private:
    std::string path_;
    std::string name_;  // in dir_, the link's file when one is written through
    UniqueFd dir_;
    AtomicFile file_;
    mode_t mode_ = 0;
};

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
