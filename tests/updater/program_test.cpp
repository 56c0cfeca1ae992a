// Runs the real updater program, packed by the build, offscreen and unattended.
#include "platform/files.h"
#include "testkit/run.h"
#include "testkit/scratch.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Outcome = vorn::testkit::RunResult;
using vorn::testkit::runProgram;

// The offscreen platform lets Qt run without a display. The single quotes keep a path with spaces
// in one piece for the shell.
Outcome runUpdater(const fs::path& program, const fs::path& shared)
{
    return runProgram("env QT_QPA_PLATFORM=offscreen VORN_UNATTENDED=1 VORN_SHARED='" + shared.string() + "' '" +
               program.string() + "'");
}

// The shipped updater when the build has one to test, else the one carrying the stand-in.
std::string setting(const char* env, const char* fallback)
{
    // A variable that is set but empty counts as unset and gives the fallback.
    const char* v = std::getenv(env);
    return v && *v ? v : fallback;
}

// Lays out an install folder with an old editor and an empty shared folder. The marker's path is
// worked out but the file is not written, so each test decides whether the updater finds one and
// what it says.
class Updater : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        shared = dir / "shared";
        install = dir / "install";
        fs::create_directories(shared);
        fs::create_directories(install);
        old = install / "vornpro";
        vorn::writeFile(old.string(), "#!/bin/sh\necho old editor\n");
        // The owner may read and run the old editor but not write it, so for an ordinary user an
        // update has to put a new file in its place instead of writing into this one.
        fs::permissions(old, fs::perms::owner_read | fs::perms::owner_exec);
        marker = shared / "vornpro.tcb";
    }
    
    // An empty line still makes a file, holding just CR LF, which is how the "empty marker" case
    // differs from having no marker.
    void writeMarker(const std::string& line) { vorn::writeFile(marker.string(), line + "\r\n"); }
    std::set<std::string> installed() const
    {
        // A set, because directory_iterator gives names in no fixed order. It looks at the top
        // level only.
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(install))
            out.insert(e.path().filename().string());
        return out;
    }

    vorn::testkit::ScratchFolder scratch{"updater-run"};
    fs::path dir, shared, install, old, marker;
};

using Packaged = Updater;

// Packaged is an alias of Updater, so these tests share its fixture but are listed under a suite
// name of their own.
TEST_F(Packaged, ReplacesTheInstalledEditorWithTheCarriedOne)
{
    const std::string packaged = setting("VORN_TEST_PACKAGED", PACKAGED_UPDATER);
    const std::string carried = setting("VORN_TEST_CARRIED", CARRIED_PROGRAM);
    writeMarker(install.string() + "/");

    const Outcome r = runUpdater(packaged, shared);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(vorn::readFile(old.string()), vorn::readFile(carried));
    EXPECT_NE(fs::status(old).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(installed(), std::set<std::string>{"vornpro"}); // no temporary file left behind
    // Only the fixture's output is known in advance. When the environment names another carried
    // program, the test compares its bytes but does not run it.
    if (carried == CARRIED_PROGRAM) {
        EXPECT_EQ(runProgram("'" + old.string() + "'").output, "vornpro fixture 3.0.2\n");
    }
}

// Having no marker is not a failure: the status is 0, and the updater must not create a marker or
// anything else in the shared folder.
TEST_F(Packaged, WithoutTheMarkerEndsAndWritesNothing)
{
    const Outcome r = runUpdater(setting("VORN_TEST_PACKAGED", PACKAGED_UPDATER), shared);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(vorn::readFile(old.string()), "#!/bin/sh\necho old editor\n");
    EXPECT_TRUE(fs::is_empty(shared));
    EXPECT_EQ(installed(), std::set<std::string>{"vornpro"});
}

TEST_F(Updater, FailuresAreReportedEndNonZeroAndLeaveTheOldEditor)
{
    // A copy of the bare updater with a damaged archive appended.
    const fs::path damaged = dir / "damaged-updater";
    const std::string bare = vorn::readFile(BARE_UPDATER);
    // The offsets count from the start of the whole file, as bare.size() is the base, so the
    // directory reads well. The false checksum 7 comes to light only once the entry's data has
    // been unpacked.
    vorn::writeFile(damaged.string(),
                    bare + ziptest::zip({{.name = "vornpro", .data = "new editor", .crc = 7}}, bare.size()));
    // The copy was written as plain data, so it needs the execute bit before it can be run.
    fs::permissions(damaged, fs::perms::owner_all);

    const std::string folder = install.string() + "/";
    // Each case pairs a program and a marker with the error expected. The path of the bare updater
    // is made canonical because the message names the running program by its resolved path.
    const struct {
        const char* what;
        std::string program;
        std::string markerLine; // "<dir>": the marker is a folder
        std::string error;
    } cases[] = {
        {"no archive", BARE_UPDATER, folder,
         "Update archive " + fs::canonical(BARE_UPDATER).string() + ": no ZIP archive found at the end of the file"},
        {"wrong crc", damaged.string(), folder,
         "Update archive " + damaged.string() + ": entry \"vornpro\" fails its CRC-32 check"},
        {"missing install folder", PACKAGED_UPDATER, (dir / "gone/").string(),
         "The install folder " + (dir / "gone/").string() + " does not exist"},
        {"empty marker", PACKAGED_UPDATER, "", "The marker file " + marker.string() + " names no install folder"},
        {"unreadable marker", PACKAGED_UPDATER, "<dir>", "Cannot open file " + marker.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a file or a folder here, and remove_all takes either. A
        // folder in the marker's place cannot be read as a file whatever the user's rights, root
        // included.
        fs::remove_all(marker);
        if (c.markerLine == "<dir>")
            fs::create_directory(marker);
        else
            writeMarker(c.markerLine);
        const Outcome r = runUpdater(c.program, shared);
        EXPECT_NE(r.status, 0);
        // A search, not a comparison, because the message may go on: the CRC error also gives both
        // checksums.
        EXPECT_NE(r.output.find("Oskvar Software Updater: " + c.error), std::string::npos) << r.output;
        EXPECT_EQ(vorn::readFile(old.string()), "#!/bin/sh\necho old editor\n");
        EXPECT_EQ(installed(), std::set<std::string>{"vornpro"});
        // A missing install folder must be reported, not created.
        EXPECT_FALSE(fs::exists(dir / "gone"));
    }
}

} // namespace
