// The appended archive: packing, finding, checking and extracting it, with
// hostile archives appended to a copy of a real program file.
#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"
#include "updater/archive.h"
#include "updater/extract.h"
#include "updater/pack.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn::updater;
using ziptest::Item;

namespace {

// A real program file to append archives to: this test's own.
const std::string& programBytes()
{
    // Read once and kept for the whole process, since almost all the tests here append to it or
    // need its size.
    static const std::string bytes = vorn::readFile("/proc/self/exe");
    return bytes;
}

// Names are relative to dir and include folders, so comparing with an exact set also exposes stray
// files, such as temporary ones left behind.
std::set<std::string> listing(const fs::path& dir)
{
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.insert(fs::relative(e.path(), dir).string());
    return out;
}

// Gives each test a scratch folder holding the program file "updater" next to "install". Because
// install is one level down, an entry that escapes through ".." lands in dir, where a listing
// shows it.
class Extract : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        install = dir / "install";
        fs::create_directories(install);
        program = dir / "updater";
        // The old editor, read-only as an installer may leave it.
        old = install / "vornpro";
        // The content has to be written before the permissions are cut to 0440, after which an
        // ordinary user could no longer open the file for writing.
        vorn::writeFile(old.string(), "old editor");
        fs::permissions(old, fs::perms::owner_read | fs::perms::group_read);
    }
    // The program file with this archive appended, offsets counted from the file's start.
    void writeProgram(const std::vector<Item>& items, bool absolute = true)
    {
        const std::string& stub = programBytes();
        // The second argument is the base added to the archive's offsets: the stub's size makes
        // them count from the start of the file, 0 from the start of the archive.
        vorn::writeFile(program.string(), stub + ziptest::zip(items, absolute ? stub.size() : 0));
    }
    // Returns the message of the vorn::Error, or a marker text when extraction succeeds, so that a
    // missing refusal shows up as a readable mismatch. Other exceptions pass through and fail the
    // test.
    std::string extractError(const Limits& limits = {})
    {
        try {
            extractAppended(program.string(), install.string() + "/", limits);
        } catch (const vorn::Error& e) {
            return e.what();
        }
        return "<no error>";
    }

    vorn::testkit::ScratchFolder scratch{"updater"};
    fs::path dir, install, program, old;
};

TEST_F(Extract, PackedProgramReplacesTheReadOnlyOldOne)
{
    // At most 300000 bytes of real program code plus 1000 zeros: binary content, in which a zero
    // byte must not end the data.
    const std::string editor = programBytes().substr(0, 300000) + std::string(1000, '\0');
    vorn::writeFile(program.string(), packBytes(programBytes(), "vornpro", editor));

    // The whole file opens as an archive whose offsets count from its start.
    const FileSource src(program.string());
    const Directory d = readDirectory(src, program.string());
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(d.offsetShift, 0u);
    EXPECT_EQ(d.archiveStart, programBytes().size());
    // Method 8 is deflate, so the comparison below also covers decompression, not just copying.
    EXPECT_EQ(d.entries[0].method, 8);

    ::umask(022);
    extractAppended(program.string(), install.string() + "/");
    EXPECT_EQ(vorn::readFile(old.string()), editor);
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    // The mask takes off the file type bits. The old file had mode 0440, so 0755 shows that the
    // new program does not inherit its permissions; the umask is set beforehand to make the result
    // independent of the caller's.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(listing(install), std::set<std::string>{"vornpro"});
}

TEST_F(Extract, ArchiveIsFoundWhateverItsOffsetsCountFrom)
{
    for (const bool absolute : {true, false}) {
        // The upper 16 bits of the external attributes carry the Unix mode: 040755 is a folder,
        // 0100644 a plain file. The data reads "new 1" in the first round and "new 0" in the
        // second, so the second cannot pass on files left by the first.
        writeProgram({{.name = "vornpro", .data = "new " + std::to_string(absolute)},
                      {.name = "help/", .data = "", .method = 0, .external = 040755u << 16},
                      {.name = "help/index.htm", .data = "<p>", .method = 0, .external = 0100644u << 16}},
                     absolute);
        const FileSource src(program.string());
        // Offsets counted from the archive's own start are too small by the length of the program
        // before it, and that length is the shift the reader has to find.
        EXPECT_EQ(readDirectory(src, "x").offsetShift, absolute ? 0u : programBytes().size());
        extractAppended(program.string(), install.string());
        EXPECT_EQ(vorn::readFile(old.string()), "new " + std::to_string(absolute));
        EXPECT_EQ(vorn::readFile((install / "help" / "index.htm").string()), "<p>");
        EXPECT_EQ(fs::status(install / "help" / "index.htm").permissions() & fs::perms::owner_exec,
                  fs::perms::none);
    }
}

