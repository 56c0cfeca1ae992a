/*
 * Checks reading, writing and copying of whole files on a real file system, including what happens
 * with pipes, devices, sockets, links and names that hold a NUL. Each test works in its own
 * scratch folder and compares exact bytes and exact error texts. Counting the folder's entries
 * afterwards shows whether a write left a temporary file behind. Where a state is hard to reach,
 * the tests bring it about themselves: a thread feeds a pipe, a callback changes the file being
 * read, and a forked child runs under a file-size limit.
 */
#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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
        // The count takes in the target itself, so a test that wrote one file expects 1.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    vorn::testkit::ScratchFolder scratch{"files"};
    fs::path dir;
};

// Gives 262 bytes: the 256 byte values, four of mixed line ends and two NULs. Any translation of
// line ends or stop at a NUL would change them. The last string needs its length, as a plain
// literal would end at its first NUL.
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
    // Writing nothing must leave an existing, empty file in place of the 262 bytes.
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

// The message of what f raises; "" when it raises nothing.
template <class F>
std::string failure(F f)
{
    // Turning the outcome into a string lets one comparison check both that an error came and what
    // it says. Only Error is caught, so an exception of another type still fails the test.
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

TEST_F(Files, WhatIsNoFileIsRefusedOnSightWithItsReason)
{
    const std::string socketPath = path("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a fixed array, so the length is checked before the copy. The strict comparison
    // leaves room for the closing NUL, which is there because addr was zeroed.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Larger than the limit without a byte on the disk.
    const std::string sparse = path("sparse.htm");
    writeFile(sparse, "");
    // The shift is done in off_t because 2 << 30 does not fit a 32-bit int. The result is 2 GB,
    // four times the limit in the expected message.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{2} << 30), 0);
    const std::string small = path("small.htm");
    // One byte more than the 2048 passed as the limit below.
    writeFile(small, std::string(2049, 'x'));

    const struct {
        std::string path;
        std::size_t limit;
        std::string reason;  // "" for the first line alone
    } cases[] = {
        {"/dev/zero", kMaxFileBytes, "It is a device, not a file."},  // endless
        {"/dev/null", kMaxFileBytes, "It is a device, not a file."},
        {socketPath, kMaxFileBytes, "It is not a file."},
        {sparse, kMaxFileBytes, "It is larger than 512 MB, the most that is read from one file."},
        {small, 2048, "It is larger than 2 KB, the most that is read from one file."},
        {dir.string(), kMaxFileBytes, ""},
        {path("missing"), kMaxFileBytes, ""},
    };
    for (const auto& c : cases) {
        // A reason, where there is one, stands on a second line. A folder and a missing file get
        // the first line alone.
        const std::string expected = "Cannot open file " + c.path + (c.reason.empty() ? "" : "\n" + c.reason);
        EXPECT_EQ(failure([&] { readFile(c.path, c.limit); }), expected);
    }
    ::close(sock);
    // The limit is inclusive: 2049 bytes pass a limit of 2049.
    EXPECT_EQ(readFile(small, 2049), std::string(2049, 'x'));
}

TEST_F(Files, APathCutShortByANulIsNeitherReadNorWritten)
{
    // The system would take "…/page.htm": another file than the one named.
    writeFile(path("page.htm"), "kept");
    // The length of 5 counts the NUL and ".bak". In the messages the NUL is shown as a backslash
    // and a zero, so the name is not cut there either.
    const std::string cut = path("page.htm") + std::string("\0.bak", 5);
    EXPECT_EQ(failure([&] { readFile(cut); }), "Cannot open file " + path("page.htm") + "\\0.bak");
    EXPECT_EQ(failure([&] { writeFile(cut, "lost"); }), "Cannot create file " + path("page.htm") + "\\0.bak");
    EXPECT_FALSE(copyFileNew(path("page.htm"), path("copy") + std::string("\0x", 2)));
    EXPECT_FALSE(fileExists(cut));
    EXPECT_FALSE(folderExists(dir.string() + std::string("\0", 1)));
    EXPECT_EQ(readFile(path("page.htm")), "kept");
    // One entry means that no "copy" was made under the shortened target name.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, APipeIsReadUntilItsWriterCloses)
{
    std::signal(SIGPIPE, SIG_IGN);  // a reader that gave up must not end the test
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No writer: nothing to wait for.
    EXPECT_EQ(readFile(fifo), "");

    // A writer waiting in its open for a reader, then sending in two parts.
    const std::string bytes = allBytes() + std::string(30000, 'p');
    std::thread writer([&] {
        const UniqueFd out(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        writeAll(out.get(), std::string_view(bytes).substr(0, 100));
        // During the pause the pipe is empty but still has a writer. The reader must wait then,
        // and take only the closing of the writer's end as the end of the data.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writeAll(out.get(), std::string_view(bytes).substr(100));
    });
    FileReader reader(fifo);
    // A pipe has no size to know beforehand, so the reader must tell it from a regular file.
    EXPECT_FALSE(reader.regular());
    std::string got;
    reader.read([&](std::string_view block) { got.append(block); });
    writer.join();
    EXPECT_EQ(got, bytes);
}

TEST_F(Files, APipeWhoseWriterNeverFinishesIsGivenUp)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // On Linux, opening a pipe for both reading and writing does not wait for another side. Since
    // this descriptor stays open, the reader never meets an end of file and only its time limit
    // can stop it.
    const UniqueFd keep(::open(fifo.c_str(), O_RDWR | O_CLOEXEC));  // a writer that stays
    ASSERT_TRUE(keep.valid());
    ASSERT_TRUE(writeAll(keep.get(), "some"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failure([&] { readFile(fifo); }),
              "Cannot open file " + fifo + "\nIts writer did not finish within 5 seconds.");
    // The bound is far above the 5 seconds of the message, so a slow machine does not fail the
    // test but a hang that ends late does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(Files, AFileThatChangesWhileItIsReadEndsWhereItEnds)
{
    const std::string file = path("page.htm");
    const std::string bytes = allBytes() + std::string(500000, 'a');
    writeFile(file, bytes);
    {
        // Cut short after the first block.
        FileReader reader(file);
        EXPECT_EQ(reader.size(), bytes.size());
        std::string got;
        reader.read([&](std::string_view block) {
            // True only in the first call, so the file is cut once. The expected 100000 bytes also
            // require a first block no longer than that, as bytes already handed over cannot be
            // taken back.
            if (got.empty()) {
                EXPECT_EQ(::truncate(file.c_str(), 100000), 0);
            }
            got.append(block);
        });
        EXPECT_EQ(got, bytes.substr(0, 100000));
        // Read again, from the start.
        got.clear();
        // The same reader starts again at the beginning and returns the number of bytes it handed
        // over.
        EXPECT_EQ(reader.read([&](std::string_view block) { got.append(block); }), 100000u);
        EXPECT_EQ(got, bytes.substr(0, 100000));
    }
    {
        // Growing past the limit while it is read.
        FileReader reader(file, 200000);
        const UniqueFd append(::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        EXPECT_EQ(failure([&] {
                      reader.read([&](std::string_view) { writeAll(append.get(), std::string(65536, 'b')); });
                  }),
                  "Cannot open file " + file + "\nIt is larger than 195 KB, the most that is read from one file.");
    }
}

TEST_F(Files, WriteKeepsModeAndFollowsLinks)
{
    writeFile(path("run.sh"), "old");
    ::chmod(path("run.sh").c_str(), 0751);
    writeFile(path("run.sh"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path("run.sh").c_str(), &st), 0);
    // The mask leaves out the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0751u);

    fs::create_symlink(path("run.sh"), path("link.sh"));
    writeFile(path("link.sh"), "through");
    EXPECT_TRUE(fs::is_symlink(path("link.sh")));
    // Reading the target by its own name shows that the bytes went through the link. Had the link
    // been replaced, this file would still say "new".
    EXPECT_EQ(readFile(path("run.sh")), "through");
}

TEST_F(Files, WriteReplacesOnlyAFile)
{
    // A settings file or a document linked to a device, a pipe, a folder.
    fs::create_symlink("/dev/null", path("null.ini"));
    ASSERT_EQ(::mkfifo(path("fifo.htm").c_str(), 0600), 0);
    fs::create_directory(path("folder.htm"));
    for (const char* name : {"null.ini", "fifo.htm", "folder.htm"}) {
        EXPECT_EQ(failure([&] { writeFile(path(name), "x"); }), "Cannot create file " + path(name));
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // The types are checked after the writes because replacing by rename would have put a regular
    // file at these names.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_fifo(path("fifo.htm")));
    EXPECT_TRUE(fs::is_directory(path("folder.htm")));
    // The three are the link, the pipe and the folder.
    EXPECT_EQ(entries(), 3u);  // no temporary left
}

TEST_F(Files, AFileOfTheProgramsOwnReplacesALinkAtItsName)
{
    writeFile(path("secret"), "kept");
    fs::create_symlink(path("secret"), path("temp.kpv"));
    fs::create_symlink(path("gone"), path("dangling.kpv"));
    // AtLink::Replace turns round the default seen in WriteKeepsModeAndFollowsLinks: the link
    // gives way to a regular file and what it pointed to is left alone.
    writeFile(path("temp.kpv"), "page", AtLink::Replace);
    writeFile(path("dangling.kpv"), "page", AtLink::Replace);
    for (const char* name : {"temp.kpv", "dangling.kpv"}) {
        EXPECT_FALSE(fs::is_symlink(path(name))) << name;
        EXPECT_EQ(readFile(path(name)), "page");
    }
    EXPECT_EQ(readFile(path("secret")), "kept");
    // The dangling link's target must not come into being through the write.
    EXPECT_FALSE(fs::exists(path("gone")));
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

    // The limit is set in a child because it holds for a whole process and would hit the later
    // tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write return an error that
        // writeFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes fit and 100000 do not, so the write fails after it has begun.
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        try {
            writeFile(target, std::string(100000, 'x'));
        } catch (const Error& e) {
            // _exit skips destructors and exit handlers. A normal return would let the child go on
            // with the test run and remove the scratch folder its parent still uses.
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
    // Neither of the failed copies may leave an empty target.
    EXPECT_FALSE(fs::exists(path("d")));
    // A link at the target is not written through.
    fs::create_symlink(path("b"), path("link"));
    EXPECT_FALSE(copyFileNew(path("a"), path("link")));
    EXPECT_EQ(readFile(path("b")), "kept");
}
