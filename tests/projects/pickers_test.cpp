// The insert image and choose site windows, opened from the code generator's
// "^" buttons as a user opens them.
#include "support.h"

#include "platform/file_widgets.h"

#include <QPlainTextEdit>
#include <QTabWidget>

using namespace vorn;
using namespace vorn::test;

namespace {

// Sets up two pictures and a text file in a photos folder outside any project. Each has its own
// content, so a test can tell from the bytes which file was copied. Creating the project is left
// to openProject, because the first test needs to start without one.
class PickerTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // Comes first, because editor and the test's root folder are used right after it.
        ProjectTest::SetUp();
        generator = editor->Form5;
        QDir(root()).mkpath(QStringLiteral("photos"));
        writeBytes(path("photos/sun.png"), "sun picture");
        writeBytes(path("photos/moon.jpg"), "moon picture");
        writeBytes(path("photos/notes.txt"), "not a picture");
    }

    void openProject()
    {
        createProject(QStringLiteral("Shop"), path("site"));
        // A failed ASSERT only leaves this helper, so the calling test still goes on.
        ASSERT_EQ(ui().prodir1->text(), path("site"));
    }

    // Clicks "^" and runs act inside the modal window once it is up.
    template <class F>
    void pick(QPushButton* caret, QDialog* window, F act)
    {
        bool ran = false;
        // Queued before the click, because the click does not return until the modal window has
        // closed. The window's own event loop then runs the timer. The captured references stay
        // valid, since pick is still waiting in mouseClick at that point.
        QTimer::singleShot(0, window, [&] {
            ran = true;
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isModal());
            act();
            // Closes the window if act left it open; otherwise the click below would never return
            // and the test would hang. A window that act closed by a button is left alone.
            if (window->isVisible())
                window->reject();
        });
        QTest::mouseClick(caret, Qt::LeftButton);
        // Stays false if the click opened no window, since mouseClick then returns before the
        // timer has run.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(window->isVisible());
    }

    static void click(FileListBox* list, const QString& name)
    {
        // Matches the whole name. Exactly one hit is required before found[0] is read.
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Item views receive their mouse events on the viewport, and visualItemRect is measured in
        // its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }

    // Picks a picture of folder with the insert image window and clicks Ok.
    void pickPicture(int page, QPushButton* caret, const QString& folder, const QString& name)
    {
        generator->show();
        // Chosen before the window opens, because Ok hands the reference to the field of the page
        // shown.
        generator->PageControl1->setCurrentIndex(page);
        TImageInsert* w = editor->ImageInsert;
        pick(caret, w, [&] {
            // Has to come before the click, since it is what fills File1 with the files of folder.
            w->Dir1->setDirectory(folder);
            // An empty name leaves the list without a selection.
            if (!name.isEmpty())
                click(w->File1, name);
            QTest::mouseClick(w->dxButton1, Qt::LeftButton);
        });
    }

    TForm5* generator = nullptr;
};

} // namespace

TEST_F(PickerTest, WithoutAProjectBothWarnEveryTimeAndCannotConfirm)
{
    generator->show();
    const struct {
        QPushButton* caret;
        QDialog* window;
        QPushButton* ok;
    } pickers[] = {{generator->dxButton7, editor->ImageInsert, editor->ImageInsert->dxButton1},
                   {generator->dxButton20, editor->Form8, editor->Form8->dxButton2}};
    for (const auto& p : pickers) {
        // Two rounds, because a warning that is shown only the first time would pass a single one.
        for (int time = 0; time < 2; ++time) {
            // Both lists are emptied in each round, so the count of 1 and the first title belong
            // to this click alone.
            titled.titles.clear();
            messages().clear();
            pick(p.caret, p.window, [&] { EXPECT_FALSE(p.ok->isEnabled()); });
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0], QStringLiteral("You must open/create a project to use this function."));
            EXPECT_EQ(titled.titles[0], QStringLiteral("Warning"));
        }
    }
    // With a project, Ok is enabled again.
    openProject();
    // Drops whatever creating the project reported, so the last check speaks of the picker only.
    messages().clear();
    pick(generator->dxButton7, editor->ImageInsert,
         [&] { EXPECT_TRUE(editor->ImageInsert->dxButton1->isEnabled()); });
    EXPECT_TRUE(messages().empty());
}