TEST_F(Extract, HostileArchivesAreRefusedAndChangeNothing)
{
    const std::string zeros(4 << 20, '\0');
    // These are 10 bytes, the figure the size cases rest on: a declared size of 11 is one too
    // many, and a stored entry with a compressed size of 4 contradicts itself.
    const std::string good = "new editor";
    const std::string deflated = ziptest::deflateRaw(good);
    const struct {
        const char* what;
        std::vector<Item> items;
        // A fragment looked for anywhere in the message; the label in front of it is checked
        // separately.
        const char* error;
    } cases[] = {
        {"parent", {{.name = "../x", .data = "x"}}, "entry \"../x\" has \"..\" in its name"},
        {"deep parent", {{.name = "a/../../x", .data = "x"}}, "entry \"a/../../x\" has \"..\""},
        {"absolute", {{.name = "/tmp/vorn-abs", .data = "x"}}, "entry \"/tmp/vorn-abs\" has an absolute name"},
        {"backslash", {{.name = "..\\x", .data = "x"}}, "entry \"..\\x\" has a backslash"},
        {"drive", {{.name = "C:x", .data = "x"}}, "entry \"C:x\" has a drive letter"},
        {"empty part", {{.name = "a//b", .data = "x"}}, "has an empty or \".\" part"},
        {"control bytes shown escaped", {{.name = std::string("a\0b", 3), .data = "x"}}, "entry \"a\\x00b\" has a NUL"},
        {"symlink", {{.name = "link", .data = "/etc/passwd", .external = 0120777u << 16}}, "entry \"link\" is a symbolic link"},
        {"windows link", {{.name = "link", .data = "x", .external = 0x400, .madeBy = 20}}, "entry \"link\" is a symbolic link"},
        {"device", {{.name = "dev", .data = "", .external = 0020644u << 16}}, "is not a regular file or folder"},
        // A bad entry after a good one: the good one is not written either.
        {"wrong crc", {{.name = "vornpro", .data = good}, {.name = "other", .data = good, .crc = 1234}},
         "entry \"other\" fails its CRC-32 check (declared 0x000004d2"},
        {"size larger than data", {{.name = "vornpro", .data = good, .size = 11}}, "holds 10 bytes, but declares 11"},
        {"size smaller than data", {{.name = "vornpro", .data = zeros, .size = 1000}},
         "entry \"vornpro\" holds more than the 1000 bytes it declares"},
        {"bomb", {{.name = "vornpro", .data = zeros, .size = 0xfffffff0u}}, "would unpack to more than 1073741824 bytes"},
        {"stored sizes differ", {{.name = "vornpro", .data = good, .method = 0, .csize = 4}}, "two sizes differ"},
        {"compressed data cut short", {{.name = "vornpro", .data = good, .raw = deflated.substr(0, 4)}},
         "compressed data that is cut short"},
        {"garbage data", {{.name = "vornpro", .data = good, .raw = std::string(20, '\xff')}}, "damaged compressed data"},
        {"data past the directory", {{.name = "vornpro", .data = good, .csize = 5000}}, "runs past the end of the archive"},
        {"local name differs", {{.name = "vornpro", .data = good, .localName = "../vornpro"}},
         "local header that does not match"},
        {"duplicate", {{.name = "vornpro", .data = good}, {.name = "vornpro", .data = "evil"}},
         "entry \"vornpro\" appears twice"},
        {"file and folder", {{.name = "vornpro", .data = good}, {.name = "vornpro/x", .data = good}},
         "entry \"vornpro\" is both a file and a folder"},
        {"encrypted", {{.name = "vornpro", .data = good, .flags = 1}}, "is encrypted"},
        {"unknown method", {{.name = "vornpro", .data = good, .method = 12}}, "compression method 12"},
        {"no files", {}, "the archive holds no files"},
    };
    // Messages must begin with this label, which names the file the archive was read from; rfind
    // with position 0 matches at the very start and nowhere else.
    const std::string label = "Update archive " + program.string() + ": ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the program file of the previous case. The install folder needs no reset,
        // because each case must leave it as it was.
        writeProgram(c.items);
        const std::string err = extractError();
        EXPECT_EQ(err.rfind(label, 0), 0u) << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(vorn::readFile(old.string()), "old editor");
        EXPECT_EQ(listing(install), std::set<std::string>{"vornpro"});
        // Looks at the parent folder as well: "../x" would appear here as "x", which the listing
        // of install alone would miss. The absolute name needs its own check below.
        EXPECT_EQ(listing(dir), (std::set<std::string>{"install", "install/vornpro", "updater"}));
        EXPECT_FALSE(fs::exists("/tmp/vorn-abs"));
    }
}

