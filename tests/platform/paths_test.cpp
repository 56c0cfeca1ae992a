/*
 * Checks how the program finds its folders from environment variables, takes paths apart and joins
 * them, matches file masks, and decides whether user files live beside the program or in the
 * user's own folders. EnvVar changes a variable for one scope and puts the old state back, which
 * keeps the tests independent of each other and of the machine's settings. The last test builds
 * real folders with different permissions and contents, because that decision depends on what the
 * file system reports.
 */
#include "platform/paths.h"
#include "testkit/scratch.h"

#include <gtest/gtest.h>

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn;

namespace {

// Sets an environment variable for one scope.
class EnvVar {
public:
    // A null value unsets the variable.
    EnvVar(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Objects of one scope are undone in reverse order. In SharedAndTempFolders d2 first brings
    // back the unset state that d made, then d brings back what was there before the test.
    ~EnvVar()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one set to an empty string; old_ is empty in both
    // cases.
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
        // Has to be unset as well, because it takes precedence over HOME, as d2 shows below.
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
    // An ASSERT, because front() on an empty list is undefined.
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
    // An empty folder adds no slash; otherwise a relative name would turn into a file in the root
    // folder.
    EXPECT_EQ(joinPath("", "b.htm"), "b.htm");
    // The trailing slash stays, so folderOf and fileNameOf joined give back the whole path.
    EXPECT_EQ(folderOf("/a/b/c.htm"), "/a/b/");
    EXPECT_EQ(folderOf("c.htm"), "");
    EXPECT_EQ(fileNameOf("/a/b/c.htm"), "c.htm");
    EXPECT_EQ(withTrailingSep("/a"), "/a/");
    EXPECT_EQ(withTrailingSep(""), "");
}

TEST(Paths, MasksIgnoreCase)
{
    // A final ? stands for one character or none: "*.htm?" takes index.htm and index.HTML but not
    // index.htmls. Masks are separated by semicolons, and a blank after one is skipped. "*.*" also
    // takes a name without a dot.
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
    // Relative paths are refused instead of being resolved against the current folder, and so is
    // ~other, which would mean another user's home. Extra slashes around the ~ part are dropped.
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
    // The system would stop at the NUL, in another folder than the one shown.
    EXPECT_EQ(typedFolder(std::string("/srv/site\0/../x", 15)), "");
    // Length 6 counts the five visible characters and the NUL, so a NUL at the very end is refused
    // too.
    EXPECT_EQ(typedFolder(std::string("~/web\0", 6)), "");
    // Hides the value set by h until the test ends. Without HOME the ~ has nothing to stand for.
    EnvVar none("HOME", nullptr);
    EXPECT_EQ(typedFolder("~/web"), "");
}

// A read-only folder, as a user who does not own it sees it. Root may write
// anywhere, so as root the check runs in a child that has become nobody.
bool isSystemsAsAnotherUser(const std::string& folder)
{
    if (::geteuid() != 0)
        return programFolderIsSystems(folder);
    const pid_t child = ::fork();
    // The child answers by exit code: 1 for the system's folder, 0 for the user's, 2 if it could
    // not change user. _exit skips the exit handlers and buffered output inherited from the test
    // process.
    if (child == 0) {
        // The group goes first; after setuid has given up root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(programFolderIsSystems(folder) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Needed because a child that crashed or kept its user also returns false below, which a
    // caller expecting false would take for a pass.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(Paths, UserFilesLiveInTheProgramFolderOnlyWhenItIsTheUsers)
{
    namespace fs = std::filesystem;
    const vorn::testkit::ScratchFolder scratch("paths");
    const fs::path& base = scratch.path();
    fs::create_directories(base / "own");
    fs::create_directories(base / "package");
    fs::create_directories(base / "readonly");
    fs::create_directories(base / "open");
    ::chmod(base.c_str(), 0755);
    ::chmod((base / "open").c_str(), 0777);
    ::chmod((base / "readonly").c_str(), 0555);
    // This file alone marks the folder as the system's, although the user running the test owns it
    // and may write there.
    writeFile((base / "package" / "packaged").string(), "x");
    // Unset because it overrides every other choice, as the end of the test shows.
    EnvVar settings("VORN_SETTINGS", nullptr);
    EnvVar config("XDG_CONFIG_HOME", (base / "config").c_str());
    EnvVar data("XDG_DATA_HOME", (base / "data").c_str());
    const std::string own = (base / "own").string() + "/";
    const std::string shipped = own + "data/qcode/";

    EXPECT_FALSE(programFolderIsSystems(own));
    EXPECT_EQ(settingsPath(own), own + "vornpro.ini");
    EXPECT_EQ(userListFolder(own, shipped), shipped);
    // Must come before the loop, where settingsPath creates this folder.
    EXPECT_FALSE(fs::exists(base / "config"));

    EXPECT_TRUE(isSystemsAsAnotherUser((base / "readonly").string()));
    EXPECT_FALSE(isSystemsAsAnotherUser((base / "open").string()));
    for (const fs::path& system : {base / "package", base / "readonly"}) {
        if (system == base / "readonly" && ::geteuid() == 0)
            continue;  // root writes there; the child above checked it
        SCOPED_TRACE(system.string());
        EXPECT_TRUE(programFolderIsSystems(system.string()));
        EXPECT_EQ(settingsPath(system.string()), (base / "config" / "vornpro" / "vornpro.ini").string());
        // The last part of the shipped folder's path is kept: own/data/qcode/ becomes
        // data/vornpro/qcode/.
        EXPECT_EQ(userListFolder(system.string(), shipped), (base / "data" / "vornpro" / "qcode").string() + "/");
        // Their folders are made, so the first save finds them.
        EXPECT_TRUE(fs::is_directory(base / "config" / "vornpro"));
        EXPECT_TRUE(fs::is_directory(base / "data" / "vornpro" / "qcode"));
    }
    {
        EnvVar over("VORN_SETTINGS", "/elsewhere/my.ini");
        EXPECT_EQ(settingsPath((base / "package").string()), "/elsewhere/my.ini");
    }
    {
        EnvVar noConfig("XDG_CONFIG_HOME", nullptr);
        EnvVar home("HOME", (base / "home").c_str());
        EXPECT_EQ(settingsPath((base / "package").string()), (base / "home" / ".config" / "vornpro" / "vornpro.ini").string());
    }
}
