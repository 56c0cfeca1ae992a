/*
 * Checks the lower layer of file output: temporary files that become the target in one step, the
 * removal of those a dead writer left, and reading from pipes. The AtomicWrites tests run twice,
 * once with unnamed temporaries and once with named ones, chosen by a process-wide switch that the
 * fixture sets and TearDown restores. Listing the scratch folder is the main evidence, since a
 * leftover shows there as an extra name. The pipe tests at the end need no folder and use a thread
 * as writer.
 */
#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"
#include "platform/io.h"

#include "tests/platform/kill_while_writing.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
    }
    void TearDown() override
    {
        // The switch outlives the test, so it is put back for whichever test runs next.
        allowUnnamedTemporaries(true);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::set<std::string> listing() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // Opens the file directly rather than through writeFile, whose removal of stale temporaries
    // would disturb the names a test is laying out.
    void put(const std::string& name, const std::string& bytes) const
    {
        const UniqueFd f(::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(f.valid());
        ASSERT_TRUE(writeAll(f.get(), bytes));
    }
    vorn::testkit::ScratchFolder scratch{"io"};
    fs::path dir;
};

// Every case runs with unnamed temporaries and with the named ones that file
// systems without them get.
class AtomicWrites : public TempDir, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The base version must run too, as it sets dir. Without it the paths would be relative to
        // the current folder.
        TempDir::SetUp();
        allowUnnamedTemporaries(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(, AtomicWrites, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// A save killed in the middle of a large write: the target is whole, old or
// new, and no temporary stays behind once the folder is next written to (at
// once where the temporary had no name).
TEST_P(AtomicWrites, SaveKilledPartWayLeavesNoTemporary)
{
    const std::string target = path("big.html");
    const std::string old(1000, 'o');
    // 64 MB take long enough to write that the child can be killed in the middle.
    const std::string big(64 << 20, 'n');
    writeFile(target, old);

    ASSERT_TRUE(vorntest::killWhileWriting(dir, [&] { writeFile(target, big); })) << "the child never wrote";

    // Either content is right, depending on when the kill came. A mixture or a shorter file is
    // not.
    const std::string now = readFile(target);
    EXPECT_TRUE(now == old || now == big) << "torn: " << now.size() << " bytes";
    if (GetParam())
        EXPECT_EQ(listing(), std::set<std::string>{"big.html"});
    else
        EXPECT_GT(listing().size(), 1u) << "the named temporary should be there until the next write";

    writeFile(path("other.html"), "x");
    // Stale temporaries are matched by target name, so it is this write, not the one to
    // other.html, that clears what the killed save left.
    writeFile(target, "after");
    EXPECT_EQ(listing(), (std::set<std::string>{"big.html", "other.html"}));
    EXPECT_EQ(readFile(target), "after");
}

TEST_P(AtomicWrites, SaveKeepsModeWritesThroughLinksAndCleansUpOnFailure)
{
    writeFile(path("new.htm"), "a");
    struct stat st {};
    ASSERT_EQ(::stat(path("new.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, newFileMode());

    ::chmod(path("new.htm").c_str(), 0751);
    fs::create_symlink(path("new.htm"), path("link.htm"));
    writeFile(path("link.htm"), "b");
    ASSERT_EQ(::stat(path("new.htm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_TRUE(fs::is_symlink(path("link.htm")));
    EXPECT_EQ(readFile(path("new.htm")), "b");

    // The file-size limit stops the write part-way.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        try {
            writeFile(path("new.htm"), std::string(100000, 'x'));
        } catch (const Error& e) {
            _exit(std::string(e.what()) == "Cannot create file " + path("new.htm") ? 7 : 8);
        }
        _exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 7) << "7: reported, 8: wrong text, 9: no error";
    EXPECT_EQ(readFile(path("new.htm")), "b");
    // With named temporaries, this shows that the failed write removed its own file.
    EXPECT_EQ(listing(), (std::set<std::string>{"new.htm", "link.htm"}));
}

// The staging an update does: many files finished, some closed early, then
// put in place or dropped.
TEST_P(AtomicWrites, ParkedFilesCommitOrVanish)
{
    const UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    AtomicFile kept, dropped;
    // The order is create, write, finish with the final mode, then park. Both files go through the
    // same steps, so only the commit or discard that follows makes the difference.
    for (AtomicFile* f : {&kept, &dropped}) {
        ASSERT_TRUE(f->create(folder.get(), ".stage-"));
        ASSERT_TRUE(f->write("staged"));
        ASSERT_TRUE(f->finish(0640));
        ASSERT_TRUE(f->park());
    }
    fs::create_directories(dir / "sub");
    const UniqueFd sub(::open((dir / "sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The target folder is another than the one the file was created in, so commit takes its own
    // folder descriptor.
    ASSERT_TRUE(kept.commit(sub.get(), "prog"));
    dropped.discard();
    // The listing does not go into subfolders, so "sub" alone means that no temporary is left
    // beside it.
    EXPECT_EQ(listing(), std::set<std::string>{"sub"});
    EXPECT_EQ(readFile(path("sub/prog")), "staged");
    struct stat st {};
    ASSERT_EQ(::stat(path("sub/prog").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A copy never replaces a file that is already there.
TEST_P(AtomicWrites, CommitUnlessExistsKeepsWhatIsThere)
{
    put("there.jpg", "old");
    for (const char* name : {"there.jpg", "new.jpg"}) {
        AtomicFile f;
        ASSERT_TRUE(f.create(dir.string(), std::string(".") + name + "."));
        ASSERT_TRUE(f.write("copy"));
        ASSERT_TRUE(f.finish(0644));
        // The result is true for both names, so it does not tell whether the copy was put in
        // place. The contents below do.
        EXPECT_TRUE(f.commitUnlessExists(name));
    }
    EXPECT_EQ(readFile(path("there.jpg")), "old");
    EXPECT_EQ(readFile(path("new.jpg")), "copy");
    EXPECT_EQ(listing(), (std::set<std::string>{"there.jpg", "new.jpg"}));
}

// Only temporaries of this target whose writer is gone and which nobody holds
// locked are taken; anything that merely looks similar stays.
TEST_F(TempDir, StaleTemporariesAreTheOnlyOnesRemoved)
{
    // A child that has ended and been waited for yields a process number that no longer belongs to
    // anyone. Without the wait it would remain as a zombie and its number would still count as in
    // use.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);

    // Each name misses one condition for removal. Process 1 runs as long as the system does, so
    // its number stands for a living writer.
    const std::set<std::string> kept = {
        "page.htm",
        ".page.htm.1-abcdEF12",             // its writer is alive
        ".page.htm." + dead + "-locked00",  // someone holds its lock
        ".page.htm.Ab12Cd",                 // not our pattern
        ".page.htm." + dead + "-abcd",      // too few letters
        ".page.htm." + dead + "-abcdEF12x", // too many
        ".other.htm." + dead + "-abcdEF12", // another target's
        "page.htm." + dead + "-abcdEF12",   // not hidden: not ours
    };
    for (const auto& name : kept)
        put(name, "keep");
    put(".page.htm." + dead + "-abcdEF12", "stale");
    // The name fits the pattern, but it is a folder and must stay.
    fs::create_directory(dir / (".page.htm." + dead + "-folder00"));
    // The lock belongs to this open descriptor, so holder has to live until the write below is
    // over.
    const UniqueFd holder(::open(path(".page.htm." + dead + "-locked00").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    // The write that triggers the clean-up. Its target page.htm is already in the kept set, which
    // therefore needs only the folder added.
    writeFile(path("page.htm"), "new");
    std::set<std::string> expected = kept;
    expected.insert(".page.htm." + dead + "-folder00");
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(readFile(path("page.htm")), "new");
}

TEST(Io, ReadAllTakesEverythingFromAPipe)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
    UniqueFd in(p[0]), out(p[1]);
    // More than a pipe holds by default on Linux (64 KB), so the writer needs a thread of its own.
    // Written from this one, the bytes would block before the read began.
    const std::string bytes(200000, '\0');
    std::thread writer([&] {
        writeAll(out.get(), bytes);
        // Closing the last write end is what gives the reader its end of file. Without it readAll
        // would wait on.
        out.close();
    });
    // The "x" shows that readAll appends to the string and does not clear it.
    std::string got = "x";
    EXPECT_TRUE(readAll(in.get(), got));
    writer.join();
    EXPECT_EQ(got, "x" + bytes);

    UniqueFd moved(std::move(in));
    // Moving hands the descriptor over and leaves the source invalid, so it is not closed twice.
    EXPECT_FALSE(in.valid());
    EXPECT_TRUE(moved.close());
    EXPECT_FALSE(readAll(-1, got));
}

TEST(Io, ReadIntoFillsTheBufferAcrossShortReadsThenStopsAtTheEnd)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
    UniqueFd in(p[0]), out(p[1]);
    std::string bytes(200000, 'a');
    // Marks the last byte the first call must fetch. A read that stopped early would leave a NUL
    // there.
    bytes[149999] = 'b';
    std::thread writer([&] {
        writeAll(out.get(), bytes);  // more than a pipe holds: the reader sees it in pieces
        out.close();
    });
    std::string got(150000, '\0');
    EXPECT_EQ(readInto(in.get(), got.data(), got.size()), 150000);
    EXPECT_EQ(got, bytes.substr(0, 150000));
    // The second call asks for 150000 bytes but only 200000 - 150000 = 50000 are left, so it
    // returns the smaller count once the writer has closed.
    EXPECT_EQ(readInto(in.get(), got.data(), got.size()), 50000);
    writer.join();
    // 0 means the end was reached before any byte, while -1 means an error.
    EXPECT_EQ(readInto(in.get(), got.data(), got.size()), 0);
    EXPECT_EQ(readInto(-1, got.data(), got.size()), -1);
}

} // namespace
