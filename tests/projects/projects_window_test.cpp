// The projects window: create, open and delete, and what they do to the
// main window's document.
#include "support.h"

#include "platform/file_widgets.h"
#include "platform/files.h"
#include "projects/projectstore.h"

#include <QSignalSpy>
#include <QTabWidget>

#include <filesystem>
#include <sys/stat.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// The ".vorn" is part of the text, so %1 takes the bare title: "Shop" with the folder "/web/shop"
// gives "Vorn Web Editor Pro -- Shop.vorn -- /web/shop". An empty title leaves just ".vorn" in the
// middle.
const char* const kCaption = "Vorn Web Editor Pro -- %1.vorn -- %2";

// Read from the source tree on each call, so the tests compare with the template as it is now and
// need no change when its text changes.
std::string shippedTemplate()
{
    return readBytes(QStringLiteral(VORN_SOURCE_DIR "/data/index.htm"));
}

// Clicks the list entry named name.
void clickEntry(FileListBox* list, const QString& name)
{
    // Matched on the whole name, so an entry that merely contains the name is not clicked by
    // mistake.
    const auto found = list->findItems(name, Qt::MatchExactly);
    // ASSERT leaves only this helper, not the test that called it. It is needed before found[0],
    // which must not be read from an empty list.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the list itself.
    const QRect r = list->visualItemRect(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

TEST_F(ProjectTest, CreateWritesTheProjectAndLoadsItsStartPage)
{
    const QString site = path("site");
    // Set to something recognisable beforehand, to show further down that creating a project
    // leaves the language choice alone.
    ui().synlist->setEditText(QStringLiteral("PHP"));
    // An empty marker means an unmodified document, so no save prompt comes up when the project is
    // created.
    form->setMarker(QString());
    createProject(QStringLiteral("Shop"), site);

    // The project file holds the folder and nothing else, as one line ended by CR LF. The title
    // lives only in the file's name.
    EXPECT_EQ(readBytes(projects("Shop.vorn")), site.toStdString() + "\r\n");
    EXPECT_EQ(readBytes(site + "/index.htm"), shippedTemplate());
    for (const char* sub : {"images", "private", "files"})
        EXPECT_TRUE(QFileInfo(site + "/" + sub).isDir()) << sub;

    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(kCaption).arg(QStringLiteral("Shop"), site));
    EXPECT_EQ(ui().prodir1->text(), site);
    EXPECT_EQ(form->CurrentFileName(), site + "/index.htm");
    EXPECT_EQ(ui().StatusPanel0->text(), site + "/index.htm");
    EXPECT_EQ(paneText(), shippedTemplate());
    // Loading the start page must not leave a preview pending, because the page was not edited.
    EXPECT_FALSE(ui().Timer1->isActive());
    // The file list's folder ends in a slash, while the folder field and the caption show it
    // without one.
    EXPECT_EQ(form->fileListFolder(), site + "/");
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("PHP"));
    // The window closes only when the start page could be loaded. The failure tests below check
    // that it stays open.
    EXPECT_FALSE(editor->frmprojects->isVisible());
    EXPECT_TRUE(messages().empty());
}

// The two files are treated differently: a start page already in the folder is the user's work and
// is kept, but a project file of the same title is overwritten without a question.
TEST_F(ProjectTest, CreateKeepsAPageThereAndReplacesTheProjectFile)
{
    const QString site = path("site");
    writeBytes(site + "/index.htm", "<p>mine</p>\r\n");
    writeBytes(projects("Shop.vorn"), "/old/place\r\n");
    createProject(QStringLiteral("Shop"), site);
    EXPECT_EQ(readBytes(site + "/index.htm"), "<p>mine</p>\r\n");
    EXPECT_EQ(paneText(), "<p>mine</p>\r\n");
    EXPECT_EQ(readBytes(projects("Shop.vorn")), site.toStdString() + "\r\n");
}

// With no folder there is nothing to put in a project file, so the click ends before anything is
// written and the window stays open for another try.
TEST_F(ProjectTest, CreateWithoutAFolderDoesNothing)
{
    const std::string before = paneText();
    createProject(QStringLiteral("Shop"), QString());
    EXPECT_FALSE(QFile::exists(projects("Shop.vorn")));
    EXPECT_EQ(paneText(), before);
    EXPECT_TRUE(ui().prodir1->text().isEmpty());
    EXPECT_TRUE(editor->frmprojects->isVisible());
}

