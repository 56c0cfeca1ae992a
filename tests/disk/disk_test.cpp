// Writes that meet a full disk, a folder that has become read-only, and a
// file deleted or replaced by a folder while open: the user is told which
// file, the old file is intact, no temporary is left behind, unsaved work
// stays unsaved (and its journal stays), and the same write succeeds once the
// disk is writable again.
#include "tests/disk/small_disk.h"
#include "tests/manager/support.h"

#include "app/settings.h"
#include "editor/recovery.h"
#include "gallery/build_command.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/io.h"
#include "platform/journal.h"
#include "projects/frmprojects.h"
#include "tests/gallery/jpeg_fixture.h"
#include "tests/updater/zip_writer.h"
#include "updater/extract.h"

#include <QSignalSpy>

#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace vorn::test {

// Runs the editor, the gallery builder and the updater against a small tmpfs that is filled up,
// nearly filled or remounted read-only. Most tests loop over a fault table: they put old content
// on a working disk, break it, try the write, check the message and what is left, then repair the
// disk and try again. DiskTest drives the real windows, while DiskWriters calls the gallery and
// updater code directly, with unnamed temporaries allowed and then not. The mount namespace has to
// be entered before main, and both fixtures skip their tests if that failed.
const std::string& mountsUnavailable()
{
    // Before main, while the program has one thread.
    static const std::string why = enterPrivateMounts();
    // Later calls return the stored answer and do not enter another namespace.
    return why;
}

namespace {

// Initialising this constant is what makes the call happen before main. Left to the first test's
// SetUp, it could come after other threads have started, and a process with several threads cannot
// enter a user namespace.
[[maybe_unused]] const bool kMountsTried = (mountsUnavailable(), true);

// Every name below folder, hidden ones too, but not the disk's filler.
std::set<std::string> listing(const fs::path& folder)
{
    // Holds paths relative to folder, subfolders and their contents included, so a test can
    // compare the whole tree with a literal set.
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (name != ".filler")
            out.insert(name);
    }
    return out;
}

// The names of the temporaries an interrupted write might leave: hidden
// files beside their targets.
std::vector<std::string> temporaries(const fs::path& folder)
{
    // The last part of the path is what counts, so a hidden file inside a subfolder is found too.
    std::vector<std::string> out;
    for (const std::string& name : listing(folder))
        if (fs::path(name).filename().string()[0] == '.')
            out.push_back(name);
    return out;
}

// A file's bytes against what they should be, reported briefly.
::testing::AssertionResult holds(const QString& file, const std::string& want)
{
    const std::string got = readBytes(file);
    if (got == want)
        return ::testing::AssertionSuccess();
    // Finds the first differing byte. If one content is the start of the other, i stops at the
    // shorter length, where substr gives an empty string instead of throwing. Printing 40 bytes
    // keeps a failure on a 96 KiB page readable.
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return ::testing::AssertionFailure() << file.toStdString() << " holds " << got.size() << " bytes, not "
                                         << want.size() << "; they differ from byte " << i << ": \""
                                         << got.substr(i, 40) << "\" against \"" << want.substr(i, 40) << "\"";
}

// How a disk stops taking a write.
enum class Fault { Full, FullPartWay, ReadOnly };

// kSmallFileFaults picks rows 0 and 2 by position, so a change of order here changes what those
// tests run.
const struct FaultCase {
    Fault fault;
    const char* name;
} kFaults[] = {
    {Fault::Full, "full disk"},
    {Fault::FullPartWay, "disk filling up part-way through the write"},
    {Fault::ReadOnly, "read-only file system"},
};
// For files smaller than what a disk filling up part-way has left.
const FaultCase kSmallFileFaults[] = {kFaults[0], kFaults[2]};

void breakDisk(SmallDisk& disk, Fault fault)
{
    switch (fault) {
    case Fault::Full:
        disk.fill(0);
        break;
    case Fault::FullPartWay:
        // Leaves four pages of 4096 bytes, so a write can begin and then run out of space.
        disk.fill(16 * 1024);  // less than any of the files written below
        break;
    case Fault::ReadOnly:
        disk.setReadOnly(true);
        break;
    }
}

// Needs the same fault that breakDisk was given: making the disk writable does not remove a
// filler, and removing the filler does not lift read-only.
void repairDisk(SmallDisk& disk, Fault fault)
{
    if (fault == Fault::ReadOnly)
        disk.setReadOnly(false);
    else
        disk.freeUp();
}

