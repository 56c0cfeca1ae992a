/*
 * Checks how a marker file, whose one line names a folder, is written and read back, and how a
 * program's folder is taken from a symbolic link. The fixture gives each test an empty scratch
 * folder and a marker name in it, and the tests put there what they need. Reading has three
 * outcomes that are kept apart: no value for a missing file, a string for a readable first line,
 * and an Error for the rest. Most of the tests are tables run through one loop, so a case that
 * leaves something on disk is overwritten or removed by the next.
 */
#include "marker/marker.h"
#include "testkit/scratch.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// SetUp names the file but does not create it, which is what the test for a missing marker relies
// on.
class Marker : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        file = (dir / "vornpro.tcb").string();
    }
    vorn::testkit::ScratchFolder scratch{"marker"};
    fs::path dir;
    std::string file;
};

TEST_F(Marker, MissingFileMeansNotInstalled)
{
    EXPECT_FALSE(readMarker(file).has_value());
}

TEST_F(Marker, OnlyTheFirstLineCounts)
{
    const struct {
        const char* bytes;
        const char* first;
    } cases[] = {
        {"/opt/vorn/\r\n", "/opt/vorn/"},
        {"/opt/vorn/\r\n/other/\r\n", "/opt/vorn/"},
        {"/opt/vorn/", "/opt/vorn/"},
        {"/opt/vorn/\n/other/\n", "/opt/vorn/"},
        {"/opt/vorn/\r/other/", "/opt/vorn/"},
        {"\r\n/other/\r\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        EXPECT_EQ(readMarker(file).value_or("<none>"), c.first) << c.bytes;
    }
}

TEST_F(Marker, UnreadableFileIsAnError)
{
    fs::create_directory(file); // exists, but is no file to read
    try {
        readMarker(file);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + file);
    }
}

// A line a program's path cannot be built on, or a file that is no marker:
// an error that names the file and says why, never a folder.
TEST_F(Marker, WhatNamesNoFolderIsAnErrorWithItsReason)
{
    using namespace std::string_literals;
    const std::string noFolder = "Its first line does not name a folder by its full path.";
    // The s suffix keeps the bytes after a NUL, where a plain literal would be cut. "ELF" is a
    // literal of its own because E is a hex digit and would be taken into the \x7F escape. The
    // last case starts with a good line but is 12 bytes over kMaxMarkerBytes, so size alone
    // refuses it.
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"relative", "bin/\r\n", noFolder},
        {"a NUL in the line", "/usr/lib/vornpro/\0evil/\r\n"s, noFolder},
        {"binary", "\x7F" "ELF\x02\x01\x01\0\0\0"s, noFolder},
        {"too large", "/opt/vorn/\r\n" + std::string(kMaxMarkerBytes, 'x'),
         "It is larger than 64 KB, the most that is read from one file."},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        try {
            readMarker(file);
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + file + "\n" + c.reason) << c.what;
        }
    }
    // A marker that leads to a device is not read at all.
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    EXPECT_THROW(readMarker(file), Error);
    // The line's bytes stay as they are, whatever they are.
    EXPECT_EQ(markerFolder("/home/u/caf\xE9/\r\n").value_or("<none>"), "/home/u/caf\xE9/");
}

TEST_F(Marker, WriteGivesOneLineWithCrLf)
{
    writeMarker(file, "/home/u/pixo/");
    EXPECT_EQ(readFile(file), "/home/u/pixo/\r\n");
    // The second folder is shorter, 9 bytes with its line end against 15, so bytes left from the
    // first write would show.
    writeMarker(file, "/other/");
    EXPECT_EQ(readFile(file), "/other/\r\n");
    ::setenv("VORN_SHARED", dir.c_str(), 1);
    EXPECT_EQ(markerPath(kThumbMarker), dir.string() + "/vornthumb1_0.tcb");
}

TEST_F(Marker, ProgramFolderKeepsTheLinksBytes)
{
    // None of the targets needs to exist: only the link's own text is used, and the folder is that
    // text up to and including its last slash. This also drops the " (deleted)" that Linux adds to
    // the link of a running program whose file is gone.
    const std::string longFolder = "/opt/" + std::string(600, 'x') + "/";
    const struct {
        const char* what;
        std::string target;
        std::string folder;
    } cases[] = {
        {"plain", "/home/u/pixo/dirnote", "/home/u/pixo/"},
        {"bytes that are no UTF-8", "/home/u/caf\xe9-\xff\xfe/dirnote", "/home/u/caf\xe9-\xff\xfe/"},
        {"longer than the first buffer", longFolder + "dirnote", longFolder},
        {"program file since deleted", "/home/u/pixo/dirnote (deleted)", "/home/u/pixo/"},
    };
    const fs::path link = dir / "self";
    for (const auto& c : cases) {
        // create_symlink fails on a name that is taken. remove takes away the link itself, not its
        // target.
        fs::remove(link);
        fs::create_symlink(c.target, link);
        EXPECT_EQ(programFolderFromLink(link.string()), c.folder) << c.what;
    }
}

TEST_F(Marker, ProgramFolderFailsRatherThanGuess)
{
    const fs::path link = dir / "self";
    fs::create_symlink("dirnote", link);
    const struct {
        const char* what;
        std::string link;
        std::string error;
    } cases[] = {
        {"missing link", (dir / "none").string(),
         "Cannot find the folder of this program: " + (dir / "none").string() +
             " cannot be read (No such file or directory)"},
        {"not a link", file, "cannot be read (Invalid argument)"},
        {"relative target", link.string(), link.string() + " names no absolute path"},
    };
    // The file must exist before the loop runs, or the "not a link" case would fail as a missing
    // file and give another reason.
    writeFile(file, "x");
    for (const auto& c : cases) {
        try {
            programFolderFromLink(c.link);
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

} // namespace
