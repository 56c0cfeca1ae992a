// Project files and the folder skeleton, without windows.
#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"
#include "projects/projectstore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// Gives each test a scratch folder with an empty projects folder in it. VORN_SHARED points there,
// so projectFilePath builds its paths inside the scratch folder and not in the user's own
// projects. Tests use path() for files of their own.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "shared/vornpro/projects");
        ::setenv("VORN_SHARED", (dir / "shared").c_str(), 1);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Ends in a slash, so that a file name can be added directly.
    std::string projects() const { return path("shared/vornpro/projects/"); }
    vorn::testkit::ScratchFolder scratch{"store"};
    fs::path dir;
};

} // namespace

TEST_F(Store, ProjectFileIsOneLineWithCrLfAndIsReplaced)
{
    const std::string file = projectFilePath("Shop");
    EXPECT_EQ(file, projects() + "Shop.vorn");
    // Written twice to the same name: the read below must give the second folder alone, neither
    // appended to the first nor refused.
    writeProjectFile(file, "/web/old");
    writeProjectFile(file, "/web/shop");
    EXPECT_EQ(readFile(file), "/web/shop\r\n");
    // Reading takes the CR LF off again, so a folder comes back as it was written.
    EXPECT_EQ(readProjectFolder(file), "/web/shop");
    // The empty title names the file ".vorn".
    EXPECT_EQ(projectFilePath(""), projects() + ".vorn");
}

TEST_F(Store, TitlesThatLeaveTheProjectsFolderAreRefused)
{
    // The title itself is judged, not the finished name. "." would give the harmless "..vorn" and
    // is refused all the same, while "..x" further down is accepted.
    const std::string refused[] = {"..", ".", "../escape", "/tmp/x", "a/b"};
    for (const std::string& title : refused) {
        try {
            projectFilePath(title);
            ADD_FAILURE() << title;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + projects() + title + ".vorn");
        }
    }
    try {
        // The length of 3 is needed, because without it the string would end at the NUL and be
        // just "a".
        projectFilePath(std::string("a\0b", 3));
        ADD_FAILURE() << "NUL";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + projects() + "a\\0b.vorn");
    }
    // Odd but harmless names stay inside the folder.
    for (const char* title : {"..x", "a\\b", " ", "a.b"})
        EXPECT_EQ(projectFilePath(title), projects() + title + ".vorn");
}

TEST_F(Store, OnlyTheFirstLineNamesTheFolder)
{
    const struct {
        // CR LF, LF alone, CR alone and the end of the file each end the first line. A blank first
        // line means no folder, and the second line is not tried instead. Bytes that are not UTF-8
        // come back unchanged.
        std::string bytes, folder;
    } cases[] = {
        {"/a\r\n/b\r\n", "/a"}, {"/a\n/b", "/a"}, {"/a\r/b", "/a"}, {"/a", "/a"}, {"", ""}, {"\r\n/b", ""},
        {"/caf\xe9\r\n", "/caf\xe9"},
    };
    for (const auto& c : cases) {
        writeFile(path("p.vorn"), c.bytes);
        EXPECT_EQ(readProjectFolder(path("p.vorn")), c.folder) << c.bytes;
    }
    // A missing file is an error, unlike an empty one, which gives an empty folder.
    EXPECT_THROW(readProjectFolder(path("missing.vorn")), Error);
}

TEST_F(Store, WhatIsNoProjectFileFailsAndAPipeDoesNotWait)
{
    // Four bytes over the limit, with a good first line that must not be used.
    writeFile(path("huge.vorn"), "/a\r\n" + std::string(kMaxProjectFileBytes, 'x'));
    try {
        readProjectFolder(path("huge.vorn"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path("huge.vorn") +
                                             "\nIt is larger than 64 KB, the most that is read from one file.");
    }
    // This device never ends and reports no size, so the limit has to hold while reading and not
    // only against the file's stated size.
    fs::create_symlink("/dev/zero", path("zero.vorn"));
    EXPECT_THROW(readProjectFolder(path("zero.vorn")), Error);
    // Nobody writes to it: an empty project, at once.
    ASSERT_EQ(::mkfifo(path("pipe.vorn").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, which would hang the editor on a
    // click in the list.
    EXPECT_EQ(readProjectFolder(path("pipe.vorn")), "");
}

TEST_F(Store, ASkeletonIsNotLaidDownInAFolderCutShortByANul)
{
    writeFile(path("index.htm"), "template");
    fs::create_directory(path("site"));
    // The 14 counts the NUL and the 13 characters after it. System calls would see only the part
    // before the NUL, which is the existing site folder, so that folder must stay empty.
    layDownSkeleton(path("site") + std::string("\0/../elsewhere", 14), path("index.htm"));
    EXPECT_TRUE(fs::is_empty(path("site")));
}

TEST_F(Store, SkeletonKeepsWhatIsThere)
{
    writeFile(path("index.htm"), "template");
    // One subfolder is there already with a file in it, so making the skeleton must accept it and
    // still add the others.
    fs::create_directories(dir / "site/images");
    writeFile(path("site/images/sun.png"), "png");
    layDownSkeleton(path("site"), path("index.htm"));
    EXPECT_EQ(readFile(path("site/index.htm")), "template");
    for (const char* sub : {"images", "private", "files"})
        EXPECT_TRUE(fs::is_directory(dir / "site" / sub)) << sub;
    EXPECT_EQ(readFile(path("site/images/sun.png")), "png");

    // A page of the user's is never overwritten.
    writeFile(path("site/index.htm"), "mine");
    // The template changes too, so a copy made by mistake could not go unnoticed.
    writeFile(path("index.htm"), "new template");
    layDownSkeleton(path("site"), path("index.htm"));
    EXPECT_EQ(readFile(path("site/index.htm")), "mine");

    // A missing template or folder is not reported.
    fs::create_directories(dir / "bare");
    layDownSkeleton(path("bare"), path("missing.htm"));
    EXPECT_FALSE(fs::exists(dir / "bare/index.htm"));
    // The subfolders do not depend on the template.
    EXPECT_TRUE(fs::is_directory(dir / "bare/files"));
    EXPECT_NO_THROW(layDownSkeleton(path("nowhere"), path("index.htm")));
    // The site folder itself is not created, so a mistyped folder leaves nothing behind on disk.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(Store, StartPageAndCaption)
{
    EXPECT_EQ(startPageOf("/web/shop"), "/web/shop/index.htm");
    // The root already ends in a slash, and no second one is added.
    EXPECT_EQ(startPageOf("/"), "/index.htm");
    // Takes the file name with its extension, not the bare title, and shows the folder as given,
    // backslashes included.
    EXPECT_EQ(projectCaption("Shop.vorn", "D:\\web\\shop"), "Vorn Web Editor Pro -- Shop.vorn -- D:\\web\\shop");
}
