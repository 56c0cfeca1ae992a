#pragma once
// Runs a program through the shell and collects what it writes.
#include <string>

namespace vorn::testkit {

struct RunResult {
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string output;  // standard output, then standard error interleaved
};

// Runs command with /bin/sh, standard error joined to standard output.
RunResult runProgram(const std::string& command);

// A shell word holding text as it is.
std::string shellQuote(const std::string& text);

} // namespace vorn::testkit
