// The wizard window driven offscreen, from choosing a folder to "DONE!!!!".
#include "gallery/pixo_form.h"
#include "testkit/scratch.h"
#include "jpeg_fixture.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes the place of the dialogs for a test: a message box is written down and answered at once,
// so no modal window waits for a user. The three pickers return an empty name, the answer Qt's own
// pickers give when cancelled.
class RecordingDialogs : public vorn::Dialogs {
public:
    // Kept in the order shown and not cleared during a test, so a check that it is empty covers
    // everything since SetUp.
    std::vector<std::pair<QString, QString>> boxes; // title, text
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton def) override
    {
        boxes.emplace_back(title, text);
        // Answering with the caller's default button lets the code that asked go on as if the user
        // had pressed Enter.
        return def;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
};

// GoogleTest builds a new fixture for each test, so each starts with empty src and out folders and
// no recorded boxes. SetUp installs the dialogs before the test body creates its form, and the
// form, a local of that body, is gone before TearDown removes them.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
        vorn::Dialogs::setInstance(&dialogs);
    }
    void TearDown() override
    {
        // The instance is a pointer to a member of this fixture, so it has to be taken back before
        // the fixture is destroyed.
        vorn::Dialogs::setInstance(nullptr);
    }
    // Writes a one-coloured picture (red 200) into src and returns its path as the string the
    // tests compare with InFiles.
    std::string jpeg(const std::string& name, int w, int h)
    {
        const std::string path = (dir / "src" / name).string();
        fixture::writeBytes(path, fixture::solidJpeg(w, h, {200, 30, 30}));
        return path;
    }
    static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

    // As the user opens a folder: Enter on its entry in the folder list.
    static void open(pixo::DirectoryListBox* list, const fs::path& parent, const std::string& sub)
    {
        list->setDirectory(q(parent));
        // Matching the end of the entry ignores whatever stands before the folder name. The match
        // must be unique: a sibling whose name ends the same way would fail the next line.
        const auto items = list->findItems(QString::fromStdString(sub), Qt::MatchEndsWith);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(list->directory(), q(parent / sub));
    }

    // Declared first, so it is destroyed last, after the path and the dialogs.
    vorn::testkit::ScratchFolder scratch{"wizard"};
    fs::path dir;
    RecordingDialogs dialogs;
};

TEST_F(Wizard, BuildsAGalleryFromChoosingAFolderToDone)
{
    pixo::TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorn Web Thumbnail Creator"));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    // The form is not shown yet, so isVisible would be false for any child; isVisibleTo tells
    // whether the box would show along with the form.
    EXPECT_FALSE(form.GroupBox8->isVisibleTo(&form));
    EXPECT_TRUE(form.thumb1.InFiles.empty());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Step 1: the pictures of the folder, "*.jpg" without regard to case.
    const std::string b = jpeg("b.JPG", 400, 200), a = jpeg("a.jpg", 300, 300);
    // Gives the file filter something to leave out: three files in src, two in the list.
    fixture::writeBytes((dir / "src" / "notes.txt").string(), "not listed");
    open(form.Dir1, dir, "src");
    EXPECT_EQ(form.files1->count(), 2);
    // b.JPG was written first, yet a.jpg has to come first: the order is by name, not by creation.
    EXPECT_EQ(form.thumb1.InFiles, (std::vector<std::string>{a, b}));
    ASSERT_FALSE(form.Imagepreview1->pixmap().isNull());
    EXPECT_EQ(form.Imagepreview1->pixmap().toImage().pixelColor(60, 70).red(), 200);

    // Step 2 and the build.
    open(form.DirectoryListBox1, dir, "out");
    EXPECT_EQ(form.output1->text(), q(dir / "out"));
    // One row of one picture makes one picture per page, so two pictures need a second page, the
    // index1.htm checked below.
    form.Rows1->setText(QStringLiteral("1"));
    form.picsprrows->setText(QStringLiteral("1"));
    // A control on a page that is not the current one counts as not visible, so this page must be
    // in front for the checks of dxButton2 to mean anything.
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    // When the click returns, pages and full-size pictures are already written, while the
    // thumbnails are still to come. These checks must therefore run before events are processed
    // again.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(form.dxButton2->isVisible());
    EXPECT_EQ(form.messagelbl1->text(), QStringLiteral("Creating thumbnails.."));
    EXPECT_TRUE(fs::exists(dir / "out" / "index1.htm"));
    EXPECT_TRUE(fs::exists(dir / "out" / "images" / "b.JPG"));

    // qWaitFor keeps processing events, which lets the thumbnail work go on, and gives up after
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.messagelbl1->text() == QStringLiteral("DONE!!!!"); }, 10000));
    EXPECT_TRUE(form.dxButton2->isVisible());
    EXPECT_EQ(form.Gauge1->value(), 2);
    EXPECT_EQ(form.Gauge1->maximum(), 2);
    // Thumbnails are a tenth of the width here: 300 gives 30 and 400 gives 40. The name keeps the
    // spelling of the extension, as in tn_b.JPG.
    EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / "tn_a.jpg").string())).width, 30);
    EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / "tn_b.JPG").string())).width, 40);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The folders the lists start in, used as they are: Step 1's pictures get
