#pragma once
// A fresh editor per test, with its shared and temp folders in a temporary
// folder and every dialog answered by the test.
#include "editor/finddialog.h"
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/smallwindows.h"
#include "app/windows.h"
#include "platform/dialogs.h"
#include "testkit/scratch.h"
#include "tests/editor/styles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QElapsedTimer>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::test {

// The one child of window with this name and type; a test fails on none or
// on two.
template <class T>
T* control(const QObject* window, const char* name)
{
    const QList<T*> found = window->findChildren<T*>(QLatin1String(name));
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " controls named " << name;
        return found.isEmpty() ? nullptr : found.front();
    }
    return found.front();
}

// The main window's controls, found by their object names as accessibility
// tools and test robots find them: the window keeps them to itself.
struct MainWindowControls {
    explicit MainWindowControls(const TForm1* form)
        : Edit1(control<TEditPane>(form, "Edit1")),
          synlist(control<QComboBox>(form, "synlist")),
          lineedit(control<QLineEdit>(form, "lineedit")),
          gotoline1(control<QPushButton>(form, "gotoline1")),
          dxButton2(control<QPushButton>(form, "dxButton2")),
          Check1(control<QCheckBox>(form, "Check1")),
          CheckBox1(control<QCheckBox>(form, "CheckBox1")),
          CheckBox2(control<QCheckBox>(form, "CheckBox2")),
          CheckBox3(control<QCheckBox>(form, "CheckBox3")),
          Timer1(control<QTimer>(form, "Timer1")),
          lblsaved(control<QLabel>(form, "lblsaved")),
          prodir1(control<QLabel>(form, "prodir1")),
          graphicdir(control<QLineEdit>(form, "graphicdir")),
          pixopath1(control<QLineEdit>(form, "pixopath1")),
          StatusPanel0(control<QLabel>(form, "StatusPanel0")),
          StatusPanel1(control<QLabel>(form, "StatusPanel1")),
          StatusEncoding(control<QLabel>(form, "StatusEncoding")),
          StatusHint(control<QLabel>(form, "StatusHint")),
          ToolBar1(control<QToolBar>(form, "ToolBar1")),
          ToolBar2(control<QToolBar>(form, "ToolBar2")),
          PopupMenu1(control<QMenu>(form, "PopupMenu1")),
          MainMenu1(control<QMenuBar>(form, "MainMenu1")),
          FindDialog1(control<TFindDialog>(form, "FindDialog1")),
          ReplaceDialog1(control<TReplaceDialog>(form, "ReplaceDialog1")),
          Action1(control<QAction>(form, "Action1")),
          Action2(control<QAction>(form, "Action2")),
          FileOpen1(control<QAction>(form, "FileOpen1")),
          FileSaveAs1(control<QAction>(form, "FileSaveAs1")),
          Action7(control<QAction>(form, "Action7")),
          FileExit1(control<QAction>(form, "FileExit1")),
          EditUndo1(control<QAction>(form, "EditUndo1")),
          EditRedo1(control<QAction>(form, "EditRedo1")),
          EditCopy1(control<QAction>(form, "EditCopy1")),
          EditCut1(control<QAction>(form, "EditCut1")),
          EditPaste1(control<QAction>(form, "EditPaste1")),
          SearchFind1(control<QAction>(form, "SearchFind1")),
          SearchReplace1(control<QAction>(form, "SearchReplace1")),
          Action9(control<QAction>(form, "Action9")),
          mengraphic(control<QAction>(form, "mengraphic")),
          Action3(control<QAction>(form, "Action3")),
          Action4(control<QAction>(form, "Action4")),
          Action6(control<QAction>(form, "Action6")),
          Action5(control<QAction>(form, "Action5")),
          Action8(control<QAction>(form, "Action8"))
    {
    }
    TEditPane* Edit1;
    QComboBox* synlist;
    QLineEdit* lineedit;
    QPushButton* gotoline1;
    QPushButton* dxButton2;
    QCheckBox* Check1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QTimer* Timer1;
    QLabel* lblsaved;
    QLabel* prodir1;
    QLineEdit* graphicdir;
    QLineEdit* pixopath1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QLabel* StatusEncoding;
    QLabel* StatusHint;
    QToolBar* ToolBar1;
    QToolBar* ToolBar2;
    QMenu* PopupMenu1;
    QMenuBar* MainMenu1;
    TFindDialog* FindDialog1;
    TReplaceDialog* ReplaceDialog1;
    QAction *Action1, *Action2, *FileOpen1, *FileSaveAs1, *Action7, *FileExit1, *EditUndo1, *EditRedo1,
        *EditCopy1, *EditCut1, *EditPaste1, *SearchFind1, *SearchReplace1, *Action9, *mengraphic, *Action3, *Action4, *Action6,
        *Action5, *Action8;
};