TEST_F(PickerTest, APictureIsCopiedAndItsReferenceGoesToThePageShown)
{
    openProject();
    // Opening points the lists at the project's images folder.
    pick(generator->dxButton7, editor->ImageInsert, [&] {
        EXPECT_EQ(editor->ImageInsert->Dir1->directory(), path("site/images"));
        // With no picture selected the reference is just the folder part.
        EXPECT_EQ(editor->ImageInsert->Edit3->text(), QStringLiteral("images/"));
    });

    pickPicture(3, generator->dxButton7, path("photos"), QStringLiteral("sun.png"));
    // The chain for one picture: photos/sun.png is copied to site/images/sun.png, the field gets
    // the path relative to the project, images/sun.png, and the generated code follows the field.
    EXPECT_EQ(readBytes(path("site/images/sun.png")), "sun picture");
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/sun.png"));
    EXPECT_EQ(generator->inimagecode->toPlainText(), QStringLiteral("<p align=\"Left\"><img src=\"images/sun.png\"></p>"));
    // Edit1 shows the source and Edit2 the target. Both can be read after Ok, because the window
    // is only hidden, not destroyed.
    EXPECT_EQ(editor->ImageInsert->Edit1->text(), path("photos/sun.png"));
    EXPECT_EQ(editor->ImageInsert->Edit2->text(), path("site/images/sun.png"));
    // Only pictures are listed.
    EXPECT_EQ(editor->ImageInsert->File1->count(), 2);

    // Each page has its own caret button and field: page 0 fills backimage1, page 1 imagelink,
    // page 3 inimage.
    pickPicture(0, generator->dxButton3, path("photos"), QStringLiteral("moon.jpg"));
    EXPECT_EQ(generator->backimage1->text(), QStringLiteral("images/moon.jpg"));
    pickPicture(1, generator->dxButton5, path("photos"), QStringLiteral("moon.jpg"));
    EXPECT_EQ(generator->imagelink->text(), QStringLiteral("images/moon.jpg"));
    EXPECT_TRUE(generator->linkcode->toPlainText().contains(QStringLiteral("<img src=\"images/moon.jpg\">")));
}

TEST_F(PickerTest, CopyRules)
{
    openProject();
    // Same name as photos/moon.jpg but other bytes, so the content shows whether a copy replaced
    // it.
    writeBytes(path("site/images/moon.jpg"), "the project's moon");
    // A picture already in the project's images folder is handed over as it is.
    pickPicture(3, generator->dxButton7, path("site/images"), QStringLiteral("moon.jpg"));
    // Source and target are the same file here, and it must come through intact.
    EXPECT_EQ(readBytes(path("site/images/moon.jpg")), "the project's moon");
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/moon.jpg"));

    // Another picture of the same name never replaces it.
    generator->inimage->clear();
    // The field was cleared just before, so the value checked below must come from this pick.
    pickPicture(3, generator->dxButton7, path("photos"), QStringLiteral("moon.jpg"));
    EXPECT_EQ(readBytes(path("site/images/moon.jpg")), "the project's moon");
    // The reference is handed over although nothing was copied, and so it means the project's own
    // picture.
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/moon.jpg"));

    // No picture selected: "images/" and nothing copied.
    pickPicture(3, generator->dxButton7, path("photos"), QString());
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/"));
    // Also shows that the steps so far have copied nothing into the folder.
    EXPECT_EQ(QDir(path("site/images")).entryList(QDir::Files), QStringList{QStringLiteral("moon.jpg")});

    // A page with no picture field gets nothing.
    const QString before = generator->intextcode->toPlainText();
    generator->PageControl1->setCurrentIndex(2);
    TImageInsert* w = editor->ImageInsert;
    pick(generator->dxButton7, w, [&] {
        w->Dir1->setDirectory(path("photos"));
        click(w->File1, QStringLiteral("sun.png"));
        QTest::mouseClick(w->dxButton1, Qt::LeftButton);
    });
    // Still the value from the pick without a selection.
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/"));
    EXPECT_EQ(generator->intextcode->toPlainText(), before);
    // The copy is made even though no field takes its reference.
    EXPECT_TRUE(QFile::exists(path("site/images/sun.png")));

    // Close sets nothing.
    pick(generator->dxButton7, w, [&] { QTest::mouseClick(w->dxButton2, Qt::LeftButton); });
    EXPECT_EQ(generator->inimage->text(), QStringLiteral("images/"));
}