// their thumbnails, and with the output field left empty the gallery goes
// to the folder Step 2's list shows.
TEST_F(Wizard, TheFoldersTheListsStartInCountAsChosen)
{
    const std::string a = jpeg("a.jpg", 300, 300), b = jpeg("b.jpg", 200, 100);
    const QString before = QDir::currentPath();
    // Has to come before the forms are created, since their lists take the current directory as
    // their start.
    QDir::setCurrent(q(dir / "src"));
    // The current directory belongs to the whole process; the destructor restores it even when an
    // ASSERT leaves the test early, so later tests are not affected.
    struct Back {
        QString to;
        ~Back() { QDir::setCurrent(to); }
    } back{before};

    const struct {
        const char* name;
        bool chooseOutput;
        fs::path out;
    } cases[] = {
        {"output chosen", true, dir / "out"},
        {"output field empty", false, dir / "src"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pixo::TForm1 form;
        form.show();
        // Nothing was opened in Dir1: the two pictures are listed from the start folder alone.
        ASSERT_EQ(form.files1->count(), 2);
        if (c.chooseOutput)
            open(form.DirectoryListBox1, dir, "out");
        ASSERT_EQ(form.output1->text().isEmpty(), !c.chooseOutput);
        form.PageControl1->setCurrentIndex(4);
        QTest::mouseClick(form.dxButton2, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.messagelbl1->text() == QStringLiteral("DONE!!!!"); }, 10000));
        EXPECT_TRUE(dialogs.boxes.empty());
        // With the field left empty, the build itself fills in the folder it used, here src.
        EXPECT_EQ(form.output1->text(), q(c.out));
        EXPECT_TRUE(fs::exists(c.out / "index.htm"));
        EXPECT_TRUE(fs::exists(c.out / "images" / "b.jpg"));
        EXPECT_EQ(form.thumb1.InFiles, (std::vector<std::string>{a, b}));
        EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((c.out / "thumbs" / "tn_a.jpg").string())).width, 30);
        EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((c.out / "thumbs" / "tn_b.jpg").string())).width, 20);
    }
}

