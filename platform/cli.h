#pragma once
// The command-line options every program answers before it opens a window.
#include <ostream>
#include <string_view>

namespace vorn {

struct ProgramInfo {
    std::string_view name;     // "vornpro"
    std::string_view title;    // what the program is, one line
    std::string_view version;  // "3.0.2"
    std::string_view usage;    // the arguments after the name ("[FILE]"), may be empty
    std::string_view details;  // further lines of help, each ending in '\n'; may be empty
};

// Answers "--help" (or "-h") and "--version" in argv[1]: prints to out and
// returns 0. Returns -1 when argv holds neither, so the program carries on.
int answerInfoOptions(int argc, char** argv, const ProgramInfo& info, std::ostream& out);

} // namespace vorn