TEST_F(Extract, DamagedOrMissingArchiveIsReported)
{
    // One entry and no archive comment, so the end record is the last 22 bytes. Cutting 30 bytes
    // removes that record and 8 bytes of the directory before it; keeping just the last 22 leaves
    // a record whose directory is not there.
    const std::string archive = ziptest::zip({{.name = "vornpro", .data = "new"}}, programBytes().size());
    std::string manyEntries = archive;
    // The end record holds the entry count twice, 14 and 12 bytes before its end, low byte first.
    // Both are changed so that they still agree with each other, and just the directory
    // contradicts them.
    manyEntries[manyEntries.size() - 12] = 2; // the end record counts two entries, the directory holds one
    manyEntries[manyEntries.size() - 14] = 2;
    std::string noLocalHeader = archive;
    // Spoils the first byte of the local header's signature, while the directory still points to
    // this place.
    noLocalHeader[0] = 'X';
    const struct {
        const char* what;
        std::string appended;
        const char* error;
    } cases[] = {
        {"no archive at all", "", "no ZIP archive found at the end of the file"},
        {"archive cut off", archive.substr(0, archive.size() - 30), "no ZIP archive found"},
        {"end record only", archive.substr(archive.size() - 22), "its directory lies outside the file"},
        {"directory cut short", manyEntries, "its directory is cut short"},
        {"local header missing", noLocalHeader, "entry \"vornpro\" has no local header where the directory says"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With nothing appended this is the bare program file, which must not be mistaken for an
        // archive.
        vorn::writeFile(program.string(), programBytes() + c.appended);
        const std::string err = extractError();
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(vorn::readFile(old.string()), "old editor");
        EXPECT_EQ(listing(install), std::set<std::string>{"vornpro"});
    }
}

TEST_F(Extract, InflatingStopsRightAfterTheDeclaredSize)
{
    // 64 MB of zeros deflate to about 64 KB; the entry claims 1000 bytes.
    const std::string bytes = ziptest::zip({{.name = "vornpro", .data = std::string(64 << 20, '\0'), .size = 1000}}, 0);
    const MemorySource src(bytes);
    const Directory d = readDirectory(src, "mem");
    std::size_t produced = 0;
    // The callback counts what is handed out piece by piece. Throwing alone would not be enough:
    // an inflater could pass on all 64 MB and complain afterwards.
    EXPECT_THROW(inflateEntry(src, "mem", d.entries[0], [&](const char*, std::size_t n) { produced += n; }),
                 vorn::Error);
    // The limit covers bytes already delivered before the error, so not even one byte past the
    // declared 1000 may reach the callback.
    EXPECT_LE(produced, 1000u);
}

TEST_F(Extract, LinksInTheInstallFolderAreNotFollowed)
{
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    vorn::writeFile((outside / "target").string(), "keep");
    // Two kinds of link leading out of the install folder: "sub" to a folder, which an entry would
    // have to pass through, and "tool" to a file, which an entry would replace.
    fs::create_directory_symlink(outside, install / "sub");
    fs::create_symlink(outside / "target", install / "tool");

    writeProgram({{.name = "sub/x", .data = "x"}});
    EXPECT_NE(extractError().find("entry \"sub/x\" would be written through \"sub\", which is no folder"),
              std::string::npos);

    // A link at the target is replaced by the file, not written through.
    writeProgram({{.name = "tool", .data = "new tool"}});
    extractAppended(program.string(), install.string());
    EXPECT_EQ(vorn::readFile((outside / "target").string()), "keep");
    EXPECT_FALSE(fs::is_symlink(install / "tool"));
    EXPECT_EQ(vorn::readFile((install / "tool").string()), "new tool");
    // Covers both extractions: neither "x" through the folder link nor anything beside "target"
    // was created outside.
    EXPECT_EQ(listing(outside), std::set<std::string>{"target"});
}

TEST_F(Extract, RunningProgramIsReplacedAndKeepsRunning)
{
    // Writing over a running program's file fails with "Text file busy".
    fs::remove(old);
    // The fixture's file had to go first, since copy_file refuses an existing target. The copy
    // keeps the permissions of /bin/sleep and can therefore be executed.
    fs::copy_file("/bin/sleep", old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(old.c_str(), "vornpro", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the child runs the program, not this test's copy of itself.
    const fs::path exe = fs::path("/proc") / std::to_string(child) / "exe";
    // Up to 500 waits of 10 ms, about 5 seconds. Until execl has taken effect the link names this
    // test's own program, and replacing the file that early would prove nothing about a running
    // one.
    for (int i = 0; i < 500 && fs::read_symlink(exe) != old; ++i)
        ::usleep(10000);
    ASSERT_EQ(fs::read_symlink(exe), old);

    writeProgram({{.name = "vornpro", .data = "new editor"}});
    extractAppended(program.string(), install.string());
    EXPECT_EQ(vorn::readFile(old.string()), "new editor");
    // With WNOHANG, 0 means that the child exists and has not ended; its process id would mean
    // that it has. The 30 seconds it sleeps leave room for the extraction, and it is killed and
    // reaped afterwards.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0); // still running its old file
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(Extract, MissingInstallFolderIsReportedAndNotCreated)
{
    writeProgram({{.name = "vornpro", .data = "new"}});
    try {
        // FAIL below is reached when nothing is thrown. The folder is passed with its trailing
        // slash, and the message must repeat it in that form.
        extractAppended(program.string(), (dir / "gone/").string());
        FAIL();
    } catch (const vorn::Error& e) {
        EXPECT_EQ(std::string(e.what()), "The install folder " + (dir / "gone/").string() + " does not exist");
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

} // namespace