// The title goes in front of ".vorn" unchecked for emptiness, so the file's whole name is ".vorn".
// Such dot files are hidden by Unix convention, and a listing that leaves out hidden files would
// fail here.
TEST_F(ProjectTest, EmptyTitleMakesDotVornAndIsListed)
{
    createProject(QString(), path("site"));
    EXPECT_EQ(readBytes(projects(".vorn")), path("site").toStdString() + "\r\n");
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(kCaption).arg(QString(), path("site")));
    // Creating the project closed the window. Opening it again reads the projects folder afresh,
    // which brings in the new file.
    editor->frmprojects->showFromMenu();
    EXPECT_EQ(editor->frmprojects->FileListBox1->findItems(QStringLiteral(".vorn"), Qt::MatchExactly).size(), 1);
}

TEST_F(ProjectTest, TitlesThatCannotNameAProjectFileAreRefused)
{
    // Nothing outside the projects folder, and nothing else changes.
    const std::string before = paneText();
    // Two titles contain a slash and one is a bare "..". All are refused by the title alone,
    // before the site folder is touched.
    const QString titles[] = {QStringLiteral("../escape"), QStringLiteral(".."), QStringLiteral("a/b")};
    for (const QString& title : titles) {
        // Cleared for each title, so that the count of one below belongs to this title and not to
        // an earlier one.
        messages().clear();
        createProject(title, path("site"));
        ASSERT_EQ(messages().size(), 1u) << title.toStdString();
        // The path is reported as it was put together, with ".." left in: "../escape" gives
        // "projects/../escape.vorn".
        EXPECT_EQ(messages()[0], QStringLiteral("Cannot create file ") + projects(title + ".vorn"));
    }
    // This is where "../escape" would have landed, one level above the projects folder.
    EXPECT_FALSE(QFile::exists(path("shared/vornpro/escape.vorn")));
    EXPECT_FALSE(QFile::exists(path("shared/vornpro/projects/a")));
    EXPECT_TRUE(ui().prodir1->text().isEmpty());
    EXPECT_EQ(paneText(), before);
    // The start page is missing too, so the refusal comes before the skeleton is laid down.
    EXPECT_FALSE(QFile::exists(path("site/index.htm")));
    EXPECT_TRUE(editor->frmprojects->isVisible());
}

// The projects folder is not made again on demand. The project file is written before the editor
// changes its state, so failing there leaves the folder label empty.
TEST_F(ProjectTest, MissingProjectsFolderCannotCreate)
{
    QDir(projects()).removeRecursively();
    createProject(QStringLiteral("Shop"), path("site"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("Cannot create file ") + projects("Shop.vorn"));
    EXPECT_TRUE(ui().prodir1->text().isEmpty());
    EXPECT_TRUE(editor->frmprojects->isVisible());
}

TEST_F(ProjectTest, MissingFolderOrTemplateFailsAtTheStartPage)
{
    // A folder that does not exist, then a template that does not.
    const struct {
        // Both cases end without an index.htm in the folder. Laying down the skeleton reports
        // nothing itself, so the first error the user sees is that the start page cannot be
        // opened.
        QString folder;
        bool templateMissing;
    } cases[] = {{path("nowhere"), false}, {path("site"), true}};
    for (const auto& c : cases) {
        messages().clear();
        form->setMarker(QString());  // the emptied pane is not offered for saving
        // Only the template is taken away here. The site folder exists, so its subfolders can
        // still be made.
        if (c.templateMissing)
            editor->frmprojects->setStartTemplate(path("missing/index.htm"));
        createProject(QStringLiteral("Shop"), c.folder);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], QStringLiteral("Cannot open file ") + c.folder + "/index.htm");
        // What was done before the failure stays done.
        EXPECT_EQ(readBytes(projects("Shop.vorn")), c.folder.toStdString() + "\r\n");
        // The editor has already switched to the new project when the load fails: label, caption
        // and current file name all point to it, over an empty pane.
        EXPECT_EQ(ui().prodir1->text(), c.folder);
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(kCaption).arg(QStringLiteral("Shop"), c.folder));
        EXPECT_EQ(form->CurrentFileName(), c.folder + "/index.htm");
        EXPECT_EQ(paneText(), "");
        EXPECT_TRUE(editor->frmprojects->isVisible());
        // The emptied pane's preview is not written a second later beside a
        // start page that is not there.
        QTest::qWait(ui().Timer1->interval() + 300);
        // Still the one message from above, after waiting longer than the preview timer's
        // interval.
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_FALSE(ui().Timer1->isActive());
    }
    // The second case had no template to copy, yet the subfolders were made.
    EXPECT_TRUE(QFileInfo(path("site/files")).isDir());
}

