// The projects window, the pickers, the code generator and the manager built
// alone on a stand-in main window: what each asks of the main window, in order.
#include "fake_host.h"

#include "codegen/form5.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "testkit/scratch.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

using namespace vorn;
using namespace vorn::test;

namespace {

// Builds each window on its own with a FakeHost in place of the main window, and checks the
// strings the host collects in calls. Because calls keeps growing, a test clears it before each
// step and then compares the whole list, so an extra, missing or reordered request fails. Setting
// host.saveAnswer decides whether the save prompt lets a command go on. The fixture sends shared
// files to a scratch folder and takes the data files from the source tree, and both must be set
// before a window is used.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(scratch.path() / "shared/vornpro/projects");
        qputenv("VORN_SHARED", QFile::encodeName(path("shared/")));
        setDataFolder(QStringLiteral(VORN_SOURCE_DIR "/data/"));
    }
    // The environment variable and the data folder belong to the whole process, so they would
    // carry over into the next test if they were left set.
    void TearDown() override
    {
        setDataFolder({});
        qunsetenv("VORN_SHARED");
    }
    QString path(const std::string& name) const { return fromPath(scratch / name); }
    static void type(QLineEdit* field, const QString& text)
    {
        // Selecting all first makes the typed keys replace what the field holds instead of adding
        // to it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Members outlive the windows, which are locals of the test bodies, so the host pointer each
    // window keeps stays valid until that window is gone.
    testkit::ScratchFolder scratch{"host"};
    FakeHost host;
};

TEST_F(HostTest, ManagerInsertsOpensAndLoadsTheFramesThroughTheHost)
{
    Tfrmmanager manager(&host);
    Tfrmopenlists lists;
    Tfrmnewedit edit;
    manager.connectPeers(&lists, &edit);
    manager.show();
    // The whole list is compared, so this also shows that building the panel and connecting its
    // peers asked nothing of the host.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("PointFileList")});

    // An insert button: the text goes to the caret and stays in the scratch field.
    host.calls.clear();
    manager.PageControl1->setCurrentWidget(manager.TabSheet3);
    QTest::mouseClick(manager.ToolButton[3], Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("InsertAtCaret <b></b>")});
    EXPECT_EQ(manager.Edit1->text(), QStringLiteral("<b></b>"));

    // A double-click in the file list: the save prompt first, then the file,
    // and nothing when the prompt stops it.
    writeFile(toPath(path("page.htm")), "<p>");
    manager.pointFileList(path(""));
    manager.PageControl1->setCurrentWidget(manager.TabSheet1);
    // The refused round comes first, since it must leave the list as it was for the second round
    // to find the same row.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        host.calls.clear();
        host.saveAnswer = saved;
        QListWidget* files = manager.FileListBox1;
        const auto found = files->findItems(QStringLiteral("page.htm"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The rectangle is in viewport coordinates, so the clicks go to viewport() and not to the
        // list itself.
        const QPoint at = files->visualItemRect(found[0]).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
        QStringList expected{QStringLiteral("AskToSave")};
        if (saved)
            expected << QStringLiteral("LoadDocument ") + path("page.htm");
        EXPECT_EQ(host.calls, expected);
    }

    // Frames: an untitled document holding the frame template.
    host.calls.clear();
    manager.PageControl1->setCurrentWidget(manager.TabSheet3);
    QTest::mouseClick(manager.Button11, Qt::LeftButton);
    // saveAnswer is still true from the loop's last round, so the prompt lets this through. The
    // name is set before the template's text is loaded.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("AskToSave"), QStringLiteral("setFileName new.htm"),
                                       QStringLiteral("LoadPaneText ") + dataFolder() + QStringLiteral("frametemp.htm")}));
}

TEST_F(HostTest, ProjectsWindowOpensTheNewProjectInTheHost)
{
    Tfrmprojects projects(&host);
    projects.setStartTemplate(QStringLiteral(VORN_SOURCE_DIR "/data/index.htm"));
    projects.show();
    const QString site = path("site");
    std::filesystem::create_directories(toPath(site));
    type(projects.projecttitle, QStringLiteral("Shop"));
    type(projects.Edit1, site);

    // The prompt stops it before anything is written.
    host.saveAnswer = false;
    QTest::mouseClick(projects.dxButton2, Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("AskToSave")});
    // The projects folder exists already, so the file is absent because nothing wrote it, not
    // because it had nowhere to go.
    EXPECT_FALSE(fileExists(toPath(path("shared/vornpro/projects/Shop.vorn"))));

    host.calls.clear();
    host.saveAnswer = true;
    QTest::mouseClick(projects.dxButton2, Qt::LeftButton);
    const QString start = site + QStringLiteral("/index.htm");
    // stopPreviewDelay is expected twice, once before the file list is pointed and once after it.
    EXPECT_EQ(host.calls,
              (QStringList{QStringLiteral("AskToSave"), QStringLiteral("setProject ") + site,
                           QStringLiteral("setFileName ") + start, QStringLiteral("LoadPaneText ") + start,
                           QStringLiteral("stopPreviewDelay"), QStringLiteral("PointFileList"),
                           QStringLiteral("stopPreviewDelay")}));
    EXPECT_EQ(host.caption, QStringLiteral("Vorn Web Editor Pro -- Shop.vorn -- ") + site);
    EXPECT_TRUE(fileExists(toPath(start)));

    host.calls.clear();
    projects.showFromMenu();
    QTest::mouseClick(projects.dxButton5, Qt::LeftButton);
    // Quit is the only request: this button does not ask about saving by itself.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("quit")});
}

TEST_F(HostTest, CodeGeneratorAppendsToTheHostAndTakesThePickersReferences)
{
    TForm5 generator(&host);
    TImageInsert image(&host);
    TForm8 site(&host);
    generator.connectPickers(&image, &site);
    generator.show();

    generator.PageControl1->setCurrentIndex(0);
    QTest::mouseClick(generator.dxButton2, Qt::LeftButton);
    // The call is recorded by name only; its text is kept in host.appended and compared on the
    // next line.
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("AppendLineAtEnd")});
    EXPECT_EQ(QString::fromStdString(host.appended), generator.codepagec->toPlainText());

    // The site picker lists the host's project folder; Ok hands the page to
    // the link's URL field.
    host.project = path("site");
    // Folder and page are made after the picker was built, so finding the page shows that the
    // picker reads the folder when it opens.
    std::filesystem::create_directories(scratch.path() / "site");
    writeFile(toPath(path("site/about.htm")), "");
    generator.PageControl1->setCurrentIndex(1);
    bool picked = false;
    // The click on dxButton20 returns only when the picker closes, so the steps inside it are
    // queued beforehand and run from the picker's own event loop.
    QTimer::singleShot(0, &site, [&] {
        QListWidget* list = site.FileListBox1;
        const auto found = list->findItems(QStringLiteral("about.htm"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        picked = site.dxButton2->isEnabled();
        QTest::mouseClick(site.dxButton2, Qt::LeftButton);
        // If Ok did not close the picker, this does, so that the test fails at the checks below
        // instead of hanging.
        if (site.isVisible())
            site.reject();
    });
    QTest::mouseClick(generator.dxButton20, Qt::LeftButton);
    EXPECT_TRUE(picked);
    EXPECT_EQ(generator.linkurl->text(), QStringLiteral("about.htm"));
}

} // namespace
