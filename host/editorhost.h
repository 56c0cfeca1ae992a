#pragma once
// TEditorHost: what the editor's other windows (projects, pickers, code
// generator, manager panel) may ask of the main window and its document.
// They are handed one when they are built and know nothing else of it.
#include <QString>

#include <optional>
#include <string>

namespace vorn {

// The name of a document without a file.
inline const QString kUntitled = QStringLiteral("new.htm");

class TEditorHost {
public:
    virtual ~TEditorHost() = default;

    // Offers to save a modified document; false when the caller must not
    // replace it ("Yes" answered and nothing saved).
    virtual bool AskToSave() = 0;
    // Opens the file as the document (raises vorn::Error when it cannot be read).
    virtual void LoadDocument(const QString& path) = 0;
    // Empties the pane and loads the file into it as an edit of the pane; the
    // document keeps the name it has.
    virtual void LoadPaneText(const QString& path) = 0;
    // Points the manager's file list at the project or the document's folder.
    virtual void PointFileList() = 0;
    // The syntax name for a file's extension, if the editor knows it.
    virtual std::optional<QString> SyntaxForFile(const QString& path) const = 0;
    // The syntax the document is coloured with.
    virtual QString syntaxName() const = 0;

    // Appends bytes at the end as a line of their own (code generator).
    virtual void AppendLineAtEnd(const std::string& bytes) = 0;
    // Inserts text at the caret through the clipboard, which keeps it.
    virtual void InsertAtCaret(const QString& text) = 0;

    virtual QString fileName() const = 0;
    virtual void setFileName(const QString& name) = 0;
    // The open project's folder, empty while none is open.
    virtual QString projectFolder() const = 0;
    // Opens a project: its folder, and the caption that names it.
    virtual void setProject(const QString& folder, const QString& caption) = 0;

    // Drops a pending automatic preview.
    virtual void stopPreviewDelay() = 0;
    // Ends the editor (File, Exit).
    virtual void quit() = 0;
};

} // namespace vorn