TEST_F(ProjectTest, HomeFolderIsExpandedAndOtherRelativeFoldersAreRefused)
{
    // The environment belongs to the whole test process, so the old value is kept and put back
    // below. The checks in the loop are EXPECT and not ASSERT, since leaving early would skip
    // that.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(path("home")));
    QDir().mkpath(path("home/web"));
    const std::string before = paneText();
    // None of these starts with "/" or "~". Resolved against the working directory, they would
    // mean a different place each time the editor is started elsewhere.
    for (const char* typed : {"web", "./web", "../web"}) {
        SCOPED_TRACE(typed);
        messages().clear();
        createProject(QStringLiteral("Rel"), QLatin1String(typed));
        // The message names the folder just as it was typed, not a path made from it.
        EXPECT_EQ(messages(), (std::vector<QString>{QStringLiteral("Cannot create file ") + QLatin1String(typed)}));
        EXPECT_FALSE(QFile::exists(projects("Rel.vorn")));
        EXPECT_TRUE(ui().prodir1->text().isEmpty());
        EXPECT_EQ(paneText(), before);
    }
    messages().clear();
    createProject(QStringLiteral("Home"), QStringLiteral("~/web"));
    qputenv("HOME", home);
    EXPECT_TRUE(messages().empty());
    // The file stores the expanded path, so the project still opens if HOME changes later.
    EXPECT_EQ(readBytes(projects("Home.vorn")), path("home/web").toStdString() + "\r\n");
    EXPECT_EQ(ui().prodir1->text(), path("home/web"));
    EXPECT_EQ(form->CurrentFileName(), path("home/web/index.htm"));
    EXPECT_EQ(paneText(), shippedTemplate());
}

TEST_F(ProjectTest, CreateAndOpenAskToSaveAModifiedDocument)
{
    // The page is there beforehand, so creating keeps it and both rounds of the loop end with the
    // same text.
    writeBytes(path("site/index.htm"), "<p>site</p>");
    writeBytes(projects("Shop.vorn"), path("site").toStdString() + "\r\n");
    Tfrmprojects* w = editor->frmprojects;
    // The first round creates the project, the second opens it. Each one starts by making the
    // loaded document modified again.
    for (bool open : {false, true}) {
        pane->setFocus();
        QTest::keyClicks(pane, "x");
        // An ASSERT, because without a modified document there is no prompt and the rest of the
        // round proves nothing.
        ASSERT_EQ(form->marker(), QStringLiteral("1"));
        bool asked = false;
        if (open) {
            w->showFromMenu();
            w->PageControl1->setCurrentIndex(1);
            clickEntry(w->FileListBox1, QStringLiteral("Shop.vorn"));
            // Queued before the click, since the prompt appears while the click is being handled.
            // The zero timer then fires from the event loop and presses "No".
            answerNo(&asked);
            QTest::mouseClick(w->dxButton3, Qt::LeftButton);
        } else {
            // Passed as a callback so that the answer is queued after the fields are filled.
            // Queued earlier, the timer could fire during the typing, before there is a prompt.
            createProject(QStringLiteral("Shop"), path("site"), [&] { answerNo(&asked); });
        }
        EXPECT_TRUE(asked) << open;
        // "No" drops the typed "x" and goes on with the load.
        EXPECT_EQ(paneText(), "<p>site</p>") << open;
    }
    // Unmodified: no prompt.
    form->setMarker(QString());
    createProject(QStringLiteral("Shop"), path("site"));
    EXPECT_FALSE(editor->frmnotsaved->isVisible());
    EXPECT_EQ(paneText(), "<p>site</p>");
}

TEST_F(ProjectTest, OpenTakesTheFirstLineAndLoadsTheStartPage)
{
    writeBytes(path("site/index.htm"), "<p>site</p>\r\n");
    // The second line is there to be ignored. If it were read, the folder would not be the site.
    writeBytes(projects("Shop.vorn"), path("site").toStdString() + "\r\n/elsewhere\r\n");
    writeBytes(projects("Empty.vorn"), "");
    writeBytes(projects("notes.txt"), "not a project");
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    QStringList listed;
    for (int i = 0; i < w->FileListBox1->count(); ++i)
        listed << w->FileListBox1->item(i)->text();
    // Sorted by name although Shop was written first, and without notes.txt, which has another
    // extension.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Empty.vorn"), QStringLiteral("Shop.vorn")}));

    // An empty project file gives no folder, and Open then does nothing.
    clickEntry(w->FileListBox1, QStringLiteral("Empty.vorn"));
    // Selecting an entry reads its file at once and puts the folder in Edit2, which is what Open
    // works from.
    EXPECT_EQ(w->Edit2->text(), QString());
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ui().prodir1->text().isEmpty());

    clickEntry(w->FileListBox1, QStringLiteral("Shop.vorn"));
    EXPECT_EQ(w->Edit2->text(), path("site"));
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(kCaption).arg(QStringLiteral("Shop"), path("site")));
    EXPECT_EQ(ui().prodir1->text(), path("site"));
    EXPECT_EQ(ui().StatusPanel0->text(), path("site/index.htm"));
    EXPECT_EQ(paneText(), "<p>site</p>\r\n");
    EXPECT_FALSE(ui().Timer1->isActive());
    // Open leaves the main window in the same state as Create does, down to the slash at the end.
    EXPECT_EQ(form->fileListFolder(), path("site") + "/");
    EXPECT_FALSE(w->isVisible());
    // Open does not lay down a skeleton.
    EXPECT_FALSE(QFileInfo::exists(path("site/images")));
}

