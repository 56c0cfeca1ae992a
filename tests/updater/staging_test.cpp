// Extraction cut short: the staged files never outlive the updater, whether
// the file system gives unnamed temporary files or only named ones.
#include "platform/files.h"
#include "platform/io.h"
#include "updater/extract.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn::updater;
using ziptest::Item;

namespace {

class Staging : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        install = fs::temp_directory_path() / ("vorn-staging-" + std::to_string(::getpid()));
        fs::remove_all(install);
        fs::create_directories(install);
        vorn::writeFile((install / "vornpro").string(), "old editor");
        vorn::allowUnnamedTemporaries(GetParam());
    }
    void TearDown() override
    {
        vorn::allowUnnamedTemporaries(true);
        fs::remove_all(install);
    }
    std::set<std::string> listing() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(install))
            out.insert(fs::relative(e.path(), install).string());
        return out;
    }
    void extract(const std::string& zip) const { extractArchive(MemorySource(zip), "update", install.string() + "/"); }
    fs::path install;
};

INSTANTIATE_TEST_SUITE_P(, Staging, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// A file of the child's open in dir with some bytes written.
bool writingInto(pid_t child, const fs::path& dir)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
        const std::string target = fs::read_symlink(e.path(), ec).string();
        struct stat st {};
        if (!ec && target.rfind(dir.string() + "/", 0) == 0 && ::stat(e.path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_size > 0)
            return true;
    }
    return false;
}

TEST_P(Staging, UpdateKilledWhileInflatingLeavesTheOldProgramAndNoCopy)
{
    const std::string editor(16 << 20, 'e');
    const std::string zip = ziptest::zip({{.name = "vornpro", .data = editor, .method = 0}}, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            extract(zip);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool caught = false;
    while (!(caught = writingInto(child, install)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(caught) << "the child never wrote";

    const std::string now = vorn::readFile((install / "vornpro").string());
    EXPECT_TRUE(now == "old editor" || now == editor) << "torn: " << now.size() << " bytes";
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
