// The manager panel: its pages, the file list that follows the document, the
// insert buttons and the clipboard, Frames, and the quick code lists it shows.
#include "support.h"

#include "codegen/form5.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "platform/file_widgets.h"
#include "platform/journal.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineView>

using namespace vorn;
using namespace vorn::test;

namespace {

// Answers the next "File Save" prompt with "No", noting that it came.
void answerPromptNo(Tfrmnotsaved* prompt, bool* asked)
{
    *asked = false;
    // The prompt blocks its caller, so the answer is queued before the command and runs inside the
    // prompt's event loop. Without a prompt it runs at the next turn of the main loop and notes
    // false. The lambda copies the pointer, so the caller's bool must live until then.
    QTimer::singleShot(0, prompt, [=] {
        *asked = prompt->isVisible();
        prompt->dxButton2->click();
    });
}

QStringList names(const FileListBox* list)
{
    // Rows are taken in the order shown, so comparing the result checks the sorting as well as the
    // contents.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST_F(ManagerTest, OpensOnQuickCodeWithTheBuiltInListsAndTheOptions)
{
    manager->show();
    EXPECT_EQ(manager->PageControl1->tabPosition(), QTabWidget::West);
    EXPECT_EQ(manager->PageControl1->currentWidget(), manager->TabSheet2);
    QStringList tabs;
    for (int i = 0; i < manager->PageControl1->count(); ++i)
        tabs << manager->PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"File Manager", "Quick Code", "Insert/Options"}));
    EXPECT_EQ(manager->ListBox1->item(0)->text(), QStringLiteral("<!DOCTYPE html>"));
    // This count is tied to the contents of html1.qzl, so adding or removing an entry there means
    // changing it here.
    EXPECT_EQ(manager->ListBox1->count(), 29);
    EXPECT_EQ(manager->ListBox2->item(0)->text(), QStringLiteral("<ul>"));
    EXPECT_TRUE(dialogs.messages.empty());
    // Start-up set the boxes from the test's settings file; a panel as designed has them on.
    const Tfrmmanager designed(form);
    // This second panel is never shown and no settings are applied to it, so its boxes still hold
    // what the constructor gave them.
    for (QCheckBox* box : {designed.showprcheck, designed.showmanagercheck, designed.showpreviewcheck})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // The two spaces after "Show" are part of the expected text.
    EXPECT_EQ(manager->showmanagercheck->text(), QStringLiteral("Show  Vorn Manager at start"));

    // Every control a person can reach has a name for assistive tools.
    for (QWidget* w : manager->findChildren<QWidget*>()) {
        const bool own = !w->objectName().startsWith(QLatin1String("qt_"));  // not Qt's inner parts
        // Buttons, item views and line edits are checked; other kinds of control, such as labels,
        // are passed over.
        if (own && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                    qobject_cast<QLineEdit*>(w))) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }

    manager->dxButton1->click();
    EXPECT_FALSE(manager->isVisible());
}

TEST_F(ManagerTest, AMissingBuiltInListIsReportedWhenThePanelShows)
{
    // Without html1.qzl neither list is loaded.
    QFile::remove(qcode("html1.qzl"));
    manager->show();
    // One message, not two: when the first list fails, the second is not tried, although its file
    // is there.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot open file ") + qcode("html1.qzl"));
    EXPECT_EQ(manager->ListBox1->count(), 0);
    EXPECT_EQ(manager->ListBox2->count(), 0);
    // The lists are read when the panel is shown, so it has to be hidden for the next show() to
    // read them again.
    manager->hide();

    // Without html2.qzl only the upper one is.
    QFile::copy(QStringLiteral(VORN_SOURCE_DIR "/data/qcode/html1.qzl"), qcode("html1.qzl"));
    QFile::remove(qcode("html2.qzl"));
    manager->show();
    // Messages pile up over the test, so the second failure is the second entry and the first one
    // is still counted.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1], QStringLiteral("Cannot open file ") + qcode("html2.qzl"));
    EXPECT_GT(manager->ListBox1->count(), 0);
    EXPECT_EQ(manager->ListBox2->count(), 0);
}

