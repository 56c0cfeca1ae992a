#pragma once
// A small file system of the test's own (tmpfs) that can be filled up, made
// read-only and given its space back, mounted in a mount namespace of the
// test process so nothing outlives it. Root can mount directly; anyone else
// gets a user namespace where that is allowed. Where neither works the tests
// say so and skip.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace vorn::test {

// Enters a private mount namespace; called before any thread starts, since a
// user namespace can only be entered by a process with one thread.
// An empty result means mounts can be made.
inline std::string enterPrivateMounts()
{
    auto writeProc = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return ok;
    };
    if (::geteuid() != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("cannot enter a user namespace: ") + std::strerror(errno);
        writeProc("/proc/self/setgroups", "deny");
        if (!writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return "cannot map the user into its namespace";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("cannot enter a mount namespace: ") + std::strerror(errno);
    }
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return {};
}

// What enterPrivateMounts said when the test program started.
const std::string& mountsUnavailable();

class SmallDisk {
public:
    // Mounts a file system of kib KiB on folder, which must exist.
    SmallDisk(std::filesystem::path folder, int kib) : folder_(std::move(folder)), kib_(kib)
    {
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options(false).c_str()) == 0;
        if (!mounted_)
            ADD_FAILURE() << "mounting a tmpfs on " << folder_ << ": " << std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Takes the free space down to about leave bytes (a whole number of
    // pages) with a file of its own at the top of the disk.
    void fill(std::size_t leave = 0)
    {
        const std::string filler = (folder_ / ".filler").string();
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC) << std::strerror(errno);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const off_t keep = size > static_cast<off_t>(leave) ? size - static_cast<off_t>(leave) : 0;
        ASSERT_EQ(::ftruncate(fd, keep & ~off_t(4095)), 0);
        ::close(fd);
    }
    // Gives back what fill took.
    void freeUp() { std::filesystem::remove(folder_ / ".filler"); }

    void setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options(readOnly).c_str()), 0)
            << std::strerror(errno);
    }

    bool mounted() const { return mounted_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::string options(bool) const { return "size=" + std::to_string(kib_) + "k,mode=0755"; }

    std::filesystem::path folder_;
    int kib_;
    bool mounted_ = false;
};

} // namespace vorn::test

// Skips a test where no file system can be mounted.
#define VORN_NEED_MOUNTS()                                                                      \
    do {                                                                                        \
        if (!::vorn::test::mountsUnavailable().empty())                                         \
            GTEST_SKIP() << "needs a tmpfs of its own: " << ::vorn::test::mountsUnavailable(); \
    } while (0)
