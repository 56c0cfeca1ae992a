// Start-up and shutdown: the splash, the settings file, the marker files, the
// windows shown at start, and the file written when the editor closes.
#include "support.h"

#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/recovery.h"
#include "app/settings.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/journal.h"
#include "platform/profile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEngineView>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// Readable failures for lists of window names.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vorn::test {
namespace {

// Records which of the editor's windows show, in order, and closes the
// projects window whenever it comes up (with Close, unless told otherwise).
class ShowRecorder : public QObject {
public:
    // Watches six windows through one event filter. Qt drops the filter when the recorder is
    // destroyed, so it records just as long as it lives. closeProjects can be replaced after
    // construction, as long as that happens before the projects window shows.
    explicit ShowRecorder(EditorWindows& w)
    {
        for (QWidget* window :
             std::initializer_list<QWidget*>{w.Form1, w.Form3, w.Form4, w.frmmanager, w.frmprojects, w.frmnotsaved})
            window->installEventFilter(this);
        projects = w.frmprojects;
        closeProjects = [this] { projects->reject(); };
    }
    QStringList shown;
    // What ends the projects window. Start-up waits for that window while it is modal, so a
    // replacement has to close it by some way, or start() does not return.
    std::function<void()> closeProjects;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            shown << o->objectName();
            if (o == projects) {
                // A second entry follows the window's name: "(modal)", or an empty string if it
                // came up without being modal. The expected lists thereby check both that it
                // showed and how.
                shown << (projects->isModal() ? QStringLiteral("(modal)") : QString());
                // The Show event comes while the window is still being shown, before its modal
                // loop has begun to run. The zero timer puts the closing off until that loop
                // handles events, and having projects as its context cancels it if the window is
                // destroyed first.
                QTimer::singleShot(0, projects, closeProjects);
            }
        }
        // False lets the event go on to the window, so that watching does not change what it does.
        return false;
    }

private:
    QDialog* projects = nullptr;
};

// Base of the start-up tests. A test prepares the settings file and markers, calls start() to run
// start-up and get the windows that showed, and looks at the widgets; closeEditor() then makes
// shutdown write the file that written() returns. For a second start within one test the editor is
// destroyed and made anew.
class StartupTest : public EditorTest {
protected:
    // Set in the constructor because GoogleTest calls SetUp after it. The tests here run start-up
    // themselves, through start().
    StartupTest() { runFormShow = false; }
    std::string settings() const override { return ini; }
    QString settingsPath() const { return path(QStringLiteral("vornpro.ini")); }

    // Start-up as the program runs it; the windows that showed, in order.
    QStringList start(const QString& file = {}, std::function<void(ShowRecorder&)> prepare = {})
    {
        // Made before startUp, so that the splash, the first window to show, is caught. It ends
        // with this function, and windows shown later are not in the list.
        ShowRecorder recorder(*editor);
        // The chance to change closeProjects: the projects window opens and closes inside startUp,
        // so after that call it would be too late.
        if (prepare)
            prepare(recorder);
        form->startUp(file);
        return recorder.shown;
    }
    // Closes the main window as the user does; says whether the program ended.
    bool closeEditor()
    {
        // The spy has to be connected before close(), which emits the signal while it runs.
        // Anything but one signal counts as not ended, so a refused close gives false, and so
        // would a second signal.
        QSignalSpy closed(form, &TForm1::closed);
        form->close();
        return closed.count() == 1;
    }
    std::string written() const { return readBytes(settingsPath()); }

    // What settings() hands to the fixture's set-up. A test that changes it later has to write the
    // file itself before start(). The default has the projects window turned off, so that start-up
    // does not stop for it.
    std::string ini = "[Vorn options]\r\nShow Project Start=0\r\n";  // "" for no file
};

class FirstRunTest : public StartupTest {
protected:
    // The base set-up has to run first, as the file removed here is the one it leaves. The windows
    // exist by then, but the settings are read in start(), so the tests still see a first run.
    void SetUp() override
    {
        StartupTest::SetUp();
        QFile::remove(settingsPath());
    }
};

