// The wizard window driven offscreen, from choosing a folder to "DONE!!!!".
#include "gallery/pixo_form.h"
#include "jpeg_fixture.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RecordingDialogs : public vorn::Dialogs {
public:
    std::vector<std::pair<QString, QString>> boxes; // title, text
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton def) override
    {
        boxes.emplace_back(title, text);
        return def;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
};

class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vorn-wizard-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
        vorn::Dialogs::setInstance(&dialogs);
    }
    void TearDown() override
    {
        vorn::Dialogs::setInstance(nullptr);
        fs::remove_all(dir);
    }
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
        const auto items = list->findItems(QString::fromStdString(sub), Qt::MatchEndsWith);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(list->directory(), q(parent / sub));
    }

    fs::path dir;
    RecordingDialogs dialogs;
};

TEST_F(Wizard, BuildsAGalleryFromChoosingAFolderToDone)
{
    pixo::TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorn Web Thumbnail Creator"));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_FALSE(form.GroupBox8->isVisibleTo(&form));
    EXPECT_TRUE(form.thumb1.InFiles.empty());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Step 1: the pictures of the folder, "*.jpg" without regard to case.
    const std::string b = jpeg("b.JPG", 400, 200), a = jpeg("a.jpg", 300, 300);
    fixture::writeBytes((dir / "src" / "notes.txt").string(), "not listed");
    open(form.Dir1, dir, "src");
    EXPECT_EQ(form.files1->count(), 2);
    EXPECT_EQ(form.thumb1.InFiles, (std::vector<std::string>{a, b}));
    ASSERT_FALSE(form.Imagepreview1->pixmap().isNull());
    EXPECT_EQ(form.Imagepreview1->pixmap().toImage().pixelColor(60, 70).red(), 200);

    // Step 2 and the build.
    open(form.DirectoryListBox1, dir, "out");
    EXPECT_EQ(form.output1->text(), q(dir / "out"));
    form.Rows1->setText(QStringLiteral("1"));
    form.picsprrows->setText(QStringLiteral("1"));
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(form.dxButton2->isVisible());
    EXPECT_EQ(form.messagelbl1->text(), QStringLiteral("Creating thumbnails.."));
    EXPECT_TRUE(fs::exists(dir / "out" / "index1.htm"));
    EXPECT_TRUE(fs::exists(dir / "out" / "images" / "b.JPG"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return form.messagelbl1->text() == QStringLiteral("DONE!!!!"); }, 10000));
    EXPECT_TRUE(form.dxButton2->isVisible());
    EXPECT_EQ(form.Gauge1->value(), 2);
    EXPECT_EQ(form.Gauge1->maximum(), 2);
    EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / "tn_a.jpg").string())).width, 30);
    EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((dir / "out" / "thumbs" / "tn_b.JPG").string())).width, 40);
    EXPECT_TRUE(dialogs.boxes.empty());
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
    form.DirectoryListBox2->setDirectory(q(dir / "src"));
    ASSERT_EQ(form.FileListBox1->count(), 2);
    form.FileListBox1->setCurrentRow(1);
    EXPECT_EQ(form.templatehtm1->text(), q(dir / "src" / "b.HTML"));

    QTest::mouseClick(form.Check1, Qt::LeftButton);
    EXPECT_TRUE(form.titel1->isVisible());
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
    EXPECT_EQ(form.thumb1.InFiles, std::vector<std::string>{a});

    // Rows not a number: reported before anything is written; Build! stays.
    form.DirectoryListBox1->setDirectory(q(dir / "out"));
    form.Rows1->setText(QStringLiteral("three"));
    form.PageControl1->setCurrentIndex(4);
    QTest::mouseClick(form.dxButton2, Qt::LeftButton);
    EXPECT_TRUE(form.dxButton2->isVisible());
    EXPECT_FALSE(fs::exists(dir / "out" / "index.htm"));

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].first, QStringLiteral("Vorn Web Thumbnali Creator"));
    EXPECT_TRUE(dialogs.boxes[0].second.startsWith(QStringLiteral("JPEG error in ") + q(dir / "src" / "b.jpg")))
        << dialogs.boxes[0].second.toStdString();
    EXPECT_EQ(dialogs.boxes[1].second, QStringLiteral("'three' is not a valid integer value"));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time runs this too, without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vorn::Application app(argc, argv, QStringLiteral("Vorn Web Thumbnali Creator"));
    return RUN_ALL_TESTS();
}
