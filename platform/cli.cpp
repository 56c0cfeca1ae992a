/*
 * Prints version or help text to the given stream. Only the first argument is looked at, so an
 * option placed later is ignored.
 */
#include "platform/cli.h"

#include <string_view>

namespace vorn {

int answerInfoOptions(int argc, char** argv, const ProgramInfo& info, std::ostream& out)
{
    if (argc < 2)
        return -1;
    const std::string_view a = argv[1];
    if (a == "--version") {
        out << info.name << ' ' << info.version << '\n';
        return 0;
    }
    if (a == "--help" || a == "-h") {
        out << "Usage: " << info.name;
        if (!info.usage.empty())
            out << ' ' << info.usage;
        // Each line of details brings its own line end, so the extra one below leaves a blank line
        // before the options.
        out << '\n' << info.title << "\n\n" << info.details;
        if (!info.details.empty())
            out << '\n';
        out << "  -h, --help     show this help and exit\n"
               "      --version  show the version and exit\n";
        return 0;
    }
    return -1;
}

} // namespace vorn