TEST_F(ProjectTest, AProjectFileThatCannotNameAFolderOpensNothing)
{
    using namespace std::string_literals;
    // The system would stop at the NUL: the start page would be this page,
    // loaded and later saved under a name that is not its own.
    writeBytes(path("site/index.htm"), "<p>site</p>\r\n");
    // The s suffix keeps the NUL. As a plain literal, "\0" would be taken as an empty C string and
    // nothing would be added.
    const std::string cut = path("site/index.htm").toStdString() + "\0"s;
    writeBytes(projects("Cut.vorn"), cut + "\r\n");
    // The first line alone would be a good folder. The filler is as long as the limit, so the file
    // as a whole is over it and is refused instead of being read in part.
    writeBytes(projects("Huge.vorn"), path("site").toStdString() + "\r\n" + std::string(kMaxProjectFileBytes, 'x'));
    const std::string before = paneText();
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();

    clickEntry(w->FileListBox1, QStringLiteral("Cut.vorn"));
    // The NUL survives the way into the field and back, so the field holds the full name and the
    // check happens on Open.
    EXPECT_EQ(toPath(w->Edit2->text()), cut);
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    // The NUL is written as the two characters \0, with "/index.htm" after it, so the message
    // shows the whole name and not the part before the NUL.
    EXPECT_EQ(messages(), (std::vector<QString>{"Cannot open file " + path("site/index.htm") + "\\0/index.htm"}));
    EXPECT_TRUE(ui().prodir1->text().isEmpty());
    // Unlike a start page that is merely missing, a name that cannot be used is refused before the
    // editor takes it over, so document and project stay as they were.
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_EQ(paneText(), before);

    // Far larger than a project file: the field keeps what it showed.
    messages().clear();
    clickEntry(w->FileListBox1, QStringLiteral("Huge.vorn"));
    EXPECT_EQ(messages(), (std::vector<QString>{"Cannot open file " + projects("Huge.vorn") +
                                                "\nIt is larger than 64 KB, the most that is read from one file."}));
    // Still the folder from Cut.vorn, the entry clicked before.
    EXPECT_EQ(toPath(w->Edit2->text()), cut);
}

// The project file is good but its folder is gone. The editor takes over the folder and file name
// before it loads, so both stay set although the pane ends up empty.
TEST_F(ProjectTest, OpenWithAMissingStartPage)
{
    writeBytes(projects("Gone.vorn"), path("gone").toStdString() + "\r\n");
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    clickEntry(w->FileListBox1, QStringLiteral("Gone.vorn"));
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("Cannot open file ") + path("gone/index.htm"));
    EXPECT_EQ(ui().prodir1->text(), path("gone"));
    EXPECT_EQ(form->CurrentFileName(), path("gone/index.htm"));
    EXPECT_EQ(paneText(), "");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ProjectTest, AProjectFileGoneSinceListingKeepsTheField)
{
    writeBytes(projects("A.vorn"), "/a\r\n");
    writeBytes(projects("B.vorn"), "/b\r\n");
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    clickEntry(w->FileListBox1, QStringLiteral("A.vorn"));
    // The list is filled when the window opens, so B.vorn can still be clicked after its file is
    // gone.
    QFile::remove(projects("B.vorn"));
    clickEntry(w->FileListBox1, QStringLiteral("B.vorn"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("Cannot open file ") + projects("B.vorn"));
    // A failed read changes nothing, so the field keeps A's folder while B is the entry that was
    // clicked.
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("/a"));
}

