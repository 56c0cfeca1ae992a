#pragma once
// The full editor with a data folder of its own (quick code folder and frame
// template copied from data/), and helpers to drive lists and modal windows.
#include "tests/editor/support.h"

#include "codegen/form5.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/file_widgets.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"

#include <QDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <vector>

namespace vorn::test {

class ManagerTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QDir(root()).mkpath(QStringLiteral("data/qcode"));
        for (const char* name : {"frametemp.htm", "qcode/html1.qzl", "qcode/html2.qzl"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_SOURCE_DIR "/data/") + QLatin1String(name),
                                    path(QStringLiteral("data/") + QLatin1String(name))));
        setDataFolder(path(QStringLiteral("data/")));
        manager = editor->frmmanager;
    }
    void TearDown() override
    {
        setDataFolder({});
        EditorTest::TearDown();
    }

    QString qcode(const QString& name) const { return path(QStringLiteral("data/qcode/") + name); }

    // The entries' texts as the list shows them.
    static QStringList texts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static void clickRow(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    static void doubleClickRow(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // The row of the entry with this text, or -1.
    static int rowOf(const QListWidget* list, const QString& text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return i;
        return -1;
    }

    // Runs answer once the modal window d is up (from inside its own loop).
    static void whenShown(QDialog* d, std::function<void()> answer, bool* ran)
    {
        *ran = false;
        QTimer::singleShot(0, d, [d, answer, ran] {
            *ran = d->isVisible();
            answer();
            if (d->isVisible())
                d->reject();  // never leave a test waiting on a modal window
        });
    }

    // A window and its pages, where it has them.
    struct WindowPages {
        QWidget* window;
        QTabWidget* pages;
    };
    // The windows that take the keyboard: the main window last.
    std::vector<WindowPages> keyboardWindows() const
    {
        return {{manager, manager->PageControl1},
                {editor->Form5, editor->Form5->PageControl1},
                {editor->frmprojects, editor->frmprojects->PageControl1},
                {editor->frmnewedit, nullptr},
                {editor->frmopenlists, nullptr},
                {editor->frmopenlist1list2, nullptr},
                {editor->frmexcodlist1, nullptr},
                {editor->frmoecodlist, nullptr},
                {editor->Form8, nullptr},
                {editor->ImageInsert, nullptr},
                {form, nullptr}};
    }
    // Runs check(window, page) on each page of each window, the window shown
    // (and hidden again after, but for the main window).
    void forEveryPage(const std::vector<WindowPages>& windows, const std::function<void(QWidget*, int)>& check)
    {
        for (const WindowPages& w : windows) {
            SCOPED_TRACE(w.window->objectName().toStdString());
            w.window->show();
            for (int page = 0; page < (w.pages ? w.pages->count() : 1); ++page) {
                if (w.pages)
                    w.pages->setCurrentIndex(page);
                check(w.window, page);
            }
            if (w.window != form)
                w.window->hide();
        }
    }

    Tfrmmanager* manager = nullptr;
};

} // namespace vorn::test
