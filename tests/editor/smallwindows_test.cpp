// The About and help windows and the Tools commands that start other programs.
#include "support.h"

#include "editor/smallwindows.h"
#include "platform/file_widgets.h"
#include "platform/application.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QWebEngineView>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vorn::test {
namespace {

class ToolsTest : public EditorTest {
protected:
    // A script standing in for a program: it writes its arguments' count and
    // its working folder into ran-NAME.
    void writeProgram(const QString& folder, const QString& name)
    {
        QDir().mkpath(folder);
        const QString program = folder + "/" + name;
        // The shell fills in $# and $(pwd) when the script runs, so the file tells how the program
        // was really started: "0 /some/folder" for no arguments.
        writeBytes(program, "#!/bin/sh\necho \"$# $(pwd)\" > '" + path("ran-" + name).toStdString() + "'\n");
        ::chmod(QFile::encodeName(program).constData(), 0755);
    }
    void run(QAction* command)
    {
        // A disabled action ignores trigger(), and this test sets the folder fields by hand
        // without any marker files.
        command->setEnabled(true);  // as its marker file would
        guarded([&] { command->trigger(); });  // as the menu's event would
    }
};

TEST_F(ToolsTest, BothCommandsStartTheirProgramFromTheMarkerFolderWithNoArguments)
{
    writeProgram(path("tools"), "pixo");
    writeProgram(path("graphics"), "vovodav");
    ui().pixopath1->setText(path("tools/"));
    ui().graphicdir->setText(path("graphics/"));
    run(ui().Action9);
    run(ui().mengraphic);
    EXPECT_TRUE(dialogs.messages.empty());
    for (const char* name : {"pixo", "vovodav"}) {
        SCOPED_TRACE(name);
        // The shell creates the file before echo writes to it, so the wait is for the line end and
        // not for the file. The program runs beside the test, hence a wait at all.
        ASSERT_TRUE(waitUntil([&] { return readBytes(path("ran-" + QString(name))).find('\n') != std::string::npos; }, 5000));
        // The working folder is the one this process has, not the folder the program lies in.
        EXPECT_EQ(readBytes(path("ran-" + QString(name))), "0 " + QDir::currentPath().toStdString() + "\n");
    }
}

TEST_F(ToolsTest, AProgramThatCannotStartShowsTheSystemsMessage)
{
    QDir().mkpath(path("tools"));
    // Mode 0644 has no execute bit for anyone, which makes the system refuse to start it with
    // EACCES even for root. The folder "gone/" does not exist and gives ENOENT.
    writeBytes(path("tools/pixo"), "not a program\n");
    ::chmod(QFile::encodeName(path("tools/pixo")).constData(), 0644);
    const struct {
        QString folder;
        QString message;
    } cases[] = {
        {path("gone/"), QString::fromLocal8Bit(std::strerror(ENOENT))},
        {path("tools/"), QString::fromLocal8Bit(std::strerror(EACCES))},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that exactly one message afterwards belongs to this case.
        dialogs.messages.clear();
        ui().pixopath1->setText(c.folder);
        run(ui().Action9);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.folder.toStdString();
        EXPECT_EQ(dialogs.messages[0], c.message);
    }
}

TEST_F(EditorTest, AboutIsModalAndHelpIsNot)
{
    QWidget* modal = nullptr;
    // Set before the trigger, because that call does not return while About is open. The timer
    // fires in About's own event loop, notes the modal window and closes it; without the close the
    // test would hang there.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        editor->Form2->close();
    });
    ui().Action4->trigger();  // returns when About is closed
    EXPECT_EQ(modal, editor->Form2);

    ui().Action3->trigger();
    EXPECT_TRUE(editor->frmhelp1->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    editor->frmhelp1->hide();
}

TEST_F(EditorTest, HelpGoesBackToItsIndexEachTimeItIsShown)
{
    form->setWorkingOffline(true);  // the preview's switch does not reach the help
    Tfrmhelp1* help = editor->frmhelp1;
    QWebEngineView* view = help->WebBrowser1;
    // The address can change before the page has been read, so the wait is also for a title that
    // is not empty and not just the address. It gives up after 10 seconds and returns false.
    auto loaded = [&](const QString& file) {
        return waitUntil([&] { return view->url().fileName() == file && !view->title().isEmpty() &&
                                      view->title() != view->url().toString(); }, 10000);
    };
    ui().Action3->trigger();
    ASSERT_TRUE(loaded("index.htm"));
    EXPECT_EQ(view->url(), QUrl::fromLocalFile(Tfrmhelp1::helpIndexPath()));
    view->load(QUrl::fromLocalFile(dataFolder() + "help/preview.htm"));
    ASSERT_TRUE(loaded("preview.htm"));
    // Minimised and restored: still the page being read.
    help->setWindowState(Qt::WindowMinimized);
    help->setWindowState(Qt::WindowNoState);
    // A plain wait, as there is no event to wait for when nothing should happen: a wrong return to
    // the index gets 300 ms to show itself.
    QTest::qWait(300);
    EXPECT_EQ(view->url().fileName(), QStringLiteral("preview.htm"));
    // Hiding and showing through the command is a new showing, unlike the minimise and restore
    // above, so the index has to come back.
    help->hide();
    ui().Action3->trigger();
    EXPECT_TRUE(loaded("index.htm"));
}

} // namespace
} // namespace vorn::test