// Deleting a project forgets only where the site is. The pages in the site folder must survive.
TEST_F(ProjectTest, DeleteRemovesOnlyTheProjectFile)
{
    writeBytes(path("site/index.htm"), "<p>site</p>");
    writeBytes(projects("Shop.vorn"), path("site").toStdString() + "\r\n");
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    // Nothing selected: nothing happens.
    QTest::mouseClick(w->dxButton4, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(projects("Shop.vorn")));
    clickEntry(w->FileListBox1, QStringLiteral("Shop.vorn"));
    QTest::mouseClick(w->dxButton4, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(projects("Shop.vorn")));
    EXPECT_EQ(readBytes(path("site/index.htm")), "<p>site</p>");
    EXPECT_EQ(w->FileListBox1->count(), 1);  // until the window opens again
    // Hidden and shown again because showFromMenu is what reads the folder anew.
    w->hide();
    w->showFromMenu();
    EXPECT_EQ(w->FileListBox1->count(), 0);
}

// When the folder cannot be listed, the entries from the last successful listing stay, and no
// message is shown.
TEST_F(ProjectTest, AMissingProjectsFolderLeavesTheList)
{
    writeBytes(projects("Shop.vorn"), "/web\r\n");
    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    w->hide();
    QDir(projects()).removeRecursively();
    w->showFromMenu();
    EXPECT_EQ(w->FileListBox1->count(), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ProjectTest, AFolderNameThatIsNotUtf8CanBeChosen)
{
    // The folder "caf\xe9" (Latin-1), entered through the folder list.
    const std::string parent = toPath(path("site"));
    // A lone 0xE9 is not valid UTF-8. It must pass through the list, the fields and the project
    // file unchanged, so the checks compare bytes from toPath and not displayed text.
    const std::string odd = parent + "/caf\xe9";
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);  // QDir would make its own name of it

    Tfrmprojects* w = editor->frmprojects;
    w->showFromMenu();
    w->Dir1->setDirectory(path("site"));
    QListWidgetItem* entry = nullptr;
    // Found by its prefix, because the last byte has no proper character to show. Trimming allows
    // for indented entries.
    for (int i = 0; i < w->Dir1->count(); ++i)
        if (w->Dir1->item(i)->text().trimmed().startsWith(QStringLiteral("caf")))
            entry = w->Dir1->item(i);
    ASSERT_NE(entry, nullptr);
    w->Dir1->setFocus();
    w->Dir1->setCurrentItem(entry);
    QTest::keyClick(w->Dir1, Qt::Key_Return);
    EXPECT_EQ(toPath(w->Dir1->directory()), odd);
    EXPECT_EQ(toPath(w->Edit1->text()), odd);

    // Only the title is typed. The folder field keeps what the folder list put there, since the
    // name could not be entered by keyboard.
    type(w->projecttitle, QStringLiteral("Odd"));
    QTest::mouseClick(w->dxButton2, Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readBytes(projects("Odd.vorn")), odd + "\r\n");
    // readFile takes the path as bytes, so the file is looked up under exactly this name.
    EXPECT_EQ(readFile(odd + "/index.htm"), shippedTemplate());
    EXPECT_EQ(paneText(), shippedTemplate());
    EXPECT_EQ(toPath(form->CurrentFileName()), odd + "/index.htm");
    EXPECT_EQ(toPath(form->fileListFolder()), odd + "/");

    // Save writes back into that folder.
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    form->Action2Execute();
    // The "x" comes first because the cursor stands at the start of a newly loaded page.
    EXPECT_EQ(readFile(odd + "/index.htm"), "x" + shippedTemplate());
}

TEST_F(ProjectTest, QuitEndsTheEditor)
{
    QSignalSpy closed(form, &TForm1::closed);
    // Marked unmodified, so that quitting does not stop at a save prompt.
    form->setMarker(QString());
    editor->frmprojects->showFromMenu();
    QTest::mouseClick(editor->frmprojects->dxButton5, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(editor->frmprojects->isVisible());
}

TEST_F(ProjectTest, EveryControlHasAName)
{
    for (QWidget* window : std::initializer_list<QWidget*>{editor->frmprojects, editor->ImageInsert, editor->Form8}) {
        // The search goes down through all levels, so fields inside other controls, such as the
        // line edit of an editable combo box, need a name as well.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QString name = w->accessibleName();
            // A button without an accessible name is announced by its text, so the text counts as
            // its name.
            if (auto* b = qobject_cast<QPushButton*>(w); b && name.isEmpty())
                name = b->text();
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QListWidget*>(w) ||
                qobject_cast<QComboBox*>(w)) {
                EXPECT_FALSE(name.isEmpty()) << window->objectName().toStdString() << " "
                                             << w->objectName().toStdString();
            }
        }
    }
}