class AnsweringDialogs : public Dialogs {
public:
    std::deque<QString> openAnswers, saveAnswers;  // "" cancels
    std::vector<QString> messages;
    std::vector<QString> saveStartFolders;

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                        QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton def) override
    {
        messages.push_back(text);
        return def;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return next(openAnswers);
    }
    QString saveFileName(QWidget*, const QString&, const QString& dir, const QString&) override
    {
        saveStartFolders.push_back(dir);
        return next(saveAnswers);
    }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }

private:
    static QString next(std::deque<QString>& answers)
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Runs the event loop until done() or ms have passed; says whether done().
template <class F>
bool waitUntil(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

inline std::string readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

inline void writeBytes(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(root()).mkpath(QStringLiteral("shared"));
        QDir(root()).mkpath(QStringLiteral("temp"));
        QDir(root()).mkpath(QStringLiteral("site"));
        qputenv("VORN_SHARED", QFile::encodeName(path("shared")));
        qputenv("VORN_TEMP", QFile::encodeName(path("temp")));
        // Recovery journals of a test stay in its own folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(path("state")));
        qputenv("VORN_SETTINGS", QFile::encodeName(path("vornpro.ini")));
        writeBytes(path("vornpro.ini"), settings());
        Dialogs::setInstance(&dialogs);
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        pane = ui().Edit1;
        editor->Form3->Timer1->start(0);  // no 6 s splash in a test
        if (runFormShow)
            form->FormShow();
    }
    void TearDown() override
    {
        editor.reset();
        Dialogs::setInstance(nullptr);
        qunsetenv("VORN_SETTINGS");
    }

    // The settings file start-up finds: no windows shown at start, the
    // boxes as designed.
    virtual std::string settings() const
    {
        return "[Vorn options]\r\nAutomatic Preview=1\r\nWord Wrap=0\r\nWorking Offline=1\r\n"
               "Show Project Start=0\r\nShow Manager Start=0\r\nShow Preview Start=0\r\n"
               "[Vorn Interface]\r\nHeight=400\r\nWidth=800\r\nLeft=0\r\nTop=0\r\n"
               "Height Pr=400\r\nWidth Pr=600\r\nLeft Pr=100\r\nTop Pr=100\r\n";
    }

    // The test's scratch folder, without a trailing separator.
    QString root() const { return QString::fromStdString(scratch.path().string()); }
    QString path(const QString& name) const { return root() + QLatin1Char('/') + name; }
    // The controls of the main window the test drives now.
    const MainWindowControls& ui()
    {
        // A new editor may reuse the old main window's address.
        if (!ui_ || uiOf_.isNull() || uiOf_ != form) {
            ui_.emplace(form);
            uiOf_ = form;
        }
        return *ui_;
    }
    std::string paneText() const { return pane->text8(); }
    // A pass colours what is on screen and a stretch past it at once, and
    // the rest of a long text while the editor is idle: this waits for that.
    void waitForIdleColouring()
    {
        auto* timer = form->findChild<QTimer*>(QStringLiteral("ColourTimer"));
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(waitUntil([timer] { return !timer->isActive(); }, 10000));
    }

    testkit::ScratchFolder scratch{"editor"};
    std::optional<MainWindowControls> ui_;
    QPointer<const TForm1> uiOf_;
    AnsweringDialogs dialogs;
    std::unique_ptr<EditorWindows> editor;
    TForm1* form = nullptr;
    TEditPane* pane = nullptr;
    bool runFormShow = true;  // false: the test runs start-up itself
};

} // namespace vorn::test
