#include "platform/process.h"

#include "platform/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {

namespace {

// Writes the whole value to fd; only async-signal-safe calls (it runs after fork).
void writeErrno(int fd, int value)
{
    const char* p = reinterpret_cast<const char*>(&value);
    std::size_t left = sizeof value;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

void startDetachedProgram(const std::string& path)
{
    // A NUL would cut the path short and start some other program.
    if (path.empty() || path.find('\0') != std::string::npos)
        throw Error(std::strerror(ENOENT));
    // The exec's errno comes back through a pipe that closes on a successful exec.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw Error(std::strerror(errno));
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};

    // Two forks: the middle process ends at once and is reaped here, so the
    // program is adopted by init and never waits on us.
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw Error(std::strerror(e));
    }
    if (middle == 0) {
        ::close(fds[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            ::execvp(argv[0], argv);
            writeErrno(fds[1], errno);
            ::_exit(127);
        }
        if (program < 0)
            writeErrno(fds[1], errno);
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    std::size_t got = 0;
    char* p = reinterpret_cast<char*>(&failure);
    while (got < sizeof failure) {
        const ssize_t n = ::read(fds[0], p + got, sizeof failure - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    if (got == sizeof failure && failure != 0)
        throw Error(std::strerror(failure));
}

} // namespace vorn