// A page big enough that a part of it fits where the whole does not.
std::string bigPage(char mark)
{
    // The same mark gives the same bytes, so tests call this again to get the expected content
    // instead of keeping a copy. The loop stops at the first line that reaches 96 KiB, six times
    // what FullPartWay leaves.
    std::string page = "<html><body>\r\n";
    for (int i = 0; page.size() < 96 * 1024; ++i)
        page += "<p>" + std::string(1, mark) + " line " + std::to_string(i) + "</p>\r\n";
    return page + "</body></html>\r\n";
}

// The editor with its shared folder (projects, quick code lists, the site
// being edited) on a small disk of its own.
class DiskTest : public ManagerTest {
protected:
    DiskTest() { runFormShow = false; }
    void SetUp() override
    {
        // A skip returns from SetUp here, before the disk exists and before the base class is set
        // up; TearDown relies on that.
        VORN_NEED_MOUNTS();
        QDir(root()).mkpath(QStringLiteral("shared"));
        // Mounted before anything is put into the shared folder, since a later mount would hide
        // files already there.
        disk.emplace(fs::path(path(QStringLiteral("shared")).toStdString()), 2048);
        ASSERT_TRUE(disk->mounted());
        ManagerTest::SetUp();
        for (const char* folder : {"shared/vornpro/projects", "shared/site", "shared/data/qcode"})
            QDir(root()).mkpath(QLatin1String(folder));
        // QFile::copy does not create folders, so this must come after the mkpath loop.
        for (const char* name : {"frametemp.htm", "qcode/html1.qzl", "qcode/html2.qzl"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_SOURCE_DIR "/data/") + QLatin1String(name),
                                    shared(QStringLiteral("data/") + QLatin1String(name))));
        setDataFolder(shared(QStringLiteral("data/")));
        // Start-up as the program runs it, which starts the journal.
        form->startUp();
        form->activateWindow();
        // The tests' setFocus calls give the pane the keyboard only while its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        // The disk is empty after a skip, when there is nothing to take down. Otherwise the base
        // class goes first, while the shared folder is still mounted.
        if (disk) {
            ManagerTest::TearDown();
            disk.reset();
        }
    }
    // No preview writes of its own beside the document while the disk is full.
    std::string settings() const override
    {
        std::string s = ManagerTest::settings();
        // 19 is the length of "Automatic Preview=1". If the base settings lack that text, find
        // returns npos and replace throws, so the test cannot run on with previews enabled.
        s.replace(s.find("Automatic Preview=1"), 19, "Automatic Preview=0");
        return s;
    }

    QString shared(const QString& name) const { return path(QStringLiteral("shared/") + name); }
    fs::path sharedPath(const char* name) const { return fs::path(shared(QLatin1String(name)).toStdString()); }
    std::vector<JournalEntry> journals() const { return listJournals(recoveryFolder()); }

    // Opens the page and types into it; waits for the journal of the typing.
    void openAndType(const QString& file)
    {
        // Call this before breakDisk, so that the journal is written while the disk still takes
        // writes. It waits for exactly one journal, so an earlier one must be gone by then, which
        // expectSaved checks at the end of a round.
        form->LoadDocument(file);
        pane->setFocus();
        QTest::keyClicks(pane, "typed ");
        ASSERT_EQ(form->marker(), QStringLiteral("1"));
        ASSERT_TRUE(waitUntil([&] { return journals().size() == 1; }, kJournalDelayMs + 3000));
    }
    // The unsaved work is still the editor's to save.
    void expectWorkKept(const QString& file)
    {
        EXPECT_EQ(form->CurrentFileName(), file);
        EXPECT_EQ(form->marker(), QStringLiteral("1"));
        EXPECT_EQ(journals().size(), 1u);
        // The caret is at the start after loading, so the typed text is the first six characters.
        EXPECT_EQ(paneText().substr(0, 6), "typed ");
    }
    void expectSaved(const QString& file)
    {
        // Compares with the document's bytes rather than the pane's text, because the file's
        // encoding can differ from the pane's.
        EXPECT_TRUE(holds(file, form->documentBytes()));
        EXPECT_NE(form->marker(), QStringLiteral("1"));
        EXPECT_EQ(form->CurrentFileName(), file);
        EXPECT_TRUE(journals().empty());
    }
    void pressSave()
    {
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_F2);
    }
    // File, Save As... picked from the menu.
    void pickSaveAs()
    {
        QMenu* file = ui().MainMenu1->actions().at(0)->menu();
        ASSERT_NE(file, nullptr);
        // popup returns at once, unlike exec, so the test itself can go on to click the entry.
        file->popup(form->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(ui().FileSaveAs1).center());
    }

    std::optional<SmallDisk> disk;
};