// The text of the places section exactly as shutdown writes it, for the outer rectangles of the
// main window (m), the preview (p) and the manager (g). Height comes before Width and Left before
// Top: QRect(40, 50, 500, 300) gives Height=300, Width=500, Left=40, Top=50. The manager has a
// place but no size.
std::string geometryKeys(const QRect& m, const QRect& p, const QRect& g)
{
    auto n = [](int v) { return std::to_string(v); };
    return "[Vorn Interface]\r\nHeight=" + n(m.height()) + "\r\nWidth=" + n(m.width()) + "\r\nLeft=" + n(m.x()) +
           "\r\nTop=" + n(m.y()) + "\r\nHeight Pr=" + n(p.height()) + "\r\nWidth Pr=" + n(p.width()) +
           "\r\nLeft Pr=" + n(p.x()) + "\r\nTop Pr=" + n(p.y()) + "\r\nLeft Manager=" + n(g.x()) +
           "\r\nTop Manager=" + n(g.y()) + "\r\n";
}

TEST_F(FirstRunTest, ShowsProjectsModallyThenPreviewThenManagerAndWritesEveryKeyAtShutdown)
{
    EXPECT_EQ(editor->Form3->Timer1->interval(), 0);  // the fixture shortened the 6000 ms
    const QStringList shown = start();
    // The splash first, the main window last, once start-up has finished.
    EXPECT_EQ(shown, (QStringList{"Form3", "frmprojects", "(modal)", "Form4", "frmmanager", "Form1"}));
    EXPECT_TRUE(ui().Check1->isChecked());
    EXPECT_TRUE(ui().CheckBox1->isChecked());
    EXPECT_FALSE(editor->Form4->offline());  // the switch is not touched on a first run
    EXPECT_FALSE(ui().CheckBox2->isChecked());
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_EQ(form->marker(), QString());

    // Taken while the windows are still open, to compare with what the close then writes.
    const QRect m = form->frameGeometry(), p = editor->Form4->frameGeometry(),
                g = editor->frmmanager->frameGeometry();
    ASSERT_TRUE(closeEditor());
    // Compares the whole file, so an extra key, a missing one or another order fails too. Working
    // Offline is written as 1 here although the preview's own switch was found off above.
    EXPECT_EQ(written(),
              "[Vorn options]\r\nAutomatic Preview=1\r\nWord Wrap=0\r\nWorking Offline=1\r\nClose Tags=1\r\n"
              "Show Project Start=1\r\nShow Manager Start=1\r\nShow Preview Start=1\r\n"
              "[Vorn Manager options]\r\nTab=1\r\nQlist1=\r\nQlist2=\r\n" +
                  geometryKeys(m, p, g));
}