TEST_F(PickerTest, AReopenedWindowKeepsItsSelection)
{
    openProject();
    // Written before the window opens, so that its list includes the file. It is the only picture
    // there, hence row 0 below.
    writeBytes(path("site/images/a.png"), "a");
    TImageInsert* w = editor->ImageInsert;
    generator->show();
    generator->PageControl1->setCurrentIndex(3);
    // act only selects and closes nothing, so pick rejects the window. The selection has to
    // outlast that.
    pick(generator->dxButton7, w, [&] { click(w->File1, QStringLiteral("a.png")); });
    pick(generator->dxButton7, w, [&] {
        EXPECT_EQ(w->File1->currentRow(), 0);
        EXPECT_EQ(w->Edit3->text(), QStringLiteral("images/a.png"));
    });
}

TEST_F(PickerTest, ChooseSiteInSiteAndFilesModes)
{
    openProject();
    writeBytes(path("site/about.htm"), "about");
    writeBytes(path("site/files/report.pdf"), "pdf");
    writeBytes(path("site/.htaccess"), "Options -Indexes\n");
    generator->show();
    generator->PageControl1->setCurrentIndex(1);
    TForm8* w = editor->Form8;

    // An empty name means Ok without a selection: Site then gives an empty reference, Files gives
    // "files/". The .htaccess case makes sure that names starting with a dot can be chosen.
    const struct {
        bool files;
        QString name, reference;
    } cases[] = {
        {false, QStringLiteral("about.htm"), QStringLiteral("about.htm")},
        {true, QStringLiteral("report.pdf"), QStringLiteral("files/report.pdf")},
        {false, QStringLiteral(".htaccess"), QStringLiteral(".htaccess")},
        {false, QString(), QString()},
        {true, QString(), QStringLiteral("files/")},
    };
    for (const auto& c : cases) {
        // A marker, so that even an empty reference has to be written by Ok and cannot simply have
        // been there.
        generator->linkurl->setText(QStringLiteral("unset"));
        pick(generator->dxButton20, w, [&] {
            // Each opening starts in Site mode.
            EXPECT_EQ(w->Label1->text(), QStringLiteral("Site"));
            if (c.files)
                QTest::mouseClick(w->Button2, Qt::LeftButton);
            EXPECT_EQ(w->Label1->text(), c.files ? QStringLiteral("Files") : QStringLiteral("Site"));
            if (!c.name.isEmpty()) {
                click(w->FileListBox1, c.name);
                // The window shows the full path, while the generator gets it relative to the
                // project: site/files/report.pdf becomes files/report.pdf.
                EXPECT_EQ(w->Edit1->text(), path(c.files ? "site/files/" + c.name : "site/" + c.name));
            }
            QTest::mouseClick(w->dxButton2, Qt::LeftButton);
        });
        EXPECT_EQ(generator->linkurl->text(), c.reference) << c.name.toStdString();
        // The code follows the field in every case; an empty reference gives an empty href.
        EXPECT_EQ(generator->linkcode->toPlainText(),
                  QStringLiteral("<p align=\"Left\"><a href=\"%1\"><font face=\"Arial\" size=\"10\"></font></a></p>")
                      .arg(c.reference));
    }
    // Site lists every file of the project folder, Files those of "files".
    pick(generator->dxButton20, w, [&] {
        QStringList site;
        for (int i = 0; i < w->FileListBox1->count(); ++i)
            site << w->FileListBox1->item(i)->text();
        // Order counts in this comparison. index.htm is not written by the test; it comes with the
        // new project.
        EXPECT_EQ(site, (QStringList{QStringLiteral(".htaccess"), QStringLiteral("about.htm"), QStringLiteral("index.htm")}));
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        // Only report.pdf. Going back to Site must fill the list again with all three files.
        EXPECT_EQ(w->FileListBox1->count(), 1);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        EXPECT_EQ(w->FileListBox1->count(), 3);
        // Close sets nothing.
        QTest::mouseClick(w->dxButton1, Qt::LeftButton);
    });
    // Left over from the last case of the table, so closing has not touched it.
    EXPECT_EQ(generator->linkurl->text(), QStringLiteral("files/"));
}
