/*
 * Runs a shell command with its output read through a pipe, and quotes words for such commands.
 */
#include "testkit/run.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace vorn::testkit {

RunResult runProgram(const std::string& command)
{
    RunResult r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    // The pipe is read to its end first, so a program with much output cannot block on a full
    // pipe.
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string shellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // A single-quoted word cannot hold its own quote, so it is closed, an escaped quote added,
        // and reopened: a'b becomes 'a'\''b'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace vorn::testkit