TEST_F(StartupTest, OnlyExactlyOneTurnsAFlagOn)
{
    for (const char* value : {"1", "yes", "true", "01", "", "on"}) {
        SCOPED_TRACE(value);
        // The old windows go before the new settings file is written and the new set is made, so
        // two sets do not exist at once.
        editor.reset();
        const std::string v = value;
        ini = "[Vorn options]\r\nAutomatic Preview=" + v + "\r\nWord Wrap=" + v + "\r\nWorking Offline=" + v +
              "\r\nClose Tags=" + v + "\r\nShow Project Start=" + v + "\r\nShow Manager Start=" + v +
              "\r\nShow Preview Start=" + v + "\r\n";
        writeBytes(settingsPath(), ini);
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        // The new splash has its full 6000 ms again, as the fixture shortened just the timer of
        // the editor it made. The form pointer above has to be set again for the same reason.
        editor->Form3->Timer1->start(0);
        const QStringList shown = start();
        const bool on = v == "1";
        EXPECT_EQ(ui().Check1->isChecked(), on);
        EXPECT_EQ(ui().CheckBox2->isChecked(), on);
        EXPECT_EQ(ui().Edit1->wrapMode() != QsciScintilla::WrapNone, on);
        EXPECT_EQ(ui().CheckBox1->isChecked(), on);
        EXPECT_EQ(ui().CheckBox3->isChecked(), on);
        EXPECT_EQ(editor->Form4->offline(), on);
        EXPECT_EQ(editor->frmmanager->showprcheck->isChecked(), on);
        EXPECT_EQ(editor->frmmanager->showmanagercheck->isChecked(), on);
        EXPECT_EQ(editor->frmmanager->showpreviewcheck->isChecked(), on);
        // With a settings file the manager comes up before the preview; on a first run it is the
        // other way round. The splash and the main window show whatever the flags say.
        const QStringList expected =
            on ? QStringList{"Form3", "frmprojects", "(modal)", "frmmanager", "Form4", "Form1"}
               : QStringList{"Form3", "Form1"};
        EXPECT_EQ(shown, expected);
        ASSERT_TRUE(closeEditor());
        // Shutdown writes the state and not the text it read: "yes" or "01" left the flag off, so
        // it comes back as 0.
        const std::string f = on ? "1" : "0";
        EXPECT_NE(written().find("[Vorn options]\r\nAutomatic Preview=" + f + "\r\nWord Wrap=" + f +
                                 "\r\nWorking Offline=" + f + "\r\nClose Tags=" + f + "\r\nShow Project Start=" + f +
                                 "\r\nShow Manager Start=" + f + "\r\nShow Preview Start=" + f + "\r\n"),
                  std::string::npos)
            << written();
    }
}

TEST_F(StartupTest, WindowPlacesAreAppliedAsOuterGeometryAndWrittenBack)
{
    ini = "[Vorn options]\r\n"
          "[Vorn Interface]\r\nHeight=300\r\nWidth=500\r\nLeft=40\r\nTop=50\r\n"
          "Height Pr=350\r\nWidth Pr=450\r\nLeft Pr=60\r\nTop Pr=70\r\nLeft Manager=80\r\nTop Manager=90\r\n";
    writeBytes(settingsPath(), ini);
    start();
    // The keys name height first and QRect takes x, y, width, height: Left=40, Top=50, Width=500,
    // Height=300. frameGeometry includes the window's frame, so a place written at one shutdown
    // does not drift by a title bar at the next start.
    EXPECT_EQ(form->frameGeometry(), QRect(40, 50, 500, 300));
    EXPECT_EQ(editor->Form4->frameGeometry(), QRect(60, 70, 450, 350));
    EXPECT_EQ(editor->frmmanager->frameGeometry().topLeft(), QPoint(80, 90));
    ASSERT_TRUE(closeEditor());
    EXPECT_NE(written().find(geometryKeys({40, 50, 500, 300}, {60, 70, 450, 350},
                                          {{80, 90}, editor->frmmanager->frameGeometry().size()})),
              std::string::npos)
        << written();
}

TEST_F(StartupTest, AWindowIsPlacedAtTheSizeItShowsAt)
{
    // One that grows when it first shows is placed by its client area under
    // X11, a title bar higher than asked for.
    ini = "[Vorn options]\r\nShow Manager Start=0\r\n"
          "[Vorn Interface]\r\nLeft Manager=80\r\nTop Manager=90\r\n";
    writeBytes(settingsPath(), ini);
    start();
    QWidget* manager = editor->frmmanager;
    // The check needs the show() below to be the manager's first. Had start-up shown it already,
    // any growth would be over and the sizes would agree regardless.
    ASSERT_FALSE(manager->isVisible());
    const QSize placed = manager->size();
    manager->show();
    EXPECT_EQ(manager->size(), placed);
    EXPECT_EQ(manager->frameGeometry().topLeft(), QPoint(80, 90));
    manager->hide();
}