TEST_F(Wizard, TemplateSwitchAndTemplatePicker)
{
    pixo::TForm1 form;
    form.show();
    form.PageControl1->setCurrentIndex(3);
    form.titel1->setText(QStringLiteral("Holiday"));
    QTest::mouseClick(form.Check1, Qt::LeftButton);
    EXPECT_FALSE(form.titel1->isVisible());
    EXPECT_FALSE(form.col5->isVisible());
    EXPECT_TRUE(form.GroupBox8->isVisible());

    fixture::writeBytes((dir / "src" / "a.htm").string(), "<html>");
    fixture::writeBytes((dir / "src" / "b.HTML").string(), "<html>");
    fixture::writeBytes((dir / "src" / "c.txt").string(), "text");
    // Setting the folder is enough to fill FileListBox1: a.htm and b.HTML are listed, c.txt is
    // not, and row 1 is b.HTML.
    form.DirectoryListBox2->setDirectory(q(dir / "src"));
    ASSERT_EQ(form.FileListBox1->count(), 2);
    form.FileListBox1->setCurrentRow(1);
    EXPECT_EQ(form.templatehtm1->text(), q(dir / "src" / "b.HTML"));

    QTest::mouseClick(form.Check1, Qt::LeftButton);
    EXPECT_TRUE(form.titel1->isVisible());
    // The title was only hidden, so switching back must bring its text with it.
    EXPECT_EQ(form.titel1->text(), QStringLiteral("Holiday"));
    EXPECT_FALSE(form.GroupBox8->isVisible());
}

TEST_F(Wizard, ErrorsGoToTheErrorBox)
{
    pixo::TForm1 form;
    form.show();
    // A file that is no picture ends the folder reading there.
    const std::string a = jpeg("a.jpg", 64, 64);
    fixture::writeBytes((dir / "src" / "b.jpg").string(), "not a picture");
    jpeg("c.jpg", 64, 64);
    open(form.Dir1, dir, "src");
    EXPECT_EQ(form.files1->count(), 3);
    // files1 lists all three names, but reading stops at b.jpg, so c.jpg is missing too although
    // it is a good picture.
    EXPECT_EQ(form.thumb1.InFiles, std::vector<std::string>{a});

    // Rows not a number: reported before anything is written; Build! stays.
    form.DirectoryListBox1->setDirectory(q(dir / "out"));
    form.Rows1->setText(QStringLiteral("three"));
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    EXPECT_TRUE(form.dxButton2->isVisible());
    EXPECT_FALSE(fs::exists(dir / "out" / "index.htm"));

    // One box from opening the folder, one from the build, in that order.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].first, QStringLiteral("Vorn Web Thumbnali Creator"));
    EXPECT_TRUE(dialogs.boxes[0].second.startsWith(QStringLiteral("JPEG error in ") + q(dir / "src" / "b.jpg")))
        << dialogs.boxes[0].second.toStdString();
    EXPECT_EQ(dialogs.boxes[1].second, QStringLiteral("'three' is not a valid integer value"));
}

// A partly downloaded picture among the others: its thumbnail shows what
// arrived, the run goes on to "DONE!!!!" and "Build!" comes back.
TEST_F(Wizard, TruncatedPictureDoesNotStopTheBuild)
{
    pixo::TForm1 form;
    form.show();
    jpeg("a.jpg", 100, 100);
    const std::string whole = fixture::solidJpeg(300, 300, {30, 30, 200});
    // Half the bytes are still accepted when the folder is read, unlike the text file in the test
    // above, so all three pictures reach the build.
    fixture::writeBytes((dir / "src" / "b.jpg").string(), whole.substr(0, whole.size() / 2));
    jpeg("c.jpg", 100, 100);
    open(form.Dir1, dir, "src");
    ASSERT_EQ(form.thumb1.InFiles.size(), 3u);
    open(form.DirectoryListBox1, dir, "out");
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.messagelbl1->text() == QStringLiteral("DONE!!!!"); }, 10000))
        << form.messagelbl1->text().toStdString();
    EXPECT_TRUE(form.dxButton2->isVisible());
    EXPECT_TRUE(dialogs.boxes.empty());
    // tn_c.jpg proves that the run went past the damaged picture; b still gets its full width, 300
    // to 30.
    for (const auto& [name, width] : {std::pair{"tn_a.jpg", 10}, std::pair{"tn_b.jpg", 30}, std::pair{"tn_c.jpg", 10}})
        EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / name).string())).width, width)
            << name;
}

