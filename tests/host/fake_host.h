#pragma once
// A stand-in for the main window: records what the other windows ask of it,
// in order, and answers as the test sets it up.
#include "host/editorhost.h"

#include <QStringList>

namespace vorn::test {

class FakeHost : public TEditorHost {
public:
    QStringList calls;           // "AskToSave", "LoadDocument <path>", ...
    bool saveAnswer = true;      // what AskToSave says
    QString project;             // the open project's folder
    QString file = kUntitled;
    QString caption;
    std::string appended;        // every AppendLineAtEnd, joined

    bool AskToSave() override
    {
        calls << QStringLiteral("AskToSave");
        return saveAnswer;
    }
    void LoadDocument(const QString& path) override
    {
        calls << QStringLiteral("LoadDocument ") + path;
        file = path;
    }
    void LoadPaneText(const QString& path) override { calls << QStringLiteral("LoadPaneText ") + path; }
    void PointFileList() override { calls << QStringLiteral("PointFileList"); }
    std::optional<QString> SyntaxForFile(const QString&) const override { return std::nullopt; }
    QString syntaxName() const override { return QStringLiteral("HTML"); }
    void AppendLineAtEnd(const std::string& bytes) override
    {
        calls << QStringLiteral("AppendLineAtEnd");
        appended += bytes;
    }
    void InsertAtCaret(const QString& text) override { calls << QStringLiteral("InsertAtCaret ") + text; }
    QString fileName() const override { return file; }
    void setFileName(const QString& name) override
    {
        calls << QStringLiteral("setFileName ") + name;
        file = name;
    }
    QString projectFolder() const override { return project; }
    void setProject(const QString& folder, const QString& title) override
    {
        calls << QStringLiteral("setProject ") + folder;
        project = folder;
        caption = title;
    }
    void stopPreviewDelay() override { calls << QStringLiteral("stopPreviewDelay"); }
    void quit() override { calls << QStringLiteral("quit"); }
};

} // namespace vorn::test