TEST_F(StartupTest, MissingPlacesGiveTheCornerAndTheSmallestSizeAndLostScreensAreLeft)
{
    // No "Vorn Interface" keys for the main window; the preview on a screen
    // that is gone; the manager partly off the screen's left edge.
    ini = "[Vorn options]\r\n[Vorn Interface]\r\nHeight Pr=200\r\nWidth Pr=300\r\nLeft Pr=9000\r\nTop Pr=-7000\r\n"
          "Left Manager=-50\r\nTop Manager=20\r\n";
    writeBytes(settingsPath(), ini);
    start();
    // With no keys at all the place falls back to 0, 0 and the size to the least the window
    // allows, which must still be more than nothing.
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_LT(form->width(), 792);
    EXPECT_GT(form->width(), 0);
    EXPECT_GT(form->height(), 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect preview = editor->Form4->frameGeometry();
    // The place 9000, -7000 is on no screen, so the preview is moved wholly onto one and keeps its
    // 300 by 200. The manager at -50, 20 still shows in part and stays exactly where it was.
    EXPECT_TRUE(screen.contains(preview)) << preview.x() << "," << preview.y();
    EXPECT_EQ(preview.size(), QSize(300, 200));
    EXPECT_EQ(editor->frmmanager->frameGeometry().topLeft(), QPoint(-50, 20));
}

TEST_F(StartupTest, AbsurdNumbersGiveWindowsThatFitTheScreens)
{
    // Each would have asked for a window of millions of pixels a side, or
    // for a place past the end of the window system's coordinates.
    ini = "[Vorn options]\r\n[Vorn Manager options]\r\nTab=-2147483648\r\nQlist1=mine.qzu\r\n"
          "Qlist2=" + path("mine.qzu").toStdString() + std::string("\0.bak", 5) + "\r\n"
          "[Vorn Interface]\r\nHeight=2147483647\r\nWidth=99999999999999999999\r\nLeft=-2147483648\r\n"
          "Top=0x7FFFFFFF\r\nHeight Pr=-5\r\nWidth Pr=0xFFFFFFFE\r\nLeft Pr=2147483647\r\nTop Pr=-2147483648\r\n"
          "Left Manager=-2147483647\r\nTop Manager=2147483647\r\n";
    writeBytes(settingsPath(), ini);
    // A real file that both list settings would find if taken loosely: Qlist1 as a relative name,
    // Qlist2 if its value were cut at the NUL before ".bak". Both must be refused even though the
    // file is there.
    writeBytes(path("mine.qzu"), "<b>mine</b>\r\n");
    // Remembered because a Tab of -2147483648 is no page, and the manager has to stay on the one
    // it had.
    const int page = editor->frmmanager->PageControl1->currentIndex();
    const QString before = QDir::currentPath();
    QDir::setCurrent(root());  // where a relative list would be found
    start();
    // The current folder belongs to the whole process, so it is put back before any check can
    // fail.
    QDir::setCurrent(before);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (QWidget* w : {static_cast<QWidget*>(form), static_cast<QWidget*>(editor->Form4),
                       static_cast<QWidget*>(editor->frmmanager)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QRect r = w->frameGeometry();
        EXPECT_LE(r.width(), screen.width());
        EXPECT_LE(r.height(), screen.height());
        // Overlapping the screen is enough here, as a window may hang over an edge; the two checks
        // above keep it no larger than the screen.
        EXPECT_TRUE(screen.intersects(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    EXPECT_EQ(editor->frmmanager->PageControl1->currentIndex(), page);
    // Neither list names a file of its own: the built-in ones stay.
    EXPECT_TRUE(editor->frmopenlists->Edit1->text().isEmpty());
    EXPECT_TRUE(editor->frmopenlists->Edit2->text().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartupTest, ASettingsFileThatIsNoFileOrFarTooLargeIsReadAsNoneAndKept)
{
    const std::string settings = settingsPath().toStdString();
    // Starts with a valid flag and then goes past the limit with one long comment line. If the
    // beginning were read in spite of the size, the manager would come up.
    const std::string large = "[Vorn options]\r\nShow Manager Start=1\r\n;" + std::string(kMaxProfileBytes, 'x') + "\r\n";
    const struct {
        const char* what;
        std::function<void()> make;
        // A pipe or device counts as no settings file, which brings up the windows of a first run.
        // The large file does exist, so it counts as a settings file without values, and those
        // windows stay away.
        bool firstRun;  // none at all: the projects, preview and manager windows come up
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); }, true},
        {"device", [&] { ASSERT_EQ(::symlink("/dev/zero", settings.c_str()), 0); }, true},
        {"large", [&] { writeBytes(settingsPath(), large); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        // For the device case this removes the symbolic link and not /dev/zero, which it points
        // to.
        QFile::remove(settingsPath());
        // An ASSERT inside a lambda leaves just the lambda. The failure is recorded, but the loop
        // goes on with this case.
        c.make();
        dialogs.messages.clear();
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        editor->Form3->Timer1->start(0);
        const QStringList shown = start();
        EXPECT_EQ(shown.contains("frmprojects"), c.firstRun) << shown.join(' ').toStdString();
        EXPECT_EQ(editor->frmmanager->isVisible(), c.firstRun);
        // It cannot be written over either; the program still ends.
        EXPECT_TRUE(closeEditor());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "Unable to write to " + settingsPath());
    }
    // The large file was the last case, so it is still in place and must be byte for byte what it
    // was.
    EXPECT_EQ(readBytes(settingsPath()), large);
    struct stat st {};
    // Nor may the failed writing have gone through the link and replaced the device with an
    // ordinary file.
    ASSERT_EQ(::stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(StartupTest, RestoresTheManagerPageAndListsAndFallsBackForAListThatIsGone)
{
    writeBytes(path("mine.qzu"), "<b>mine</b>\r\n<i>too</i>\r\n");
    ini = "[Vorn options]\r\n[Vorn Manager options]\r\nTab=2\r\nQlist1=" + path("mine.qzu").toStdString() +
          "\r\nQlist2=" + path("gone.qzu").toStdString() + "\r\n";
    writeBytes(settingsPath(), ini);
    start();
    Tfrmmanager* manager = editor->frmmanager;
    // Tab counts from 0, so 2 is the third page.
    EXPECT_EQ(manager->PageControl1->currentIndex(), 2);
    // One item for each of the file's two lines, with the tags shown as text.
    ASSERT_EQ(manager->ListBox1->count(), 2);
    EXPECT_EQ(manager->ListBox1->item(0)->text(), "<b>mine</b>");
    EXPECT_EQ(editor->frmopenlists->Edit1->text(), path("mine.qzu"));
    EXPECT_TRUE(editor->frmopenlists->Edit2->text().isEmpty());
    manager->show();  // the built-in second list, no error box
    EXPECT_GT(manager->ListBox2->count(), 0);
    // The text after << is evaluated just when the check fails, and then the list has a first
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
    ASSERT_TRUE(closeEditor());
    // The list that could not be found is written back as empty, so the next start does not look
    // for it again.
    EXPECT_NE(written().find("Tab=2\r\nQlist1=" + path("mine.qzu").toStdString() + "\r\nQlist2=\r\n"),
              std::string::npos);
}

TEST_F(StartupTest, AnUnwritableSettingsFileIsReportedAndTheProgramStillEnds)
{
    start();
    const QString unwritable = path("no-such-folder/vornpro.ini");
    // Changed after start-up, so reading went normally and the failure comes at shutdown. The
    // folder does not exist, which stops the file from being created even when the tests run as
    // root.
    qputenv("VORN_SETTINGS", QFile::encodeName(unwritable));
    EXPECT_TRUE(closeEditor());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Unable to write to " + unwritable);
}

TEST_F(StartupTest, OddSettingsFileIsReadAsFarAsItGoesAndKeepsEveryOtherLine)
{
    using namespace std::string_literals;
    // A single line of 1,048,576 characters, to show that long lines are neither cut nor split.
    const std::string huge(1 << 20, 'x');
    const std::string head = "\xEF\xBB\xBF; \x01\xFF\x80 comment\r\n"s;
    // The s suffix matters: it makes the string with its full length, where a plain literal would
    // end at the NUL inside the odd value.
    const std::string other = "[Other]\r\nodd=\x80\0\xFE\r\nline="s + huge + "\r\n";
    // Repeats the section in another letter case with Word Wrap=0. Taking this one, or the second
    // key in the first section, would turn word wrap off.
    const std::string dupSection = "[vorn options]\r\nWord Wrap=0\r\nno equals sign"s;  // no final line end
    ini = head + "[Vorn options]\r\nWord Wrap=1\r\nword wrap=0\r\nAutomatic Preview=1\n" + other + dupSection;
    writeBytes(settingsPath(), ini);
    start();
    EXPECT_TRUE(ui().CheckBox2->isChecked());  // the first section, the first key
    EXPECT_TRUE(ui().Check1->isChecked());
    ASSERT_TRUE(closeEditor());
    const std::string out = written();
    // rfind with position 0 matches at the very start or not at all, so this means "begins with".
    // The byte order mark, the comment and the repeated key all have to come back in their places.
    EXPECT_EQ(out.rfind(head + "[Vorn options]\r\nWord Wrap=1\r\nword wrap=0\r\nAutomatic Preview=", 0), 0u);
    EXPECT_NE(out.find(other), std::string::npos);
    EXPECT_NE(out.find(dupSection), std::string::npos);
    // Neither this key nor the window places were in the file: shutdown adds what is missing. The
    // flag is 0 because a settings file without it means off, while a first run writes 1.
    EXPECT_NE(out.find("Show Preview Start=0"), std::string::npos);
    EXPECT_NE(out.find("Top Manager="), std::string::npos);
}

TEST_F(StartupTest, MarkerFilesEnableTheToolsCommands)
{
    // One row for each state of the two marker files. A marker that exists turns its command on
    // even when empty, and its first line, without the line end, becomes the folder:
    // "/opt/pixo/\r\nmore\r\n" gives "/opt/pixo/".
    struct Case {
        const char* what;
        const char* graphic;  // nullptr: no marker file
        const char* thumb;
        bool graphicOn, thumbOn;
        const char* graphicDir;
        const char* thumbDir;
    } cases[] = {
        {"missing", nullptr, nullptr, false, false, "", ""},
        {"empty", "", "", true, true, "", ""},
        {"folders", "/opt/vovo/\r\n", "/opt/pixo/\r\nmore\r\n", true, true, "/opt/vovo/", "/opt/pixo/"},
        {"one", nullptr, "/opt/pixo/", false, true, "", "/opt/pixo/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        // Takes away the previous row's files, so that a nullptr row really starts without a
        // marker.
        QFile::remove(path("shared/vorngraphic.tcb"));
        QFile::remove(path("shared/vornthumb1_0.tcb"));
        if (c.graphic)
            writeBytes(path("shared/vorngraphic.tcb"), c.graphic);
        if (c.thumb)
            writeBytes(path("shared/vornthumb1_0.tcb"), c.thumb);
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        editor->Form3->Timer1->start(0);
        start();
        EXPECT_EQ(ui().mengraphic->isEnabled(), c.graphicOn);
        EXPECT_EQ(ui().Action9->isEnabled(), c.thumbOn);
        EXPECT_EQ(ui().graphicdir->text(), c.graphicDir);
        EXPECT_EQ(ui().pixopath1->text(), c.thumbDir);
        // Filling in the folder fields at start-up must not count as a change to the page.
        EXPECT_EQ(form->marker(), QString());
    }
}

TEST_F(StartupTest, AMarkerMissingInTheUsersFolderIsReadFromThePackages)
{
    // A packaged install ships its markers; the user's own come first.
    QDir().mkpath(path("system"));
    writeBytes(path("system/vornthumb1_0.tcb"), "/usr/lib/vornpro/\r\n");
    writeBytes(path("system/vorngraphic.tcb"), "/opt/shipped/\r\n");
    // The graphic marker is in both folders with different contents, so the result shows which one
    // was used; the thumb marker is in the system folder alone.
    writeBytes(path("shared/vorngraphic.tcb"), "/opt/own/\r\n");
    qputenv("VORN_SYSTEM_SHARED", QFile::encodeName(path("system")));
    start();
    // Unset before the checks, so that later tests in this process do not find the system folder's
    // markers.
    qunsetenv("VORN_SYSTEM_SHARED");
    EXPECT_TRUE(ui().Action9->isEnabled());
    EXPECT_EQ(ui().pixopath1->text(), "/usr/lib/vornpro/");
    EXPECT_EQ(ui().graphicdir->text(), "/opt/own/");
}

TEST_F(StartupTest, AnUnreadableMarkerStopsStartUpButTheWindowComesUp)
{
    // A folder where the graphic browser's marker file should be.
    QDir().mkpath(path("shared/vorngraphic.tcb"));
    // A good marker for the other command: its staying off below is then due to the stop and not
    // to a missing file.
    writeBytes(path("shared/vornthumb1_0.tcb"), "/opt/pixo/\r\n");
    const QStringList shown = start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Cannot open file " + path("shared/vorngraphic.tcb")))
        << dialogs.messages[0].toStdString();
    EXPECT_FALSE(ui().mengraphic->isEnabled());
    EXPECT_FALSE(ui().Action9->isEnabled());  // the steps after it are skipped
    EXPECT_TRUE(editor->Form4->WebBrowser1->url().isEmpty());  // no start page
    EXPECT_EQ(shown.last(), "Form1");
    EXPECT_TRUE(form->isVisible());
    // Unsaved work is journalled all the same.
    pane = ui().Edit1;
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    // The journal is written after a delay, so the wait is that delay and two seconds more.
    // Exactly one journal is expected, for the one changed page.
    EXPECT_TRUE(waitUntil([] { return listJournals(recoveryFolder()).size() == 1; }, kJournalDelayMs + 2000));
}

TEST_F(StartupTest, AMarkerThatNamesNoFolderIsReportedAndItsCommandStaysOff)
{
    using namespace std::string_literals;
    const std::string marker = path("shared/vornthumb1_0.tcb").toStdString();
    // The second value holds a NUL, kept by the s suffix. Up to the NUL it would be a full path,
    // so it has to be refused as a whole and not cut there.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"relative", "tools/\r\n"},
        {"a NUL", "/opt/pixo\0/../../tmp/\r\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        writeBytes(path("shared/vornthumb1_0.tcb"), c.bytes);
        dialogs.messages.clear();
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        editor->Form3->Timer1->start(0);
        start();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // The message is compared whole, with the marker's own path in it, so the user can tell
        // which file to mend.
        EXPECT_EQ(dialogs.messages[0].toStdString(),
                  "Cannot open file " + marker + "\nIts first line does not name a folder by its full path.");
        EXPECT_FALSE(ui().Action9->isEnabled());
        EXPECT_TRUE(ui().pixopath1->text().isEmpty());
    }
}

TEST_F(StartupTest, AMarkerFolderThatIsNotUtf8StartsTheProgramInIt)
{
    // The folder's name is Windows-1252: its bytes go to the system as they are.
    const std::string folder = root().toStdString() + "/caf\xE9";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string program = folder + "/pixo";
    writeFile(program, "#!/bin/sh\necho ran > '" + path("ran").toStdString() + "'\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    writeFile(path("shared/vornthumb1_0.tcb").toStdString(), folder + "/\r\n");
    start();
    ASSERT_TRUE(ui().Action9->isEnabled());
    guarded([&] { ui().Action9->trigger(); });
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
    // The program runs on its own after the trigger, so its output is waited for, up to 5 seconds.
    // The file appearing proves that the folder's bytes came through from the marker to the system
    // unchanged.
    EXPECT_TRUE(waitUntil([&] { return readBytes(path("ran")) == "ran\n"; }, 5000));
}

TEST_F(StartupTest, QuitInTheProjectsWindowAtStartUpEndsTheProgramThroughShutdown)
{
    // The empty string stands for no settings file at all. Both ways of getting the projects
    // window at start-up have to end alike.
    for (const char* settings : {"", "[Vorn options]\r\nShow Project Start=1\r\nShow Manager Start=1\r\n"}) {
        SCOPED_TRACE(*settings ? "settings ask for the projects window" : "first run");
        editor.reset();
        QFile::remove(settingsPath());
        if (*settings)
            writeBytes(settingsPath(), settings);
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        editor->Form3->Timer1->start(0);
        // Connected before start(), because the button is pressed inside it and the program has
        // already ended when it returns.
        QSignalSpy closed(form, &TForm1::closed);
        const QStringList shown = start({}, [&](ShowRecorder& r) {
            // Presses the window's own button in place of the recorder's usual reject(), which
            // would let start-up go on to the other windows.
            r.closeProjects = [&] { QTest::mouseClick(editor->frmprojects->dxButton5, Qt::LeftButton); };
        });
        EXPECT_EQ(closed.count(), 1);
        // No save prompt for the untouched page, and nothing shown after the projects window.
        EXPECT_EQ(shown, (QStringList{"Form3", "frmprojects", "(modal)"}));
        EXPECT_FALSE(form->isVisible());
        // Shutdown wrote the settings.
        const std::string out = written();
        // Holds for both cases: the second had the flag in its file, and a first run turns it on.
        EXPECT_NE(out.find("Show Project Start=1\r\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Top Manager="), std::string::npos) << out;
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(FirstRunTest, TheProjectsWindowAtStartUpTakesTypingInItsTitle)
{
    QWidget* focused = nullptr;
    QString title;
    start({}, [&](ShowRecorder& r) {
        // Runs inside the window's modal loop, so each way out of it has to close the window, or
        // start() would not return.
        r.closeProjects = [&] {
            Tfrmprojects* projects = editor->frmprojects;
            // Without an active window there is no focus to ask for. Giving up leaves focused
            // null, and the check after start() then fails and prints "none".
            if (!QTest::qWaitForWindowActive(projects))
                return projects->reject();
            focused = QApplication::focusWidget();
            // The keys go to whatever has the focus and not to the title field by name; the title
            // read next shows whether that was the right place.
            QTest::keyClicks(focused, "Shop");
            title = projects->projecttitle->text();
            projects->reject();
        };
    });
    EXPECT_EQ(focused, editor->frmprojects->projecttitle) << (focused ? focused->metaObject()->className() : "none");
    EXPECT_EQ(title, QStringLiteral("Shop"));
}

TEST_F(StartupTest, FileOnTheCommandLineIsOpenedAfterStartUp)
{
    writeBytes(path("site/page.php"), "<?php echo 1; ?>\r\n");
    start(path("site/page.php"));
    EXPECT_EQ(form->CurrentFileName(), path("site/page.php"));
    EXPECT_EQ(paneText(), "<?php echo 1; ?>\r\n");
    EXPECT_EQ(ui().synlist->currentText(), "PHP");
    // Opening the file fills the pane but leaves the page unchanged in the editor's eyes.
    EXPECT_EQ(form->marker(), QString());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StartupTest, MissingFileOnTheCommandLineIsReportedAndTheEditorStaysUntitled)
{
    // The file is tried after the editor has started, so a failure costs one message, and the main
    // window stays open with its untitled page.
    start(path("site/none.htm"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Cannot open file " + path("site/none.htm"));
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_TRUE(form->isVisible());
}

} // namespace
} // namespace vorn::test
