// pixo --build: the same gallery as the wizard's, for scripts.
#include "gallery/build_command.h"
#include "testkit/scratch.h"
#include "platform/folder_list.h"
#include "jpeg_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every test starts with two solid pictures in src and an empty out. Both lie below the test's own
// scratch folder, so the tests can rely on exact names and counts.
class BuildCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
        // The two widths differ so that a zoom can be told from a fixed size, and one name is in
        // capitals so that the extension match is tried in both cases.
        fixture::writeBytes((dir / "src" / "b.jpg").string(), fixture::solidJpeg(200, 100, {0, 0, 200}));
        fixture::writeBytes((dir / "src" / "A.JPG").string(), fixture::solidJpeg(100, 100, {0, 200, 0}));
    }
    // Runs the command in this process and returns its exit status. The text of an earlier run is
    // cleared first, so a search in err sees only the latest run; the loop over failing cases
    // depends on that.
    int run(std::vector<std::string> args)
    {
        err.str("");
        return pixo::runBuildCommand(args, err);
    }
    vorn::testkit::ScratchFolder scratch{"pixo-build"};
    fs::path dir;
    std::ostringstream err;
};

TEST_F(BuildCommand, BuildsPagesCopiesAndThumbnails)
{
    const std::string src = (dir / "src").string(), out = (dir / "out").string();
    // One row of one picture makes a page hold a single picture, so the two sources need two
    // pages: pics.htm and pics1.htm.
    ASSERT_EQ(run({src, out, "--zoom", "50", "--prefix", "t-", "--rows", "1", "--per-row", "1", "--name", "pics",
                   "--title", "Sea", "--colors", "a,b,c,d,e"}),
              0)
        << err.str();
    const std::string page = fixture::readBytes((dir / "out" / "pics.htm").string());
    EXPECT_NE(page.find("<title>Sea</title>\r\n"), std::string::npos);
    // The five colours are told apart by letter, which pins their order: background, text, link,
    // visited link, active link.
    EXPECT_NE(page.find("<body bgcolor=\"a\" text=\"b\" link=\"c\" vlink=\"d\" alink=\"e\">\r\n"), std::string::npos);
    // Pictures in name order without regard to case: A.JPG first.
    EXPECT_NE(page.find("<a href=\"images/A.JPG\"><img src=\"thumbs/t-A.JPG\"></a>"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "out" / "pics1.htm"));
    // b.jpg is 200 wide, and 50 per cent of that is 100.
    EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / "t-b.jpg").string())).width, 100);
    EXPECT_TRUE(fs::exists(dir / "out" / "images" / "A.JPG"));
    // The closing message goes to the same stream as the errors, so text in err does not by itself
    // mean failure; the status does.
    EXPECT_NE(err.str().find("DONE!!!!"), std::string::npos);
}

TEST_F(BuildCommand, FailuresEndWithTheErrorTextAndANonZeroStatus)
{
    const std::string src = (dir / "src").string(), out = (dir / "out").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    // Status 1 goes with a value or file that fails once the arguments are taken in, status 2 with
    // a command line of the wrong shape. The third case leaves out --name, so it also pins
    // index.htm as the default page.
    const Case cases[] = {
        {{src, out, "--rows", "x"}, 1, "'x' is not a valid integer value"},
        {{src, out, "--zoom", "0"}, 1, "Invalid Width"},
        {{src, (dir / "none").string()}, 1, "Cannot create file " + (dir / "none" / "index.htm").string()},
        {{src, out, "--template", (dir / "no.htm").string()}, 1, "Cannot open file " + (dir / "no.htm").string()},
        {{src}, 2, "usage: pixo --build SOURCE OUTPUT"},
        {{src, out, "--colors", "a,b"}, 2, "five colours"},
        {{src, out, "--size", "3"}, 2, "unknown option --size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

// The file and folder lists: case not counted, bytes unsigned, so names that
// are not ASCII come after the ASCII ones (in the C locale of the tests).
TEST_F(BuildCommand, FolderListsSortWithoutCaseAndByUnsignedBytes)
{
    const fs::path d = dir / "order";
    fs::create_directories(d);
    // Signed bytes would put 0xC3 before the 'e' of cafe.jpg, and counting case would put
    // Zebra.jpg before b.JPG. One literal is split because the 'b' after \x9C would be read as
    // another hex digit.
    const std::vector<std::string> expected = {"A.jpg", "b.JPG", "c.jpg", "cafe.jpg", "caf\xC3\xA9.jpg",
                                               "Zebra.jpg", "\xC3\x9C" "bersicht.jpg", "\xE6\x97\xA5.jpg"};
    // Made in reverse, so a listing in order of creation cannot pass by luck.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        fixture::writeBytes((d / *it).string(), "x");
        // The folder names end in .jpg too, so listFiles has to leave out folders that match its
        // pattern.
        fs::create_directories(d / ("dir-" + *it));
    }
    EXPECT_EQ(vorn::listFiles(d.string(), "*.jpg"), expected);
    std::vector<std::string> folders;
    for (const std::string& name : expected)
        folders.push_back("dir-" + name);
    EXPECT_EQ(vorn::listFolders(d.string()), folders);
}

} // namespace
