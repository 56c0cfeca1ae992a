// dirnote's window in this process, with a message box that holds the screen
// as a real one does: its own event loop runs until the box is dismissed.
#include "marker/dirnote_form.h"
#include "testkit/scratch.h"
#include "marker/marker.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Shows a real box and keeps it up in a nested loop that a timer ends, as a
// person reading it and pressing OK would.
class HeldBox final : public vorn::Dialogs {
public:
    struct Shown {
        QString title, text;
        bool visibleWhenDismissed = false;
        int loopResult = -2; // what the box's loop returned: 0 when the timer ended it
    };
    std::vector<Shown> shown;

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton) override
    {
        Shown s{title, text};
        QMessageBox box(icon, title, text, buttons, parent);
        box.show();
        QEventLoop loop;
        QTimer::singleShot(150, &loop, [&] {
            s.visibleWhenDismissed = box.isVisible();
            loop.quit();
        });
        s.loopResult = loop.exec();
        shown.push_back(s);
        return QMessageBox::Ok;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
};

class DirnoteForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "shared");
        ::setenv("VORN_SHARED", (dir / "shared").c_str(), 1);
        vorn::Dialogs::setInstance(&box);
    }
    void TearDown() override
    {
        vorn::Dialogs::setInstance(nullptr);
    }
    // Runs the program's event loop with the window until it ends; returns its status.
    int runForm(const std::string& selfLink = std::string(vorn::kSelfLink))
    {
        dirnote::TForm1 form;
        form.selfLink = selfLink;
        form.show();
        form.Timer1->start(10);
        // Ends a loop that nothing else would end, so a fault fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(20000);
        return QCoreApplication::exec();
    }
    vorn::testkit::ScratchFolder scratch{"dirnote-form"};
    fs::path dir;
    HeldBox box;
};

TEST_F(DirnoteForm, ErrorBoxIsHeldThenTheProgramEndsWithStatusOne)
{
    const struct {
        const char* what;
        std::string shared;
        std::string selfLink;
        std::string text;
    } cases[] = {
        {"marker cannot be written", (dir / "no-shared").string(), std::string(vorn::kSelfLink),
         "Cannot create file " + (dir / "no-shared" / "vornthumb1_0.tcb").string()},
        {"own path cannot be read", (dir / "shared").string(), (dir / "no-link").string(),
         "Cannot find the folder of this program: " + (dir / "no-link").string() +
             " cannot be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.shown.clear();
        ::setenv("VORN_SHARED", c.shared.c_str(), 1);
        EXPECT_EQ(runForm(c.selfLink), 1);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].title, QStringLiteral("Oskvar dirnote"));
        EXPECT_EQ(box.shown[0].text.toStdString(), c.text);
        EXPECT_EQ(box.shown[0].loopResult, 0);
        EXPECT_TRUE(box.shown[0].visibleWhenDismissed);
        EXPECT_FALSE(fs::exists(dir / "shared" / "vornthumb1_0.tcb"));
        EXPECT_FALSE(fs::exists(dir / "no-shared"));
    }
}

TEST_F(DirnoteForm, WrittenMarkerEndsWithStatusZeroAndNoBox)
{
    EXPECT_EQ(runForm(), 0);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(vorn::readFile((dir / "shared" / "vornthumb1_0.tcb").string()),
              fs::canonical("/proc/self/exe").parent_path().string() + "/\r\n");
}

} // namespace
