// The reader against archives from independent writers: Info-ZIP's zip (plain,
// streamed through a pipe with data descriptors, appended to a program before
// and after `zip -A`) and Python's zipfile module.
#include "platform/files.h"
#include "testkit/scratch.h"
#include "updater/archive.h"
#include "updater/extract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn::updater;

namespace {

bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& cmd)
{
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string quoted(const fs::path& p)
{
    return "'" + p.string() + "'";
}

class ZipInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        src = dir / "src";
        fs::create_directories(src / "help");

        // A program that deflates well, a page, an incompressible file (zip
        // stores it) and an empty one.
        const std::string self = vorn::readFile("/proc/self/exe");
        files["vornpro"] = self.substr(0, std::min<std::size_t>(self.size(), 400000));
        files["help/index.htm"] = "<html><body><p>Help</p></body></html>\r\n";
        std::mt19937 rng(7);
        std::string noise(20000, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        files["noise.bin"] = noise;
        files["empty"] = "";
        for (const auto& [name, bytes] : files)
            vorn::writeFile((src / name).string(), bytes);
        fs::permissions(src / "vornpro", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        fs::permissions(src / "help" / "index.htm", fs::perms::owner_read | fs::perms::owner_write);

        stub = vorn::readFile("/proc/self/exe").substr(0, 50000);
        vorn::writeFile((dir / "stub").string(), stub);
    }
    
    // Reads archive, checks where it was found, extracts it into a fresh
    // folder and compares every file with its source.
    void checkArchive(const fs::path& archive, std::uint64_t start, std::uint64_t shift)
    {
        SCOPED_TRACE(archive.filename().string());
        const FileSource in(archive.string());
        const Directory d = readDirectory(in, archive.string());
        EXPECT_EQ(d.archiveStart, start);
        EXPECT_EQ(d.offsetShift, shift);
        std::map<std::string, std::string> found;
        for (const Entry& e : d.entries) {
            if (e.isFolder)
                continue;
            std::string bytes;
            inflateEntry(in, archive.string(), e, [&](const char* p, std::size_t n) { bytes.append(p, n); });
            found[e.name] = bytes;
        }
        EXPECT_EQ(found, files);

        const fs::path install = dir / ("install-" + archive.filename().string());
        fs::create_directories(install);
        ::umask(022);
        extractAppended(archive.string(), install.string());
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(vorn::readFile((install / name).string()), bytes) << name;
        // The recorded modes arrive: the program runs, the page does not.
        EXPECT_NE(fs::status(install / "vornpro").permissions() & fs::perms::owner_exec, fs::perms::none);
        EXPECT_EQ(fs::status(install / "help" / "index.htm").permissions() & fs::perms::owner_exec,
                  fs::perms::none);
    }

    std::uint64_t methodsOf(const fs::path& archive, std::uint16_t method)
    {
        const FileSource in(archive.string());
        std::uint64_t n = 0;
        for (const Entry& e : readDirectory(in, "x").entries)
            n += !e.isFolder && e.method == method;
        return n;
    }

    vorn::testkit::ScratchFolder scratch{"interop"};
    fs::path dir, src;
    std::map<std::string, std::string> files;
    std::string stub;
};

TEST_F(ZipInterop, InfoZipArchives)
{
    if (!haveTool("zip"))
        GTEST_SKIP() << "zip is not installed (scripts/deps installs it)";
    const std::string list = " vornpro help noise.bin empty";
    const std::string cd = "cd " + quoted(src) + " && ";
    ASSERT_EQ(run(cd + "zip -q -r " + quoted(dir / "plain.zip") + list), 0);
    // Written to a pipe, zip cannot seek back: sizes and CRCs follow the data
    // in descriptors, and the local headers hold zeros.
    ASSERT_EQ(run(cd + "zip -q -r -" + list + " | cat > " + quoted(dir / "streamed.zip")), 0);

    // Both kinds of entry appear: the noise is stored, the program deflated.
    EXPECT_GE(methodsOf(dir / "plain.zip", 0), 1u);
    EXPECT_GE(methodsOf(dir / "plain.zip", 8), 1u);

    checkArchive(dir / "plain.zip", 0, 0);
    checkArchive(dir / "streamed.zip", 0, 0);

    // Appended to a program: offsets count from the archive until zip -A
    // adjusts them to count from the start of the file.
    const std::string plain = vorn::readFile((dir / "plain.zip").string());
    vorn::writeFile((dir / "appended").string(), stub + plain);
    vorn::writeFile((dir / "adjusted").string(), stub + plain);
    ASSERT_EQ(run("zip -q -A " + quoted(dir / "adjusted")), 0);
    EXPECT_NE(vorn::readFile((dir / "adjusted").string()), stub + plain);
    checkArchive(dir / "appended", stub.size(), stub.size());
    checkArchive(dir / "adjusted", stub.size(), 0);
}

TEST_F(ZipInterop, PythonZipfileArchives)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "python3 is not installed (scripts/deps installs it)";
    // zipfile records the files' modes, writes a folder entry and a comment,
    // uses data descriptors on a stream it cannot seek, and appends an archive
    // to a file that is no archive, with offsets from the start of the file.
    const fs::path script = dir / "make.py";
    vorn::writeFile(script.string(), R"(import os, sys, zipfile
src, out, how = sys.argv[1], sys.argv[2], sys.argv[3]
names = ['vornpro', 'help/', 'help/index.htm', 'noise.bin', 'empty']
def fill(z):
    for n in names:
        method = zipfile.ZIP_STORED if n == 'noise.bin' else zipfile.ZIP_DEFLATED
        z.write(os.path.join(src, n), n, compress_type=method)
    z.comment = b'made by zipfile'
if how == 'stream':
    with zipfile.ZipFile(sys.stdout.buffer, 'w') as z:
        fill(z)
else:
    with zipfile.ZipFile(out, 'a' if how == 'append' else 'w') as z:
        fill(z)
)");
    const std::string py = "python3 " + quoted(script) + " " + quoted(src) + " ";
    ASSERT_EQ(run(py + quoted(dir / "py.zip") + " file"), 0);
    ASSERT_EQ(run(py + "- stream | cat > " + quoted(dir / "pystream.zip")), 0);
    fs::copy_file(dir / "stub", dir / "pyappended");
    ASSERT_EQ(run(py + quoted(dir / "pyappended") + " append"), 0);

    checkArchive(dir / "py.zip", 0, 0);
    checkArchive(dir / "pystream.zip", 0, 0);
    checkArchive(dir / "pyappended", stub.size(), 0);
}

} // namespace
