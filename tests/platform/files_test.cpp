#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Everything in the folder but the named file: leftovers of a write.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    vorn::testkit::ScratchFolder scratch{"files"};
    fs::path dir;
};

std::string allBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s + "\r\n\n\r" + std::string("\0\0", 2);
}

TEST_F(Files, RoundTripIsByteExact)
{
    const std::string bytes = allBytes();
    writeFile(path("a.htm"), bytes);
    EXPECT_EQ(readFile(path("a.htm")), bytes);
    writeFile(path("a.htm"), "");
    EXPECT_EQ(readFile(path("a.htm")), "");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, ReadErrorsNameTheFile)
{
    for (const std::string& p : {path("missing.htm"), dir.string()}) {
        try {
            readFile(p);
            ADD_FAILURE() << p;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + p);
        }
    }
}

TEST_F(Files, WriteKeepsModeAndFollowsLinks)
{
    writeFile(path("run.sh"), "old");
    ::chmod(path("run.sh").c_str(), 0751);
    writeFile(path("run.sh"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path("run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);

    fs::create_symlink(path("run.sh"), path("link.sh"));
    writeFile(path("link.sh"), "through");
    EXPECT_TRUE(fs::is_symlink(path("link.sh")));
    EXPECT_EQ(readFile(path("run.sh")), "through");
}

TEST_F(Files, WriteIntoMissingFolderFails)
{
    const std::string p = path("no/such/page.htm");
    try {
        writeFile(p, "x");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + p);
    }
}

// A write that fails part-way (the file-size limit stops it) leaves the old
// file byte for byte and no temporary file behind.
TEST_F(Files, WriteFailingPartWayLeavesOldFile)
{
    const std::string target = path("page.htm");
    const std::string old = allBytes();
    writeFile(target, old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        try {
            writeFile(target, std::string(100000, 'x'));
        } catch (const Error& e) {
            _exit(std::string(e.what()) == "Cannot create file " + target ? 7 : 8);
        }
        _exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "7: reported, 8: wrong text, 9: no error";
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entries(), 1u);
}

} // namespace

TEST_F(Files, CopyFileNewNeverReplaces)
{
    writeFile(path("a"), allBytes());
    writeFile(path("b"), "kept");
    EXPECT_TRUE(copyFileNew(path("a"), path("c")));
    EXPECT_EQ(readFile(path("c")), allBytes());
    EXPECT_FALSE(copyFileNew(path("a"), path("b")));
    EXPECT_EQ(readFile(path("b")), "kept");
    // The same file, a missing source, a folder, a missing target folder.
    EXPECT_FALSE(copyFileNew(path("a"), path("a")));
    EXPECT_EQ(readFile(path("a")), allBytes());
    EXPECT_FALSE(copyFileNew(path("missing"), path("d")));
    EXPECT_FALSE(copyFileNew(dir.string(), path("d")));
    EXPECT_FALSE(copyFileNew(path("a"), path("nofolder/d")));
    EXPECT_FALSE(fs::exists(path("d")));
    // A link at the target is not written through.
    fs::create_symlink(path("b"), path("link"));
    EXPECT_FALSE(copyFileNew(path("a"), path("link")));
    EXPECT_EQ(readFile(path("b")), "kept");
}
