#include "syntax/rtfstream.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vorn {

TFileStream::TFileStream(const std::string& path) : owned_(true), name_(path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        raise(kCannotCreateFile, path);
}

TFileStream::TFileStream(int fd, std::string name) : fd_(fd), owned_(false), name_(std::move(name)) {}

TFileStream::~TFileStream()
{
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

void TFileStream::Write(const char* data, std::size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd_, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raise(kUnableToWrite, name_);
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

void TFileStream::Close()
{
    if (owned_ && fd_ >= 0) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            raise(kUnableToWrite, name_);
    }
}

} // namespace vorn
