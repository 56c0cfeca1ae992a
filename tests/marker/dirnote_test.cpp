// Runs the real dirnote program as a process.
#include "platform/files.h"
#include "testkit/run.h"
#include "testkit/scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both paths go through shellQuote because the command is a single string and a test folder holds
// a space. The settings reach the child through env, so the environment of the test process stays
// as it was.
vorn::testkit::RunResult runDirnote(const fs::path& program, const fs::path& shared)
{
    using vorn::testkit::shellQuote;
    return vorn::testkit::runProgram("env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen VORN_UNATTENDED=1 VORN_SHARED=" +
                                     shellQuote(shared.string()) + " " + shellQuote(program.string()));
}

class Dirnote : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "shared");
        fs::create_directories(dir / "Tools" / "Pixo");
        // The fixture only names the built program. Tests that need another program folder copy
        // the file there.
        built = fs::path(VORN_BIN_DIR) / "dirnote";
    }
    vorn::testkit::ScratchFolder scratch{"dirnote"};
    fs::path dir, built;
};

TEST_F(Dirnote, RecordsItsFolderAndASecondRunReplacesIt)
{
    const fs::path marker = dir / "shared" / "vornthumb1_0.tcb";
    vorn::testkit::RunResult r = runDirnote(built, dir / "shared");
    EXPECT_EQ(r.status, 0) << r.output;
    // The expected folder is the canonical one, so a symbolic link on the way to VORN_BIN_DIR does
    // not spoil the comparison.
    EXPECT_EQ(vorn::readFile(marker.string()), fs::canonical(VORN_BIN_DIR).string() + "/\r\n");

    const fs::path copy = dir / "Tools" / "Pixo" / "dirnote";
    fs::copy_file(built, copy);
    // The copy lies in another folder, so this run must change the marker. Had the line been
    // appended, the old folder would still come first and the exact comparison would fail.
    r = runDirnote(copy, dir / "shared");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(vorn::readFile(marker.string()), (dir / "Tools" / "Pixo").string() + "/\r\n");
}

TEST_F(Dirnote, FolderBytesAreWrittenAsTheyAre)
{
    // Latin-1 bytes, as an older system may have left them: no UTF-8 text.
    const fs::path folder = dir / "Tools" / "Caf\xe9 \xff";
    fs::create_directories(folder);
    fs::copy_file(built, folder / "dirnote");
    const vorn::testkit::RunResult r = runDirnote(folder / "dirnote", dir / "shared");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(vorn::readFile((dir / "shared" / "vornthumb1_0.tcb").string()), folder.string() + "/\r\n");
}

TEST_F(Dirnote, MissingSharedFolderIsReportedAndEndsNonZero)
{
    const fs::path shared = dir / "no-shared";
    const vorn::testkit::RunResult r = runDirnote(built, shared);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("Oskvar dirnote: Cannot create file " + (shared / "vornthumb1_0.tcb").string()),
              std::string::npos)
        << r.output;
    // The program must report the missing folder, not create it.
    EXPECT_FALSE(fs::exists(shared));
}

} // namespace
