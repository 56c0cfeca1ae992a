/*
 * Writes bytes to a file it opened or to a descriptor it was handed, and raises an error on
 * failure.
 */
#include "syntax/rtfstream.h"

#include "platform/errors.h"

#include <fcntl.h>

namespace vorn {

TFileStream::TFileStream(const std::string& path)
    : owned_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), fd_(owned_.get()), name_(path)
{
    if (!owned_.valid())
        raise(kCannotCreateFile, path);
}

TFileStream::TFileStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

void TFileStream::Write(const char* data, std::size_t count)
{
    if (!writeAll(fd_, std::string_view(data, count)))
        raise(kUnableToWrite, name_);
}

void TFileStream::Close()
{
    if (owned_.valid()) {
        // Forgotten before the close, so fd_ holds no stale number even if that raises.
        fd_ = -1;
        if (!owned_.close())
            raise(kUnableToWrite, name_);
    }
}

} // namespace vorn
