// The recovery journal's record and its locks.
#include "platform/journal.h"
#include "testkit/scratch.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Gives each field except paneText a value of its own, so that a field lost or swapped on the way
// shows up in expectSame.
Journal sample(std::string text)
{
    Journal j;
    j.fileName = "/home/u/site/caf\xe9.htm";  // a name that is not UTF-8
    j.encoding = "Windows-1252";
    j.syntax = "HTML";
    j.caret = 7;
    j.time = 1700000000;
    j.pid = 4242;
    j.text = std::move(text);
    return j;
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs. A field added to
// Journal has to be added here too, or the round trip no longer checks it.
void expectSame(const Journal& a, const Journal& b)
{
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.encoding, b.encoding);
    EXPECT_EQ(a.paneText, b.paneText);
    EXPECT_EQ(a.syntax, b.syntax);
    EXPECT_EQ(a.caret, b.caret);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.pid, b.pid);
    EXPECT_EQ(a.text, b.text);
}

TEST(JournalRecord, RoundTripsEveryByte)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // Empty name and empty text together, so zero-length fields are decoded too.
    Journal untitled = sample("");
    untitled.fileName.clear();
    untitled.paneText = true;
    for (const Journal& j : {sample("a\0b\nc\r\n"), sample(all), untitled, sample(std::string(1 << 20, 'x'))}) {
        // The text's size names the record in a failure: 256 is the one with all bytes, 0 the
        // untitled one, 1048576 the large one.
        SCOPED_TRACE(j.text.size());
        expectSame(decodeJournal(encodeJournal(j)), j);
    }
}

TEST(JournalRecord, AnyCutOrFlippedByteIsRejectedWhole)
{
    // The length 4 keeps the NUL inside the text: x, NUL, y, line feed.
    const std::string good = encodeJournal(sample(std::string("x\0y\n", 4)));
    // Starts at the empty string and stops one short of the full size, since the whole record must
    // decode.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(decodeJournal(good.substr(0, n)), Error) << "cut to " << n;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flipping one bit gives a different byte whatever was there: 0x78 becomes 0x68. Each turn
        // starts from a fresh copy, so one damaged byte alone must be enough.
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_THROW(decodeJournal(bad), Error) << "byte " << i;
    }
    EXPECT_THROW(decodeJournal(good + "z"), Error);
}

TEST(JournalRecord, ReasonIsNamed)
{
    try {
        decodeJournal("hello");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Damaged recovery journal: not a journal");
    }
}

// The members are built in the order they are declared: root needs scratch, and folder needs root.
// folder is only a name here, not yet made on disk, and ends in a slash because tests append file
// names to it directly.
class JournalFolderTest : public ::testing::Test {
protected:
    vorn::testkit::ScratchFolder scratch{"journal"};
    const std::string root = scratch.path().string();
    const std::string folder = root + "/state/vornpro/recovery/";
};

TEST_F(JournalFolderTest, FolderComesFromXdgStateHomeElseHome)
{
    // Copied into a string before HOME changes, because setenv may invalidate the pointer that
    // getenv returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", (root + "/xdg").c_str(), 1);
    EXPECT_EQ(recoveryFolder(), root + "/xdg/vornpro/recovery/");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // ignored
    ::setenv("HOME", root.c_str(), 1);
    EXPECT_EQ(recoveryFolder(), root + "/.local/state/vornpro/recovery/");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(recoveryFolder(), root + "/.local/state/vornpro/recovery/");
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(JournalFolderTest, WriteCreatesPrivateFolderAndRemoveLeavesNothing)
{
    JournalFile own(folder);
    // Constructing the object puts no journal on disk; the first write does.
    EXPECT_FALSE(own.exists());
    own.write(sample("one"));
    own.write(sample("two"));  // replaced, not appended
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. Only the owner may enter, as
    // journals hold the user's text.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(decodeJournal(readFile(own.path())).text, "two");
    own.remove();
    // An empty folder means the lock file has gone along with the journal.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(JournalFolderTest, AJournalWrittenInPiecesIsTheSameRecordAndOnlyWhenWhole)
{
    JournalFile own(folder);
    const Journal j = sample("<p>one</p>\n<p>two</p>\n");
    // The length of the text is announced first, then the pieces follow, and commit finishes the
    // record. An empty piece must change nothing.
    JournalWriter out = own.begin(j, j.text.size());
    out.write(std::string_view(j.text).substr(0, 5));
    out.write("");
    out.write(std::string_view(j.text).substr(5));
    out.commit();
    EXPECT_EQ(readFile(own.path()), encodeJournal(j));

    // A text that comes short or long of what was announced is refused, and
    // the journal before stays.
    for (const std::string& text : {std::string("<p>one"), j.text + "x"}) {
        // 22 bytes are announced each time; the texts bring 6 and 23.
        SCOPED_TRACE(text);
        Journal other = sample(text);
        EXPECT_THROW(
            {
                JournalWriter w = own.begin(other, j.text.size());
                w.write(text);
                w.commit();
            },
            Error);
        EXPECT_EQ(readFile(own.path()), encodeJournal(j));
    }
    own.remove();
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(JournalFolderTest, LiveJournalCannotBeTakenDeadOneCan)
{
    // Two files stand for two editors: their locks conflict as processes' do.
    auto live = std::make_unique<JournalFile>(folder);
    live->write(sample("live"));
    JournalFile dead(folder);
    dead.write(sample("dead"));
    // Copied now, because dead is moved from below.
    const std::string deadPath = dead.path();
    {
        // What a killed editor leaves: the journal, and its lock let go.
        JournalFile moved = std::move(dead);
    }
    const auto entries = listJournals(folder);
    ASSERT_EQ(entries.size(), 2u);
    // Compares by path, so the order of the list does not matter.
    for (const auto& e : entries)
        EXPECT_EQ(e.live, e.path == live->path()) << e.path;
    EXPECT_FALSE(JournalLock::tryLock(live->path()).has_value());

    auto claim = JournalLock::tryLock(deadPath);
    ASSERT_TRUE(claim.has_value());
    JournalFile adopter(folder);
    // The claim is moved in, so the lock passes to adopter, which from then on writes to the dead
    // journal's path.
    adopter.adopt(std::move(*claim));
    EXPECT_EQ(adopter.path(), deadPath);
    EXPECT_FALSE(JournalLock::tryLock(deadPath).has_value());  // ours now
    adopter.write(sample("adopted"));
    EXPECT_EQ(decodeJournal(readFile(deadPath)).text, "adopted");
}

TEST_F(JournalFolderTest, OrphanLockFilesAreTidiedDamagedJournalsKept)
{
    makeRecoveryFolder(folder);
    writeFile(folder + "gone.lock", "");
    writeFile(folder + "bad.journal", "garbage");
    // Listing also cleans up: it deletes a lock file that has no journal beside it. The damaged
    // journal is still listed, and as not live, since nobody holds its lock.
    const auto entries = listJournals(folder);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, folder + "bad.journal");
    EXPECT_FALSE(entries[0].live);
    EXPECT_FALSE(fileExists(folder + "gone.lock"));
    EXPECT_TRUE(fileExists(folder + "bad.journal"));
}

} // namespace
} // namespace vorn