TEST_F(ManagerTest, InsertButtonsInsertTheirExactTexts)
{
    form->show();
    manager->show();
    manager->PageControl1->setCurrentWidget(manager->TabSheet3);
    const struct {
        // A null face marks a button that shows an icon; for the others face is the caption it
        // must carry.
        QAbstractButton* button;
        const char* face;
        const char* text;
    } cases[] = {
        {manager->ToolButton[0], nullptr, "<div align=\"left\"></div>"},
        {manager->ToolButton[1], nullptr, "<div align=\"center\"></div>"},
        {manager->ToolButton[2], nullptr, "<div align=\"right\"></div>"},
        {manager->ToolButton[3], nullptr, "<b></b>"},
        {manager->ToolButton[4], nullptr, "<i></i>"},
        {manager->ToolButton[5], nullptr, "<u></u>"},
        {manager->Button[0], "<br>", "<br>"},
        {manager->Button[1], "nbsp", "&nbsp"},
        {manager->Button[2], "<\"", "&#8220;"},
        {manager->Button[3], "\">", "&#8221;"},
        {manager->Button[4], "Copyright", "&copy;"},
        {manager->Button[5], "Reg Mark", "&reg;"},
        {manager->Button[6], "TM", "&#8482;"},
        {manager->Button[7], "''", "&#8222;"},
        {manager->Button[8], "<", "&lt"},
        {manager->Button[9], ">", "&gt"},
    };
    for (const auto& c : cases) {
        // The brackets show where the text lands. With "<br>" the pane must read "[<br>]" and the
        // caret must stand at 1 + 4 = 5, just after the inserted text.
        pane->setBytes("[]");
        pane->collapseSelectionAt(1);
        // The marker is cleared in each round, so the "1" checked below comes from this insertion
        // and not from an earlier one.
        form->setMarker(QString());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(paneText(), std::string("[") + c.text + "]") << c.text;
        EXPECT_EQ(pane->caretPos(), static_cast<long>(1 + std::strlen(c.text))) << c.text;
        EXPECT_EQ(form->marker(), QStringLiteral("1")) << c.text;
        if (c.face)
            EXPECT_EQ(c.button->text(), QString::fromUtf8(c.face));
        else
            EXPECT_FALSE(c.button->icon().isNull()) << c.text;
    }
}

TEST_F(ManagerTest, ASnippetReplacesTheSelectionThroughTheClipboard)
{
    form->show();
    manager->show();
    // The panel is made the active window first, so that finding the main window active afterwards
    // proves the insertion handed the keyboard back.
    manager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager));
    // A known text is put on the clipboard so that the check below can tell that the snippet took
    // its place and was left there.
    QApplication::clipboard()->setText(QStringLiteral("held before"));
    pane->setBytes("a word here");
    // Positions 2 to 6 cover "word" in "a word here". The six characters of "&copy;" replace it,
    // which puts the caret at 2 + 6 = 8.
    pane->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2UL, 6L);
    manager->PageControl1->setCurrentWidget(manager->TabSheet3);
    QTest::mouseClick(manager->Button[4], Qt::LeftButton);
    EXPECT_EQ(paneText(), "a &copy; here");
    EXPECT_EQ(pane->caretPos(), 8);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("&copy;"));
    // The pane has the keyboard focus: typing goes on in the document.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), pane);

    // A quick code entry goes in the same way, at the caret.
    manager->PageControl1->setCurrentWidget(manager->TabSheet2);
    // With the caret at 0 and nothing selected, the entry must go in front of the text and replace
    // none of it.
    pane->collapseSelectionAt(0);
    doubleClickRow(manager->ListBox2, rowOf(manager->ListBox2, QStringLiteral("&euro;")));
    EXPECT_EQ(paneText(), "&euro;a &copy; here");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("&euro;"));
}

