// Extraction cut short: the staged files never outlive the updater, whether
// the file system gives unnamed temporary files or only named ones.
#include "platform/files.h"
#include "testkit/scratch.h"
#include "platform/io.h"
#include "updater/extract.h"
#include "zip_writer.h"

#include "tests/platform/kill_while_writing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn::updater;
using ziptest::Item;

namespace {

// Every test runs twice: with true the staged files may be unnamed, with false they must have
// names.
class Staging : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        install = scratch.path();
        vorn::writeFile((install / "vornpro").string(), "old editor");
        vorn::allowUnnamedTemporaries(GetParam());
    }
    void TearDown() override
    {
        // The switch is not part of the fixture, so it is put back for whatever test runs next.
        vorn::allowUnnamedTemporaries(true);
    }
    // Walks the whole tree and lists folders too, so a leftover shows at any depth.
    std::set<std::string> listing() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(install))
            out.insert(fs::relative(e.path(), install).string());
        return out;
    }
    void extract(const std::string& zip) const { extractArchive(MemorySource(zip), "update", install.string() + "/"); }
    vorn::testkit::ScratchFolder scratch{"staging"};
    fs::path install;
};

// The prefix is left empty, and the lambda turns the parameter into a readable end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(, Staging, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(Staging, UpdateKilledWhileInflatingLeavesTheOldProgramAndNoCopy)
{
    // 16 << 20 is 16777216 bytes, and method 0 stores them uncompressed, so there is much to write
    // and time for the kill to land midway.
    const std::string editor(16 << 20, 'e');
    const std::string zip = ziptest::zip({{.name = "vornpro", .data = editor, .method = 0}}, 0);
    ASSERT_TRUE(vorntest::killWhileWriting(install, [&] { extract(zip); })) << "the child never wrote";

    // The kill may land before or after the new file takes the old one's place, so either whole
    // content is right and only a mixture or a part is wrong.
    const std::string now = vorn::readFile((install / "vornpro").string());
    EXPECT_TRUE(now == "old editor" || now == editor) << "torn: " << now.size() << " bytes";
    // An unnamed file vanishes with the process that held it. A named one may stay behind, which
    // the next extraction has to clear.
    if (GetParam()) {
        EXPECT_EQ(listing(), std::set<std::string>{"vornpro"});
    }

    // The next update in that folder takes what a dead one left.
    extract(ziptest::zip({{.name = "vornpro", .data = "new editor"}}, 0));
    EXPECT_EQ(listing(), std::set<std::string>{"vornpro"});
    EXPECT_EQ(vorn::readFile((install / "vornpro").string()), "new editor");
}

// More files than the updater keeps open while staging.
TEST_P(Staging, LargeArchiveIsExtractedWhole)
{
    std::vector<Item> items;
    // The archive has no entry for "data", yet the listing must show it, since extraction has to
    // create the parent folder.
    std::set<std::string> names = {"vornpro", "data"};
    for (int i = 0; i < 70; ++i) {
        items.push_back({.name = "data/f" + std::to_string(i), .data = "file " + std::to_string(i)});
        names.insert("data/f" + std::to_string(i));
    }
    extract(ziptest::zip(items, 0));
    EXPECT_EQ(listing(), names);
    EXPECT_EQ(vorn::readFile((install / "data/f69").string()), "file 69");
}

} // namespace
