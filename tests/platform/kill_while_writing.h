#pragma once
// Kills a child process with SIGKILL in the middle of a write into a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vorntest {

// A file of the child's open in dir with some bytes written: a write under way.
inline bool writingInto(pid_t child, const std::filesystem::path& dir)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        struct stat st {};
        if (!ec && target.rfind(dir.string() + "/", 0) == 0 && ::stat(e.path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_size > 0)
            return true;
    }
    return false;
}

// Runs write over and over in a child and kills it once it is seen writing
// into dir; false if it never was.
inline bool killWhileWriting(const std::filesystem::path& dir, const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        for (;;)
            write();
    }
    // Not a timing check: only a guard against a child that never writes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool caught = false;
    while (!(caught = writingInto(child, dir)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(child, SIGKILL);
    return ::waitpid(child, nullptr, 0) == child && caught;
}

} // namespace vorntest
