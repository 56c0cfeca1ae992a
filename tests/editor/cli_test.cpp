// The programs answer --help and --version on the command line, without a window.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result run(const std::string& command)
{
    Result r;
    // No display at all: the answer must come before any window system is needed.
    FILE* p = ::popen(("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " + command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p))
        r.out += buf.data();
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersion)
{
    for (const char* name : {"vornpro", "pixo", "updater", "dirnote"}) {
        SCOPED_TRACE(name);
        const std::string program = std::string(VORN_BIN_DIR) + "/" + name;
        const Result version = run(program + " --version");
        EXPECT_EQ(version.status, 0) << version.out;
        EXPECT_EQ(version.out.rfind(std::string(name) + " ", 0), 0u) << version.out;
        const Result help = run(program + " --help");
        EXPECT_EQ(help.status, 0) << help.out;
        EXPECT_EQ(help.out.rfind("Usage: " + std::string(name), 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
    EXPECT_NE(run(std::string(VORN_BIN_DIR) + "/vornpro --help").out.find("[FILE]"), std::string::npos);
}

TEST(CommandLine, EditorRefusesAnUnknownOption)
{
    const Result r = run(std::string(VORN_BIN_DIR) + "/vornpro -platform offscreen --frobnicate");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("unknown option --frobnicate"), std::string::npos) << r.out;
}

} // namespace
