#include "marker/marker.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

class Marker : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vorn-marker-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "vornpro.tcb").string();
    }
    void TearDown() override { fs::remove_all(dir); }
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

TEST_F(Marker, WriteGivesOneLineWithCrLf)
{
    writeMarker(file, "/home/u/pixo/");
    EXPECT_EQ(readFile(file), "/home/u/pixo/\r\n");
    writeMarker(file, "/other/");
    EXPECT_EQ(readFile(file), "/other/\r\n");
    ::setenv("VORN_SHARED", dir.c_str(), 1);
    EXPECT_EQ(markerPath(kThumbMarker), dir.string() + "/vornthumb1_0.tcb");
}

} // namespace
