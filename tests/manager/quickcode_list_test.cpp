// The list file format: how lines end, what counts as an entry, and that a
// written list reads back as the same entries.
#include "manager/quickcode_list.h"
#include "testkit/scratch.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

using namespace std::string_literals;

// Both CR LF and a lone CR or LF end a line, so LF CR gives an empty entry between them. Text
// after the last line end still counts as an entry, but a final line end adds none.
TEST(QuickCodeList, ReadsEveryLineEndAndKeepsEmptyLines)
{
    // A std::string carries its own length, so the rows with the s suffix keep the bytes after a
    // NUL; a plain literal would be cut there.
    const struct {
        std::string bytes;
        QuickCodeList entries;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},          // LF then CR: two line ends
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\nlast", {"a", "last"}},        // no line end after the last line
        {"a\r\nb\0c\r\nd"s, {"a", "b"}},     // a NUL ends the list
        {"a\r\n\0b"s, {"a"}},
        {"\0a"s, {}},
        {"dup\r\ndup\r\n", {"dup", "dup"}},
        {"\xe9t\xe9\r\n", {"\xe9t\xe9"}},    // bytes stay as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseQuickCodeList(c.bytes), c.entries) << testing::PrintToString(c.bytes);
}

TEST(QuickCodeList, WritesCrLfAfterEveryEntryAndReadsBack)
{
    EXPECT_EQ(formatQuickCodeList({}), "");
    EXPECT_EQ(formatQuickCodeList({""}), "\r\n");
    EXPECT_EQ(formatQuickCodeList({"<br>", "", "last"}), "<br>\r\n\r\nlast\r\n");
    // The entries are compared, not the bytes, because writing normalises line ends: "one" comes
    // back as "one\r\n", yet both parse to the same single entry.
    for (const std::string& bytes : {"a\rb\n\nc"s, "x\r\n\r\n"s, "\n\n\n"s, "one"s}) {
        const QuickCodeList entries = parseQuickCodeList(bytes);
        EXPECT_EQ(parseQuickCodeList(formatQuickCodeList(entries)), entries) << bytes;
    }
}

class QuickCodeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    vorn::testkit::ScratchFolder scratch{"qcode"};
    fs::path dir;
};

TEST_F(QuickCodeFiles, ReadAndWriteAFile)
{
    writeQuickCodeList(path("l.qzu"), {"<b></b>", ""});
    EXPECT_EQ(readFile(path("l.qzu")), "<b></b>\r\n\r\n");
    EXPECT_EQ(readQuickCodeList(path("l.qzu")), (QuickCodeList{"<b></b>", ""}));
    // A missing file, an empty name and a folder must all fail alike, with the name as given at
    // the end of the message.
    for (const std::string& missing : {path("none.qzl"), std::string(), dir.string()}) {
        try {
            readQuickCodeList(missing);
            ADD_FAILURE() << "read " << missing;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
        }
    }
}

TEST_F(QuickCodeFiles, AFailedWriteLeavesTheOldList)
{
    const std::string target = path("mine.qzu");
    writeQuickCodeList(target, {"old"});
    // The file size limit applies to a whole process, so a child takes it on and the test runner
    // keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process at the limit; ignored, it lets the write fail
        // with an error that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        try {
            // 1000 entries of 100 bytes plus CR LF make 102000 bytes, far past the 4096 allowed.
            writeQuickCodeList(target, QuickCodeList(1000, std::string(100, 'x')));
        } catch (const Error& e) {
            // _exit skips destructors and exit handlers, so the child never runs the clean-up that
            // belongs to the parent.
            _exit(std::string(e.what()) == "Cannot create file " + target ? 7 : 8);
        }
        _exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit; a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "7: reported, 8: wrong text, 9: no error";
    EXPECT_EQ(readFile(target), "old\r\n");
}

TEST(QuickCodeList, UserListNamesStayInsideTheFolder)
{
    // Blanks and leading dots are allowed: only the whole names "." and ".." are refused, not
    // "..x".
    EXPECT_EQ(userListPath("/q/", "My list"), "/q/My list.qzu");
    EXPECT_EQ(userListPath("/q/", "..x"), "/q/..x.qzu");
    for (const std::string& bad : {"a/b"s, "../up"s, "/abs"s, "."s, ".."s, "a\0b"s}) {
        try {
            userListPath("/q/", bad);
            ADD_FAILURE() << "accepted " << testing::PrintToString(bad);
        } catch (const Error& e) {
            // A NUL in the name is shown as "\0".
            std::string shown = bad;
            // what() is read as a C string, so a raw NUL would end the message early; the expected
            // text has a backslash and a zero instead.
            if (const auto nul = shown.find('\0'); nul != std::string::npos)
                shown.replace(nul, 1, "\\0");
            EXPECT_EQ(std::string(e.what()), "Cannot create file /q/" + shown + ".qzu");
        }
    }
}

} // namespace