TEST_F(DiskTest, SaveThatCannotBeWrittenKeepsTheOldFileAndTheWork)
{
    const QString page = shared(QStringLiteral("site/page.htm"));
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        // Messages are counted per round: one from the failed save, and still one after the save
        // that works.
        dialogs.messages.clear();
        // Written afresh because the last round ended by saving the typed text into this file.
        writeBytes(page, bigPage('a'));
        openAndType(page);
        breakDisk(*disk, c.fault);
        pressSave();
        EXPECT_EQ(dialogs.messages, (std::vector<QString>{QStringLiteral("Cannot create file ") + page}));
        EXPECT_TRUE(holds(page, bigPage('a')));
        EXPECT_TRUE(QFileInfo(page).isFile());
        // Checked before the repair, so a temporary must already be gone while the disk is still
        // broken.
        EXPECT_EQ(temporaries(sharedPath("site")), std::vector<std::string>{});
        expectWorkKept(page);

        repairDisk(*disk, c.fault);
        pressSave();
        EXPECT_EQ(dialogs.messages.size(), 1u);
        expectSaved(page);
    }
}

TEST_F(DiskTest, SaveAsThatCannotBeWrittenKeepsTheNameAndTheWork)
{
    const QString page = shared(QStringLiteral("site/page.htm"));
    const QString other = shared(QStringLiteral("site/other.htm"));
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        // The last round's successful save created this file; without removing it, later rounds
        // would overwrite instead of create.
        QFile::remove(other);
        writeBytes(page, bigPage('b'));
        openAndType(page);
        breakDisk(*disk, c.fault);
        dialogs.saveAnswers = {other};
        pickSaveAs();
        EXPECT_EQ(dialogs.messages, (std::vector<QString>{QStringLiteral("Cannot create file ") + other}));
        EXPECT_TRUE(holds(page, bigPage('b')));
        EXPECT_TRUE(QFileInfo(page).isFile());
        EXPECT_EQ(temporaries(sharedPath("site")), std::vector<std::string>{});
        // The document must still be called page: a failed Save As does not take over the new
        // name.
        expectWorkKept(page);

        repairDisk(*disk, c.fault);
        dialogs.saveAnswers = {other};
        pickSaveAs();
        EXPECT_EQ(dialogs.messages.size(), 1u);
        expectSaved(other);
        // The typed text went to the other file alone, so the first page still has its original
        // bytes after the successful save.
        EXPECT_TRUE(holds(page, bigPage('b')));
    }
}

