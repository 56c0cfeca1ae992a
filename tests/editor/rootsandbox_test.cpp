// Starting the editor as root: the web engine's sandbox is turned off by the
// program itself, once, and only when nobody chose otherwise.
#include "editor/rootsandbox.h"
#include "testkit/scratch.h"
#include "testkit/run.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps the variable as the test found it.
class SandboxVariable : public ::testing::Test {
protected:
    // Copies the value into saved before the unsetenv, since the pointer getenv returns need not
    // stay valid once the environment changes. Each test of this fixture then starts with the
    // variable unset, whatever the shell that runs the tests had set.
    void SetUp() override
    {
        if (const char* v = std::getenv(vorn::kWebSandboxVariable))
            saved = v;
        ::unsetenv(vorn::kWebSandboxVariable);
    }
    void TearDown() override
    {
        if (saved)
            ::setenv(vorn::kWebSandboxVariable, saved->c_str(), 1);
        else
            ::unsetenv(vorn::kWebSandboxVariable);
    }
    // Keeps unset apart from set but empty: the first gives nullopt, the second an empty string.
    // The "root, set empty" case needs that difference, as an empty value counts as somebody's
    // choice.
    static std::optional<std::string> value()
    {
        const char* v = std::getenv(vorn::kWebSandboxVariable);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::optional<std::string> saved;
};

TEST_F(SandboxVariable, TurnedOffOnlyForRootAndOnlyWhenUnset)
{
    const struct {
        const char* what;
        unsigned euid;
        std::optional<std::string> before;
        bool changed;
        std::optional<std::string> after;
    } cases[] = {
        {"root", 0, std::nullopt, true, "1"},
        {"root, set by the user", 0, "0", false, "0"},
        {"root, set empty", 0, "", false, ""},
        {"another user", 1000, std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            ::setenv(vorn::kWebSandboxVariable, c.before->c_str(), 1);
        else
            ::unsetenv(vorn::kWebSandboxVariable);
        // A stream for each case, so that the message of the first one cannot reach the cases that
        // must write nothing.
        std::ostringstream err;
        EXPECT_EQ(vorn::disableWebSandboxForRoot(c.euid, err), c.changed);
        EXPECT_EQ(value(), c.after);
        if (c.changed)
            EXPECT_NE(err.str().find("root"), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str(), "");
    }
}

TEST_F(SandboxVariable, SaidOnce)
{
    std::ostringstream err;
    EXPECT_TRUE(vorn::disableWebSandboxForRoot(0, err));
    // The first call has left the variable set to "1", and a variable that is set is left alone,
    // so this call returns false and adds nothing to err.
    EXPECT_FALSE(vorn::disableWebSandboxForRoot(0, err));
    const std::string text = err.str();
    ASSERT_FALSE(text.empty());
    // The first line end has to be the last character too: one line, and a finished one. Without
    // any line end, find gives npos and the check fails.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

// The real editor, started as root with nothing set, opens its preview (the
// screenshot run shows the preview and ends once the page has loaded).
TEST(RootStart, EditorWithPreviewRunsAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the web engine refuses root only";
    const vorn::testkit::ScratchFolder scratch("rootstart");
    const fs::path& dir = scratch.path();
    // A program folder of its own, so its settings file stays here.
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "shared");
    fs::create_directories(dir / "temp");
    fs::copy_file(fs::path(VORN_BIN_DIR) / "vornpro", dir / "prog" / "vornpro");
    // Without recursive, fs::copy would take the files directly in data and leave out its
    // subfolders.
    fs::copy(fs::path(VORN_BIN_DIR) / "data", dir / "prog" / "data", fs::copy_options::recursive);

    // env -u takes the variable out even if the shell running the tests has it. The offscreen
    // platform needs no display, and timeout ends an editor that hangs after 120 seconds, which
    // shows as a status other than 0.
    const std::string cmd = "cd '" + dir.string() + "' && env -u " + vorn::kWebSandboxVariable +
                            " QT_QPA_PLATFORM=offscreen VORN_UNATTENDED=1 VORN_SHARED='" + (dir / "shared").string() +
                            "/' VORN_TEMP='" + (dir / "temp").string() + "/' VORN_SCREENSHOT_DIR='" +
                            (dir / "shots").string() + "' timeout 120 ./prog/vornpro";
    const vorn::testkit::RunResult run = vorn::testkit::runProgram(cmd);
    const std::string& out = run.output;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_TRUE(fs::exists(dir / "shots" / "vornpro-preview.png")) << out;
    const auto said = out.find("running as root");
    EXPECT_NE(said, std::string::npos) << out;
    // Searches again from one character past the first hit, so a second notice anywhere later in
    // the output fails the test.
    EXPECT_EQ(out.find("running as root", said + 1), std::string::npos) << out;
}

} // namespace
