#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vorn;

namespace {

// Sets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Paths, SharedAndTempFolders)
{
    {
        EnvVar s("VORN_SHARED", "/tmp/x/shared");
        EXPECT_EQ(sharedFolder(), "/tmp/x/shared/");
        EXPECT_EQ(projectsFolder(), "/tmp/x/shared/vornpro/projects/");
    }
    {
        EnvVar s("VORN_SHARED", nullptr);
        EnvVar d("XDG_DATA_HOME", nullptr);
        EnvVar h("HOME", "/home/u");
        EXPECT_EQ(sharedFolder(), "/home/u/.local/share/oskvarshared/");
        EnvVar d2("XDG_DATA_HOME", "/data");
        EXPECT_EQ(sharedFolder(), "/data/oskvarshared/");
    }
    {
        EnvVar t("VORN_TEMP", "/var/tmp/vt");
        EXPECT_EQ(tempFolder(), "/var/tmp/vt/");
    }
    EXPECT_EQ(rootFolder(), "/");
    const auto roots = driveRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    for (const auto& r : roots)
        EXPECT_EQ(r.back(), '/') << r;
}

TEST(Paths, ProgramFolderAndNames)
{
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(programFileName("pixo"), "pixo");
}

TEST(Paths, Pieces)
{
    EXPECT_EQ(joinPath("/a", "b.htm"), "/a/b.htm");
    EXPECT_EQ(joinPath("/a/", "b.htm"), "/a/b.htm");
    EXPECT_EQ(joinPath("", "b.htm"), "b.htm");
    EXPECT_EQ(folderOf("/a/b/c.htm"), "/a/b/");
    EXPECT_EQ(folderOf("c.htm"), "");
    EXPECT_EQ(fileNameOf("/a/b/c.htm"), "c.htm");
    EXPECT_EQ(withTrailingSep("/a"), "/a/");
    EXPECT_EQ(withTrailingSep(""), "");
}

TEST(Paths, MasksIgnoreCase)
{
    const struct {
        const char* name;
        const char* masks;
        bool match;
    } cases[] = {
        {"photo.jpg", "*.jpg", true},     {"PHOTO.JPG", "*.jpg", true},  {"photo.jpeg", "*.jpg", false},
        {"index.htm", "*.htm?", true},    {"index.HTML", "*.htm?", true}, {"index.htmls", "*.htm?", false},
        {"a.html", "*.htm;*.html", true}, {"a.qzu", "*.qzl; *.qzu", true}, {"a.txt", "*.htm;*.html", false},
        {"noext", "*.*", true},           {"jpg", "*.jpg", false},        {"x.jpg.txt", "*.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesMask(c.name, c.masks), c.match) << c.name << " ~ " << c.masks;
}

} // namespace

TEST(Paths, TypedFoldersAreAbsoluteOrRefused)
{
    EnvVar h("HOME", "/home/u");
    const struct {
        const char* typed;
        const char* folder;  // "" refused
    } cases[] = {
        {"/srv/site", "/srv/site"}, {"~", "/home/u"},        {"~/", "/home/u"},
        {"~/web/shop", "/home/u/web/shop"}, {"~//web", "/home/u/web"},
        {"site", ""},               {"./site", ""},         {"../site", ""},
        {"~other/site", ""},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedFolder(c.typed), c.folder) << c.typed;
    EnvVar none("HOME", nullptr);
    EXPECT_EQ(typedFolder("~/web"), "");
}
