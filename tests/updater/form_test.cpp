// The updater's window in this process: what a user at the screen sees when
// there is nothing to update into, and after a failed update.
#include "platform/application.h"
#include "testkit/scratch.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "updater/updater_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stands in for the real dialogs so that a test never waits for a person. A message is logged and
// answered with its default button, while the pickers return an empty string, as Qt's own do on
// cancel.
class RecordingDialogs final : public vorn::Dialogs {
public:
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton def) override
    {
        shown << title + QStringLiteral(": ") + text;
        return def;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList shown;
};

// Each test gets a new scratch folder and an empty dialog log, but the environment variables
// belong to the whole process and outlast the test that sets them.
class Form : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because a QApplication refers to argc and argv for as long as it lives, so they
        // must not go when this function returns.
        static int argc = 1;
        static char name[] = "updater_form_test";
        static char* argv[] = {name, nullptr};
        static vorn::Application app(argc, argv, QStringLiteral("Oskvar Software Updater"));
    }
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "install");
        ::setenv("VORN_SHARED", dir.c_str(), 1);
        // Someone is at the screen: failures wait for "Close".
        ::unsetenv("VORN_UNATTENDED");
        vorn::Dialogs::setInstance(&dialogs);
    }
    void TearDown() override
    {
        // The dialogs member dies with the fixture, so the pointer to it must be withdrawn first.
        vorn::Dialogs::setInstance(nullptr);
    }
    vorn::testkit::ScratchFolder scratch{"updater-form"};
    fs::path dir;
    RecordingDialogs dialogs;
};

TEST_F(Form, WithoutTheMarkerSaysNotInstalledAndCloses)
{
    updater::TForm1 form;
    form.show();
    // The window has closed itself by the time show() returns, with no event loop run.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Vorn Web Editor is not installed on this computer"));
    EXPECT_TRUE(form.Edit1->isHidden());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Form, FailedUpdateIsReportedAndWaitsForClose)
{
    // The marker's line ends in CR LF. Edit1 must show the folder with its final slash but without
    // those two bytes.
    vorn::writeFile((dir / "vornpro.tcb").string(), (dir / "install").string() + "/\r\n");
    updater::TForm1 form;
    form.show();
    EXPECT_EQ(form.Edit1->text().toStdString(), (dir / "install").string() + "/");
    // The timer is armed but no event loop runs here, so the test calls its handler itself.
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_FALSE(form.dxButton2->isEnabled());

    // This test program carries no archive.
    form.Timer1Timer();
    // ASSERT, because the next lines index shown[0]. They match only the start and end of the
    // text, as the program's path stands between them.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Oskvar Software Updater: Update archive ")));
    EXPECT_TRUE(dialogs.shown[0].endsWith(QStringLiteral(": no ZIP archive found at the end of the file")));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.failed());
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Update failed"));
    EXPECT_FALSE(form.dxButton1->isEnabled());
    // ASSERT, because click() does nothing on a disabled button and the window would stay open for
    // another reason.
    ASSERT_TRUE(form.dxButton2->isEnabled());
    EXPECT_TRUE(fs::is_empty(dir / "install"));

    form.dxButton2->click();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

namespace {

TEST_F(Form, APackagesFolderIsLeftToThePackageManager)
{
    // The package's marker lies in the system's marker folder, not the user's.
    fs::create_directories(dir / "system");
    ::setenv("VORN_SHARED", (dir / "user").c_str(), 1);
    ::setenv("VORN_SYSTEM_SHARED", (dir / "system").c_str(), 1);
    // The "user" folder is never created, so the install folder can only be learned from this
    // marker.
    vorn::writeFile((dir / "system" / "vornpro.tcb").string(), (dir / "install").string() + "/\r\n");
    vorn::writeFile((dir / "install" / "packaged").string(), "package\n");
    vorn::writeFile((dir / "install" / "vornpro").string(), "old");
    updater::TForm1 form;
    form.show();
    EXPECT_EQ(form.Edit1->text().toStdString(), (dir / "install").string() + "/");
    form.Timer1Timer();
    ::unsetenv("VORN_SYSTEM_SHARED");
    // The system variable is unset before this line because a failed ASSERT leaves the test at
    // once, and SetUp does not clear it for later tests.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("installed by the system's package manager")))
        << dialogs.shown[0].toStdString();
    EXPECT_TRUE(form.failed());
    EXPECT_EQ(vorn::readFile((dir / "install" / "vornpro").string()), "old");
}

} // namespace
