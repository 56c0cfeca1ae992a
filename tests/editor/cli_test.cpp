// The programs answer --help and --version on the command line, without a window.
#include "testkit/run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

vorn::testkit::RunResult run(const std::string& command)
{
    // No display at all: the answer must come before any window system is needed.
    return vorn::testkit::runProgram("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " + command);
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersion)
{
    for (const char* name : {"vornpro", "pixo", "updater", "dirnote"}) {
        SCOPED_TRACE(name);
        const std::string program = std::string(VORN_BIN_DIR) + "/" + name;
        const vorn::testkit::RunResult version = run(program + " --version");
        EXPECT_EQ(version.status, 0) << version.output;
        EXPECT_EQ(version.output.rfind(std::string(name) + " ", 0), 0u) << version.output;
        const vorn::testkit::RunResult help = run(program + " --help");
        EXPECT_EQ(help.status, 0) << help.output;
        EXPECT_EQ(help.output.rfind("Usage: " + std::string(name), 0), 0u) << help.output;
        EXPECT_NE(help.output.find("--version"), std::string::npos);
    }
    EXPECT_NE(run(std::string(VORN_BIN_DIR) + "/vornpro --help").output.find("[FILE]"), std::string::npos);
}

TEST(CommandLine, EditorRefusesAnUnknownOption)
{
    const vorn::testkit::RunResult r = run(std::string(VORN_BIN_DIR) + "/vornpro -platform offscreen --frobnicate");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("unknown option --frobnicate"), std::string::npos) << r.output;
}

} // namespace
