#pragma once
// A fresh editor per test, with its shared and temp folders in a temporary
// folder and every dialog answered by the test.
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/smallwindows.h"
#include "app/windows.h"
#include "platform/dialogs.h"
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"
#include "testkit/scratch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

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

// The styles a fresh pass over text would give, padded to the text's length.
inline std::string expectedStyles(const std::string& text, const std::string& syntax)
{
    auto converter = createConverter(syntax);
    converter->LoadText(text);
    TMemoryStream stream;
    converter->WriteRtf(stream);
    std::string styles = readRtfStyles(stream.Bytes(), false).styles;
    styles.resize(text.size(), '\0');
    return styles;
}

inline std::string paneStyles(TEditPane* pane)
{
    std::string styles;
    for (long i = 0; i < pane->length(); ++i)
        styles += static_cast<char>(pane->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return styles;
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
        pane = form->Edit1;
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
    std::string paneText() const { return pane->text8(); }

    testkit::ScratchFolder scratch{"editor"};
    AnsweringDialogs dialogs;
    std::unique_ptr<EditorWindows> editor;
    TForm1* form = nullptr;
    TEditPane* pane = nullptr;
    bool runFormShow = true;  // false: the test runs start-up itself
};

} // namespace vorn::test
