// Runs the real dirnote program as a process.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ProcessResult {
    int status;
    std::string err;
};

ProcessResult runDirnote(const fs::path& program, const fs::path& shared)
{
    const std::string cmd = "env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen VORN_UNATTENDED=1 VORN_SHARED='" + shared.string() +
                            "' '" + program.string() + "' 2>&1";
    ProcessResult r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p))
        r.err += buf.data();
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class Dirnote : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vorn-dirnote-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "shared");
        fs::create_directories(dir / "Tools" / "Pixo");
        built = fs::path(VORN_BIN_DIR) / "dirnote";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, built;
};

TEST_F(Dirnote, RecordsItsFolderAndASecondRunReplacesIt)
{
    const fs::path marker = dir / "shared" / "vornthumb1_0.tcb";
    ProcessResult r = runDirnote(built, dir / "shared");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vorn::readFile(marker.string()), fs::canonical(VORN_BIN_DIR).string() + "/\r\n");

    const fs::path copy = dir / "Tools" / "Pixo" / "dirnote";
    fs::copy_file(built, copy);
    r = runDirnote(copy, dir / "shared");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vorn::readFile(marker.string()), (dir / "Tools" / "Pixo").string() + "/\r\n");
}

TEST_F(Dirnote, FolderBytesAreWrittenAsTheyAre)
{
    // Latin-1 bytes, as an older system may have left them: no UTF-8 text.
    const fs::path folder = dir / "Tools" / "Caf\xe9 \xff";
    fs::create_directories(folder);
    fs::copy_file(built, folder / "dirnote");
    const ProcessResult r = runDirnote(folder / "dirnote", dir / "shared");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vorn::readFile((dir / "shared" / "vornthumb1_0.tcb").string()), folder.string() + "/\r\n");
}

TEST_F(Dirnote, MissingSharedFolderIsReportedAndEndsNonZero)
{
    const fs::path shared = dir / "no-shared";
    const ProcessResult r = runDirnote(built, shared);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Oskvar dirnote: Cannot create file " + (shared / "vornthumb1_0.tcb").string()),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(shared));
}

} // namespace