TEST_F(ManagerTest, EmptyAndLongSnippetsGoInExactly)
{
    form->show();
    manager->show();
    manager->PageControl1->setCurrentWidget(manager->TabSheet2);
    // An empty entry, and one longer than a line edit holds by default (a data: URI).
    const std::string uri = "<img src=\"data:image/png;base64," + std::string(40000, 'A') + "\">";
    // The leading line end makes entry 0 empty, the long line is entry 1, and the last line end
    // adds no third. 40000 characters are well over the 32767 a QLineEdit takes by default, so a
    // snippet passed through an unadjusted field would be cut.
    writeBytes(qcode("mine.qzu"), "\r\n" + uri + "\r\n");
    loadListFile(manager->ListBox1, qcode("mine.qzu"));
    ASSERT_EQ(manager->ListBox1->count(), 2);
    pane->setBytes("page");
    pane->collapseSelectionAt(4);
    QApplication::clipboard()->setText(QStringLiteral("held before"));
    doubleClickRow(manager->ListBox1, 0);
    EXPECT_EQ(paneText(), "page");
    // An empty entry is still copied: it clears the clipboard, while the page stays as it was.
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    doubleClickRow(manager->ListBox1, 1);
    EXPECT_EQ(paneText(), "page" + uri);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), uri);
}