TEST_F(DiskTest, FileDeletedOrReplacedByAFolderWhileOpen)
{
    const QString page = shared(QStringLiteral("site/page.htm"));

    // Deleted: saving puts it back.
    writeBytes(page, "<p>old</p>\r\n");
    openAndType(page);
    QFile::remove(page);
    pressSave();
    EXPECT_TRUE(dialogs.messages.empty());
    expectSaved(page);

    // Replaced by a folder: the folder stays, and so does the work.
    openAndType(page);
    QFile::remove(page);
    // mkpath makes page.htm itself a folder. The child inside it lets the test see that the
    // folder's contents survive the failed save.
    QDir().mkpath(page + QStringLiteral("/inside"));
    pressSave();
    EXPECT_EQ(dialogs.messages, (std::vector<QString>{QStringLiteral("Cannot create file ") + page}));
    EXPECT_TRUE(QFileInfo(page + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(temporaries(sharedPath("site")), std::vector<std::string>{});
    expectWorkKept(page);

    // Its whole folder gone.
    QDir(shared(QStringLiteral("site"))).removeRecursively();
    pressSave();
    // Messages are not cleared between the two failures, so this one is the second.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back(), QStringLiteral("Cannot create file ") + page);
    expectWorkKept(page);

    // Just the folder comes back. The save has to create the page again from the work held since
    // the second openAndType.
    QDir().mkpath(shared(QStringLiteral("site")));
    pressSave();
    expectSaved(page);
}

TEST_F(DiskTest, SettingsWrittenAtShutdownKeepTheOldFile)
{
    // Closing the main window shows this error in the error box (the start-up
    // tests); here it is the write itself.
    const QString ini = shared(QStringLiteral("vornpro.ini"));
    // Has no "Show Manager Start=" line, so finding one after the repair proves that new settings
    // were written.
    const std::string old = "[Vorn options]\r\nWord Wrap=1\r\n";
    qputenv("VORN_SETTINGS", QFile::encodeName(ini));
    for (const FaultCase& c : kSmallFileFaults) {
        SCOPED_TRACE(c.name);
        writeBytes(ini, old);
        breakDisk(*disk, c.fault);
        try {
            // The failure below is reached only if saveSession returns without throwing.
            editor->saveSession();
            ADD_FAILURE() << "the settings were written";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini.toStdString());
        }
        EXPECT_EQ(readBytes(ini), old);
        // The empty name means the shared folder itself, so the search covers the whole small
        // disk.
        EXPECT_EQ(temporaries(sharedPath("")), std::vector<std::string>{});

        repairDisk(*disk, c.fault);
        editor->saveSession();
        EXPECT_NE(readBytes(ini).find("Show Manager Start="), std::string::npos);
    }
}

TEST_F(DiskTest, QuickCodeListSaveKeepsTheOldList)
{
    const QString list = shared(QStringLiteral("data/qcode/mine.qzu"));
    Tfrmnewedit* w = editor->frmnewedit;
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        writeBytes(list, "old\r\n");
        w->show();
        // With their line ends the entries take 15 bytes plus the digits of their number, about 55
        // KB in all, well over the 16 KiB that FullPartWay leaves.
        for (int i = 0; i < 3000; ++i)  // a list bigger than what is left
            appendListEntry(w->ListBox2, "<p>entry " + std::to_string(i) + "</p>");
        breakDisk(*disk, c.fault);
        w->LabeledEdit1->setText(QStringLiteral("mine"));
        QTest::mouseClick(w->dxButton6, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages, (std::vector<QString>{QStringLiteral("Cannot create file ") + list}));
        // The window stays open with its entries, so the second click can save them without any
        // retyping.
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(holds(list, "old\r\n"));
        EXPECT_EQ(listing(sharedPath("data/qcode")),
                  (std::set<std::string>{"html1.qzl", "html2.qzl", "mine.qzu"}));

        repairDisk(*disk, c.fault);
        QTest::mouseClick(w->dxButton6, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_FALSE(w->isVisible());
        // The last entry shows that the list was written to its end.
        EXPECT_NE(readBytes(list).find("<p>entry 2999</p>\r\n"), std::string::npos);
        // Otherwise the next round would add its 3000 entries to these.
        w->ListBox2->clear();
    }
}

TEST_F(DiskTest, ProjectCreateKeepsTheOldProjectFile)
{
    const QString project = shared(QStringLiteral("vornpro/projects/Shop.vorn"));
    const QString site = shared(QStringLiteral("site/shop"));
    QDir().mkpath(site);
    Tfrmprojects* w = editor->frmprojects;
    for (const FaultCase& c : kSmallFileFaults) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        form->setMarker(QString());  // the last round's start page is nobody's work: no prompt
        writeBytes(project, "/old/place\r\n");
        // A project that could not be created must leave the page in the editor as it was.
        const std::string pageBefore = paneText();
        breakDisk(*disk, c.fault);
        w->showFromMenu();
        w->projecttitle->setText(QStringLiteral("Shop"));
        w->Edit1->setText(site);
        QTest::mouseClick(w->dxButton2, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages, (std::vector<QString>{QStringLiteral("Cannot create file ") + project}))
            << dialogs.messages.back().toStdString();
        EXPECT_EQ(readBytes(project), "/old/place\r\n");
        EXPECT_EQ(listing(sharedPath("vornpro/projects")), (std::set<std::string>{"Shop.vorn"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(paneText(), pageBefore);

        repairDisk(*disk, c.fault);
        QTest::mouseClick(w->dxButton2, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.back().toStdString();
        // On success the project file holds the site's folder and a line break, replacing the old
        // place.
        EXPECT_EQ(readBytes(project), site.toStdString() + "\r\n");
        // Lets the next round start again with a site folder that has no index page.
        QFile::remove(site + QStringLiteral("/index.htm"));
    }
}

// The programs that write no document: pixo's thumbnails and pages, and the
// updater's new editor.
class DiskWriters : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        VORN_NEED_MOUNTS();
        fs::create_directories(scratch.path() / "disk");
        disk.emplace(scratch.path() / "disk", 1024);
        ASSERT_TRUE(disk->mounted());
        allowUnnamedTemporaries(GetParam());
    }
    // The switch outlives the fixture, so it is put back for whatever test runs next, also after a
    // skip.
    void TearDown() override { allowUnnamedTemporaries(true); }

    // Declared before disk so that it is destroyed after it: the tmpfs is unmounted before the
    // scratch folder goes.
    testkit::ScratchFolder scratch{"disk"};
    std::optional<SmallDisk> disk;
};

INSTANTIATE_TEST_SUITE_P(, DiskWriters, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(DiskWriters, ThumbnailRunNamesTheFileAndLeavesNoTemporary)
{
    // The photos lie outside the small disk, so they take none of its space and a fault affects
    // the gallery alone.
    const fs::path src = scratch.path() / "photos";
    const fs::path out = disk->folder() / "gallery";
    fs::create_directories(src);
    for (int i = 0; i < 6; ++i)
        fixture::writeBytes((src / ("p" + std::to_string(i) + ".jpg")).string(),
                            fixture::makeJpeg(640, 480, [i](int x, int y) {
                                // The casts wrap at 256, so x = 40 in the first photo gives 280 -
                                // 256 = 24. Adding i makes the six photos differ.
                                return fixture::Colour{static_cast<unsigned char>(x * 7 + i),
                                                       static_cast<unsigned char>(y * 13),
                                                       static_cast<unsigned char>((x ^ y) + i)};
                            }));
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        // Runs while the disk is healthy, and clears the last round's gallery so that its files
        // cannot pass for new ones.
        fs::remove_all(out);
        fs::create_directories(out);
        breakDisk(*disk, c.fault);
        std::ostringstream err;
        EXPECT_EQ(pixo::runBuildCommand({src.string(), out.string()}, err), 1);
        // The error names a file of the gallery.
        const std::string said = err.str();
        // Either message will do, since a fault may show on creating a file or on writing it. The
        // slash after the folder demands a file inside the gallery, not the folder itself.
        EXPECT_TRUE(said.find("Cannot create file " + out.string() + "/") != std::string::npos ||
                    said.find("Unable to write to " + out.string() + "/") != std::string::npos)
            << said;
        EXPECT_EQ(temporaries(out), std::vector<std::string>{});

        repairDisk(*disk, c.fault);
        std::ostringstream again;
        EXPECT_EQ(pixo::runBuildCommand({src.string(), out.string()}, again), 0) << again.str();
        EXPECT_TRUE(fs::exists(out / "index.htm"));
        // Hidden names are listed too, so six means one entry per photo and no temporary beside
        // them.
        EXPECT_EQ(listing(out / "images").size(), 6u);
    }
}

TEST_P(DiskWriters, UpdateKeepsTheOldEditorAndLeavesNoTemporary)
{
    const fs::path install = disk->folder() / "install";
    fs::create_directories(install);
    // Old and new editor together take 800 of the disk's 1024 KiB, so the old one can stay in
    // place until the new one is complete.
    const std::string old(200 * 1024, 'o');
    std::string fresh;
    // The unsigned product wraps at 2^32: i = 2 gives 5308871522 - 4294967296 = 1013904226, so
    // neighbouring numbers share few digits.
    for (int i = 0; fresh.size() < 600 * 1024; ++i)
        fresh += std::to_string(i * 2654435761u);  // compresses poorly enough to need the space
    const std::string zip = ziptest::zip({{"vornpro", fresh}, {"readme.txt", "new\n"}}, 0);
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        writeFile((install / "vornpro").string(), old);
        // The last round's successful update installed this file, and the listing below expects
        // vornpro alone.
        fs::remove(install / "readme.txt");
        breakDisk(*disk, c.fault);
        try {
            updater::extractArchive(updater::MemorySource(zip), "update", install.string() + "/");
            ADD_FAILURE() << "the update went in";
        } catch (const Error& e) {
            const std::string said = e.what();
            EXPECT_TRUE(said == "Cannot create file " + (install / "vornpro").string() ||
                        said == "Unable to write to " + (install / "vornpro").string() ||
                        said == "Cannot create file " + (install / "readme.txt").string())
                << said;
        }
        EXPECT_TRUE(holds(QString::fromStdString((install / "vornpro").string()), old));
        // readme.txt would fit in the 16 KiB left by FullPartWay, so its absence shows that a
        // failed update does not go in by halves.
        EXPECT_EQ(listing(install), (std::set<std::string>{"vornpro"}));

        repairDisk(*disk, c.fault);
        updater::extractArchive(updater::MemorySource(zip), "update", install.string() + "/");
        EXPECT_TRUE(holds(QString::fromStdString((install / "vornpro").string()), fresh));
    }
}

} // namespace
} // namespace vorn::test
