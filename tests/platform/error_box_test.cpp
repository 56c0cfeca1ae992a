/*
 * Checks that an exception thrown in an event handler ends up as a message box while the program
 * goes on, and that Windows filter strings become Qt ones. A recording object takes the place of
 * the real dialogs through Dialogs::setInstance, so no box waits for a person and the texts can be
 * compared afterwards. The instance is shared by the whole process and must be reset before the
 * recorder goes out of scope.
 */
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Records every message box instead of showing it.
class RecordingDialogs : public vorn::Dialogs {
public:
    struct Box {
        QString title, text;
    };
    std::vector<Box> boxes;
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton def) override
    {
        // Answering with the default button lets the caller go on at once, as if the box had been
        // dismissed.
        boxes.push_back({title, text});
        return def;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
};

TEST(ErrorBox, HandlerErrorIsShownAndProgramCarriesOn)
{
    int argc = 1;
    char name[] = "platform_gui_test";
    char* argv[] = {name, nullptr};
    vorn::Application app(argc, argv, QStringLiteral("Oskvar test"));
    RecordingDialogs dialogs;
    vorn::Dialogs::setInstance(&dialogs);

    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        vorn::raise(vorn::kCannotOpenFile, "/x/a.htm");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click shows that the first error did not stop event handling.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);

    // A timer's handler, too.
    QTimer::singleShot(0, [] { throw vorn::Error("Invalid Width"); });
    // The timer fires only while events are processed, which qWait does for 50 ms.
    QTest::qWait(50);

    // Boxes 0 and 1 come from the two clicks and box 2 from the timer.
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Oskvar test"));
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Cannot open file /x/a.htm"));
    EXPECT_EQ(dialogs.boxes[2].text, QStringLiteral("Invalid Width"));
    vorn::Dialogs::setInstance(nullptr);
}

TEST(Dialogs, WindowsFilterToQtForm)
{
    // Labels and patterns alternate between the bars. Semicolons inside a pattern list become
    // spaces, pairs are joined by ";;", and "*.*" becomes "*", which also matches names without a
    // dot.
    EXPECT_EQ(vorn::toQtFilter(QStringLiteral("HTML files|*.htm;*.html|All files|*.*")),
              QStringLiteral("HTML files (*.htm *.html);;All files (*)"));
    // This label already ends with its pattern, so the pattern is not added a second time.
    EXPECT_EQ(vorn::toQtFilter(QStringLiteral("Pictures (*.jpg)|*.jpg")), QStringLiteral("Pictures (*.jpg)"));
}

} // namespace