// A real click on the entry that is already selected acts as selecting it.
TEST_F(Wizard, ClickingTheSelectedEntryActsAsSelectingIt)
{
    pixo::TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    jpeg("a.jpg", 64, 64); // red
    fixture::writeBytes((dir / "src" / "b.jpg").string(), fixture::solidJpeg(64, 64, {30, 30, 200}));
    open(form.Dir1, dir, "src");
    // Item views receive mouse events on their viewport, and visualItemRect is in the viewport's
    // coordinates.
    const auto click = [](pixo::FileListBox* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // Tells the pictures apart by colour: 200 means a.jpg, about 30 means b.jpg. The limit of 60
    // below leaves room for JPEG rounding.
    const auto previewRed = [&] { return form.Imagepreview1->pixmap().toImage().pixelColor(60, 70).red(); };
    form.PageControl1->setCurrentIndex(1);
    click(form.files1, 0);
    EXPECT_EQ(previewRed(), 200);

    // The build leaves the last picture selected, quietly: the preview still
    // shows the first. Clicking the selected entry shows it.
    open(form.DirectoryListBox1, dir, "out");
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.messagelbl1->text() == QStringLiteral("DONE!!!!"); }, 10000));
    form.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(form.files1->currentRow(), 1);
    EXPECT_EQ(previewRed(), 200);
    // Row 1 is already current, so the current row does not change; the click itself has to update
    // the preview.
    click(form.files1, 1);
    EXPECT_LT(previewRed(), 60);

    // The same template clicked again brings back the path the user typed over.
    fixture::writeBytes((dir / "src" / "t.htm").string(), "<html>");
    form.PageControl1->setCurrentIndex(3);
    // Brings up the template picker, which is hidden until the box is checked and could not be
    // clicked. The build wrote into out, so t.htm is the only template in src and sits in row 0.
    QTest::mouseClick(form.Check1, Qt::LeftButton);
    form.DirectoryListBox2->setDirectory(q(dir / "src"));
    click(form.FileListBox1, 0);
    EXPECT_EQ(form.templatehtm1->text(), q(dir / "src" / "t.htm"));
    form.templatehtm1->clear();
    QTest::keyClicks(form.templatehtm1, "typed");
    click(form.FileListBox1, 0);
    EXPECT_EQ(form.templatehtm1->text(), q(dir / "src" / "t.htm"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Wizard, EscapeClosesItUnlessAListIsOpen)
{
    pixo::TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Drive1->setFocus();
    form.Drive1->showPopup();
    // While a list is dropped down, the keyboard belongs to the popup, so Esc is sent there and
    // not to the form.
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(form.isVisible()) << "the drop-down list's Esc closed the window";
    form.PageControl1->setCurrentIndex(2);
    // Focus in an ordinary list does not hold Esc back: the key must still close the window.
    form.DirectoryListBox1->setFocus();
    QTest::keyClick(form.DirectoryListBox1, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Every control as a screen reader finds it: through the accessibility
// interface, with the name it would say.
TEST_F(Wizard, EveryControlHasAnAccessibleName)
{
    pixo::TForm1 form;
    form.show();
    // Compared with a fixed total at the end, so that a filter that matches too little cannot pass
    // unnoticed. Adding or removing a control means changing that total.
    int controls = 0;
    // The search goes through all levels and includes hidden widgets, so pages that are not in
    // front are checked as well.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QProgressBar*>(w) || qobject_cast<QTabBar*>(w) ||
                             w == form.Image1 || w == form.Imagepreview1;
        // Skips the direct children of a combo box, which are its inner parts. The view of its
        // drop-down list sits one level deeper and is counted.
        if (!control || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        ++controls;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        // A name of blanks counts as none. Class and position are printed because a control
        // without a name is otherwise hard to find.
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " at " << w->mapTo(&form, QPoint()).x() << ","
            << w->mapTo(&form, QPoint()).y();
    }
    // Buttons, check box, edits, drive pickers with their drop-down lists,
    // lists, progress, tabs, pictures.
    EXPECT_EQ(controls, 33);
}

} // namespace