TEST_F(ManagerTest, TheFileListFollowsTheDocumentsFolder)
{
    QDir(root()).mkpath(QStringLiteral("site/sub.htm"));  // a folder, never listed
    // "*.php?" takes "d.php" too: a '?' at the end may match nothing, as in Windows masks.
    for (const char* name : {"b.htm", "A.HTML", "c.png", "d.php", "e.php3", "f.js", "g.TXT", "h.phpxx"})
        writeBytes(path(QStringLiteral("site/") + QLatin1String(name)), "x");
    // This file lies in the root beside the site folder, so the project's list and the document's
    // list have no name in common.
    writeBytes(path("doc.htm"), "<p>");

    // Untitled, no project: the program's folder.
    manager->show();
    EXPECT_EQ(manager->fileListFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));

    // A document: its folder.
    form->LoadDocument(path("site/b.htm"));
    EXPECT_EQ(manager->fileListFolder(), path("site/"));
    // Case matters neither to the masks nor to the order: "g.TXT" is taken, and "A.HTML" sorts
    // before "b.htm". "c.png" fits no mask, and "h.phpxx" has two characters after "php" where the
    // mask allows one at most.
    EXPECT_EQ(names(manager->FileListBox1), (QStringList{"A.HTML", "b.htm", "d.php", "e.php3", "f.js", "g.TXT"}));

    // A project: its folder, whatever the document.
    form->project()->setFolder(root());
    // The list is pointed again explicitly after the project folder changes, here and when the
    // folder is cleared below.
    form->PointFileList();
    EXPECT_EQ(manager->fileListFolder(), root() + QLatin1Char('/'));
    EXPECT_EQ(names(manager->FileListBox1), (QStringList{"doc.htm"}));
    form->project()->setFolder({});
    form->PointFileList();

    // The same folder again is not read again; "Refresh List" reads it.
    writeBytes(path("site/new.htm"), "x");
    form->PointFileList();
    // Seven files would match by now, but the list still holds the six from its last reading.
    EXPECT_EQ(manager->FileListBox1->count(), 6);
    manager->PageControl1->setCurrentWidget(manager->TabSheet1);
    // The spy is set up before the click so that it cannot miss the timeout.
    QSignalSpy fired(manager->Timer1, &QTimer::timeout);
    QTest::mouseClick(manager->dxButton4, Qt::LeftButton);
    // Pointing the list at the same folder reads nothing, so the refresh first moves it to "/".
    // When the timer sends it back to the site folder half a second later, that counts as a change
    // and the folder is read.
    EXPECT_EQ(manager->fileListFolder(), QStringLiteral("/"));
    EXPECT_TRUE(manager->Timer1->isActive());
    EXPECT_EQ(manager->Timer1->interval(), 500);
    ASSERT_TRUE(fired.wait(2000));
    // The timer stops after one timeout, so one click gives one refresh.
    EXPECT_FALSE(manager->Timer1->isActive());
    EXPECT_EQ(manager->fileListFolder(), path("site/"));
    EXPECT_EQ(manager->FileListBox1->count(), 7);

    // A folder that is gone: the list stays where it was, read afresh.
    QFile::remove(path("site/new.htm"));
    manager->pointFileList(path("gone/"));
    EXPECT_EQ(manager->fileListFolder(), path("site/"));
    // The count falls from 7 to 6 because new.htm was just removed, which shows that the folder
    // was read again and not merely kept.
    EXPECT_EQ(manager->FileListBox1->count(), 6);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ManagerTest, ADoubleClickOpensAFileWithItsSyntax)
{
    writeBytes(path("site/script.js"), "var a = 1;\r\n");
    writeBytes(path("site/page.HTM"), "<p>upper</p>");
    form->LoadDocument(path("site/script.js"));
    // PHP is a syntax that neither file's extension would pick, so finding it later proves it was
    // kept.
    ui().synlist->setEditText(QStringLiteral("PHP"));
    manager->show();
    manager->PageControl1->setCurrentWidget(manager->TabSheet1);
    FileListBox* list = manager->FileListBox1;
    ASSERT_EQ(names(list), (QStringList{"page.HTM", "script.js"}));

    // Not modified: no prompt; an upper-case extension keeps the syntax.
    form->setMarker(QString());
    bool asked = false;
    // An answer is queued even though no prompt is expected. If one came up by mistake it would be
    // closed and reported through asked, where otherwise the test would hang.
    answerPromptNo(editor->frmnotsaved, &asked);
    // The list is sorted, so row 0 is page.HTM and row 1 is script.js.
    doubleClickRow(list, 0);
    EXPECT_FALSE(asked);
    QTest::qWait(1);  // let an unanswered prompt's timer run out
    EXPECT_EQ(paneText(), "<p>upper</p>");
    EXPECT_EQ(form->CurrentFileName(), path("site/page.HTM"));
    EXPECT_EQ(ui().StatusPanel0->text(), path("site/page.HTM"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("PHP"));
    EXPECT_EQ(form->marker(), QString());

    // Modified: the prompt first; ".js" picks the syntax.
    QTest::keyClicks(pane, "x");
    // The prompt depends on this marker, so the test stops here if typing did not set it.
    ASSERT_EQ(form->marker(), QStringLiteral("1"));
    // "No" gives up the typed "x" and lets the load go on, which is why the script's own bytes are
    // expected afterwards.
    answerPromptNo(editor->frmnotsaved, &asked);
    doubleClickRow(list, 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(paneText(), "var a = 1;\r\n");
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("JAVA SCRIPT"));
    EXPECT_EQ(form->marker(), QString());
}

TEST_F(ManagerTest, FramesLoadsTheTemplateAsAnUntitledDocument)
{
    const std::string frames = readBytes(path("data/frametemp.htm"));
    // This guards the comparisons below: with an empty or wrong template file, the pane could
    // match it and prove nothing.
    ASSERT_NE(frames.find("<frameset"), std::string::npos);
    writeBytes(path("site/a.htm"), "<p>a</p>");
    form->LoadDocument(path("site/a.htm"));
    ui().synlist->setEditText(QStringLiteral("XML"));
    // Frames makes the document untitled, but the file list must not move for that, so its folder
    // is noted here and compared later.
    const QString listFolder = manager->fileListFolder();
    manager->show();
    manager->PageControl1->setCurrentWidget(manager->TabSheet3);

    // Not modified: replaced without a prompt.
    form->setMarker(QString());
    bool asked = true;
    answerPromptNo(editor->frmnotsaved, &asked);
    QTest::mouseClick(manager->Button11, Qt::LeftButton);
    EXPECT_FALSE(asked);
    QTest::qWait(1);
    EXPECT_EQ(paneText(), frames);
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_EQ(ui().StatusPanel0->text(), kUntitled);
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("XML"));
    EXPECT_EQ(manager->fileListFolder(), listFolder);

    // Modified: the prompt comes first.
    QTest::keyClicks(pane, "x");
    // Answering "No" drops the "x", so the pane must again hold exactly the template.
    answerPromptNo(editor->frmnotsaved, &asked);
    QTest::mouseClick(manager->Button11, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(paneText(), frames);

    // No template: reported; the document is already untitled and empty.
    form->LoadDocument(path("site/a.htm"));
    QFile::remove(path("data/frametemp.htm"));
    // The document was just loaded and is not modified, so no prompt comes and no answer is
    // queued. Name and text are reset before the template is read, so a failed read leaves an
    // empty untitled page and not a.htm.
    QTest::mouseClick(manager->Button11, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot open file ") + path("data/frametemp.htm"));
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_EQ(paneText(), "");
}

} // namespace

namespace {

// The frames template in the real preview: both frames are there and show
// their pages.
TEST_F(ManagerTest, TheFramesTemplateWorksInThePreview)
{
    manager->Button11Click();
    QWebEngineView* view = editor->Form4->WebBrowser1;
    // The size is fixed because the pixel columns searched at the end of the test depend on where
    // the frame border falls.
    view->resize(640, 400);
    editor->Form4->show();
    // The spy has to be in place before the preview command, or a quick load could finish unseen.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    form->dxButton2Click();
    ASSERT_TRUE(loaded.wait(10000));
    // loadFinished also comes after a failed load; its argument tells whether the page loaded.
    ASSERT_TRUE(loaded.last().value(0).toBool());
    QVariant frames;
    bool done = false;
    // The script's result arrives later through the event loop, so the callback sets done and the
    // test keeps the loop running until then.
    view->page()->runJavaScript(QStringLiteral("window.frames.length"), [&](const QVariant& v) {
        frames = v;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(frames.toInt(), 2);
    // Text in both frames: dark pixels left and right of the frame border.
    auto dark = [&](int x0, int x1) {
        // A new picture is taken on each call, because the frames may still be painting after the
        // load has finished; waitUntil repeats the search until the text appears.
        const QImage image = view->grab().toImage();
        // The search covers the top 200 rows and is clamped to the picture's real size, so no
        // pixel outside it is read.
        for (int y = 0; y < std::min(image.height(), 200); ++y)
            for (int x = x0; x < std::min(x1, image.width()); ++x)
                if (qGray(image.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    // Columns 190 to 214 are left out, so that a dark frame border is not taken for text. Both
    // sides must have dark pixels, so one empty frame is enough to fail.
    EXPECT_TRUE(waitUntil([&] { return dark(0, 190) && dark(215, 640); }, 5000));
}

// "Yes" in the save prompt and then no save (Save As cancelled, or a write
// that fails): every command that asked stops, and the document, its name and
// its journal stay.
TEST_F(ManagerTest, YesWithoutASaveStopsEveryCommandThatAsked)
{
    Tfrmprojects* projects = editor->frmprojects;
    writeBytes(path("site/b.htm"), "<p>b</p>");
    QDir().mkpath(path("project"));
    QDir().mkpath(path("shared/vornpro/projects"));
    // The project file holds the path of its folder, which is what "Open project" would open if it
    // were not stopped.
    writeBytes(path("shared/vornpro/projects/Shop.vorn"), path("project").toStdString() + "\r\n");
    // The spy is never cleared, so its count of 0 after each case covers all the cases before it
    // too.
    QSignalSpy closed(form, &TForm1::closed);
    form->show();
    const struct {
        const char* name;
        std::function<void()> act;
    } commands[] = {
        {"New", [&] { ui().Action1->trigger(); }},
        {"Open", [&] {
             // The open dialog has an answer ready, so if the command went on past the prompt it
             // would really load b.htm and the checks would see it.
             dialogs.openAnswers = {path("site/b.htm")};
             QTest::keyClick(pane, Qt::Key_O, Qt::ControlModifier);
         }},
        {"Exit", [&] { ui().FileExit1->trigger(); }},
        {"Create project", [&] {
             projects->showFromMenu();
             projects->Edit1->setText(path("project"));
             QTest::mouseClick(projects->dxButton2, Qt::LeftButton);
         }},
        {"Open project", [&] {
             projects->showFromMenu();
             projects->PageControl1->setCurrentIndex(1);
             // The one row is the Shop.vorn written at the start of the test.
             ASSERT_EQ(projects->FileListBox1->count(), 1);
             clickRow(projects->FileListBox1, 0);
             QTest::mouseClick(projects->dxButton3, Qt::LeftButton);
         }},
        {"Frames", [&] {
             manager->show();
             manager->PageControl1->setCurrentWidget(manager->TabSheet3);
             QTest::mouseClick(manager->Button11, Qt::LeftButton);
         }},
        {"File list", [&] {
             manager->show();
             manager->PageControl1->setCurrentWidget(manager->TabSheet1);
             // The panel is pointed at the site folder by hand, since the document of the case may
             // be untitled or in a folder that is gone.
             manager->pointFileList(path("site"));
             doubleClickRow(manager->FileListBox1, rowOf(manager->FileListBox1, QStringLiteral("b.htm")));
         }},
    };
    // Seven commands under two ways of failing make fourteen cases. In the first round the
    // document has no name, so "Yes" leads to Save As; in the second it has one, and the write
    // itself fails.
    for (bool untitled : {true, false}) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(command.name) + (untitled ? ", Save As cancelled" : ", the write fails"));
            dialogs.messages.clear();
            form->setMarker(QString());  // the last case's kept work goes unasked
            if (untitled) {
                form->Action1Execute();
            } else {
                // A document whose folder is gone by the time it is saved.
                QDir().mkpath(path("gone"));
                writeBytes(path("gone/a.htm"), "<p>a</p>");
                form->LoadDocument(path("gone/a.htm"));
                // The folder goes after the load, so the document keeps a name that can no longer
                // be written.
                QDir(path("gone")).removeRecursively();
            }
            pane->setFocus();
            QTest::keyClicks(pane, "typed");
            // Text and name are noted after the typing and before the command, so the checks cover
            // the unsaved work as well.
            const std::string before = paneText();
            const QString name = form->CurrentFileName();
            // Short-cuts such as Ctrl+O reach only the active window, and the case before may have
            // left another one in front.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            bool asked = false;
            // This is queued before the command, because the command does not return while the
            // prompt is up. "Yes" then starts the save that is bound to fail.
            QTimer::singleShot(0, editor->frmnotsaved, [&] {
                asked = editor->frmnotsaved->isVisible();
                QTest::mouseClick(editor->frmnotsaved->dxButton1, Qt::LeftButton);  // "Yes"
            });
            command.act();
            EXPECT_TRUE(asked);
            EXPECT_FALSE(editor->frmnotsaved->isVisible());
            EXPECT_EQ(paneText(), before);
            EXPECT_EQ(form->CurrentFileName(), name);
            EXPECT_EQ(form->marker(), QStringLiteral("1"));
            // An empty folder field shows that neither project command opened its project.
            EXPECT_TRUE(ui().prodir1->text().isEmpty());
            EXPECT_EQ(closed.count(), 0);
            EXPECT_TRUE(form->isVisible());
            // Cancelling Save As is the user's choice and is not reported; a failed write gives
            // exactly one message.
            if (untitled)
                EXPECT_TRUE(dialogs.messages.empty());
            else
                EXPECT_EQ(dialogs.messages, (std::vector<QString>{"Cannot create file " + path("gone/a.htm")}));
            // Both windows are hidden and the unused file answer is dropped, so that each case
            // starts from the same state.
            projects->hide();
            manager->hide();
            dialogs.openAnswers.clear();
        }
    }

    // The journal of the kept work stays too.
    form->recovery()->start();
    // With the marker cleared, the new document replaces the last case's text without a prompt.
    form->setMarker(QString());
    form->Action1Execute();
    pane->setFocus();
    QTest::keyClicks(pane, "kept");
    // The journal is written only after a delay from the typing, so the wait allows that delay and
    // two seconds more.
    ASSERT_TRUE(waitUntil([] { return listJournals(recoveryFolder()).size() == 1; }, kJournalDelayMs + 2000));
    QTimer::singleShot(0, editor->frmnotsaved,
                       [&] { QTest::mouseClick(editor->frmnotsaved->dxButton1, Qt::LeftButton); });
    ui().FileExit1->trigger();
    EXPECT_EQ(closed.count(), 0);
    // The journal is still there after the refused exit, so the typed text could be recovered if
    // the program stopped later.
    EXPECT_EQ(listJournals(recoveryFolder()).size(), 1u);
}

} // namespace

namespace {

// Where a control's text lies in its window: labels laid out at fixed
// places must leave room for the text in this system's fonts.
QRect textArea(QWidget* w, QWidget* window)
{
    QSize size = w->size();
    // A label's text can be wider than the label itself. One 50 wide whose text needs 70 counts as
    // 70, so a neighbour starting at 60 is reported. A label wider than its text keeps its full
    // width, and other controls keep their own size.
    if (qobject_cast<QLabel*>(w))
        size.setWidth(std::max(size.width(), w->sizeHint().width()));
    // Both corners are mapped to the window, so controls with different parents can be compared.
    return {w->mapTo(window, QPoint(0, 0)), size};
}

TEST_F(ManagerTest, NoTextOfAWindowRunsIntoAnother)
{
    auto check = [](QWidget* window, int page) {
        std::vector<QWidget*> texts;
        // Controls on the pages not in front are not visible and drop out here; they are checked
        // when forEveryPage turns to their page.
        for (QWidget* c : window->findChildren<QWidget*>())
            // (A tab bar's own scroll buttons sit as Qt places them.)
            if (c->isVisible() && !c->objectName().startsWith(QLatin1String("qt_")) &&
                !qobject_cast<QTabBar*>(c->parentWidget()) &&
                (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)))
                texts.push_back(c);
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // j starts after i, so each pair is compared once and no control with itself.
                QWidget* a = texts[i];
                QWidget* b = texts[j];
                // A child lies inside its parent by design, so such a pair is no clash.
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                // Areas that only touch do not intersect: one covering columns 0 to 49 and one
                // starting at 50 pass.
                EXPECT_FALSE(textArea(a, window).intersects(textArea(b, window)))
                    << a->metaObject()->className() << " " << a->objectName().toStdString() << " \""
                    << a->property("text").toString().toStdString() << "\" and " << b->metaObject()->className()
                    << " " << b->objectName().toStdString() << " \"" << b->property("text").toString().toStdString()
                    << "\" (page " << page << ")";
            }
    };
    // The windows the keyboard reaches, and those it does not.
    std::vector<WindowPages> windows{{editor->Form2, nullptr}, {editor->Form3, nullptr}, {editor->frmnotsaved, nullptr}};
    for (const WindowPages& w : keyboardWindows())
        windows.push_back(w);
    // The page number passed to check is used only in the failure message, to tell which page was
    // in front.
    forEveryPage(windows, check);
}

} // namespace
