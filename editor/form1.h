#pragma once
// TForm1: the editor's main window and its document.
#include "editor/encoding.h"

#include <QMainWindow>
#include <QList>
#include <QIcon>
#include <QString>

#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace vorn {

class TEditPane;
class TFindDialog;

// The untitled name of a document without a file.
inline const QString kUntitled = QStringLiteral("new.htm");
// The application title (general error box, task bar).
inline const QString kApplicationTitle = QStringLiteral("Vorn Web Editor Pro");

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // Controls, by the names the other windows use.
    TEditPane* Edit1 = nullptr;
    QComboBox* synlist = nullptr;
    QLineEdit* lineedit = nullptr;
    QPushButton* gotoline1 = nullptr;
    QPushButton* dxButton2 = nullptr;
    QCheckBox* Check1 = nullptr;     // "Automatic Preview"
    QCheckBox* CheckBox1 = nullptr;  // "Working offline"
    QCheckBox* CheckBox2 = nullptr;  // "Word Wrap"
    QTimer* Timer1 = nullptr;
    QLabel* lblsaved = nullptr;  // the modified marker is its caption
    QLabel* prodir1 = nullptr;   // the project folder, no trailing separator
    QLineEdit* graphicdir = nullptr;
    QLineEdit* pixopath1 = nullptr;
    QLabel* StatusPanel0 = nullptr;  // the file name
    QLabel* StatusPanel1 = nullptr;  // the line display
    QLabel* StatusEncoding = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    TFindDialog* FindDialog1 = nullptr;

    QAction* Action1 = nullptr;      // New
    QAction* Action2 = nullptr;      // Save
    QAction* FileOpen1 = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* Action7 = nullptr;      // Projects
    QAction* FileExit1 = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* EditRedo1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* SearchFind1 = nullptr;
    QAction* Action9 = nullptr;      // gallery creator
    QAction* mengraphic = nullptr;   // graphic browser
    QAction* Action3 = nullptr;      // Help
    QAction* Action4 = nullptr;      // About
    QAction* Action6 = nullptr;      // Code Generator - F10
    QAction* Action5 = nullptr;      // Show Preview Window - F1
    QAction* Action8 = nullptr;      // Show Vorn Manager - F11

    // The shared image list of the editor's windows, by name.
    static QIcon ImageList1(const QString& name);

    // The document.
    QString CurrentFileName() const { return currentFileName_; }
    void setCurrentFileName(const QString& name);  // copied to status panel 0
    TextEncoding encoding() const { return encoding_; }
    // The pane's text in the document's own bytes; raises vorn::Error for a
    // character the document's encoding cannot hold.
    std::string documentBytes() const;
    QString marker() const;
    void setMarker(const QString& value);

    // Operations for the other windows.
    void AskToSave();
    void LoadDocument(const QString& path);
    void PointFileList();
    static std::optional<QString> SyntaxForFile(const QString& path);
    // Empties the pane, then loads the file's bytes into it as plain text;
    // both are changes of the pane (each runs its pass).
    void LoadPlainText(const QString& path);
    // Appends bytes at the end of the document as a line of its own, as an
    // edit of the pane; the caret ends behind them.
    void AppendLineAtEnd(const std::string& bytes);
    // The folder PointFileList chose last (with its trailing separator).
    QString fileListFolder() const { return fileListFolder_; }

    // Lets the main window's short-cuts work in another non-modal window,
    // except the commands that window has on the same keys.
    void shareShortcuts(QWidget* window, const QList<QAction*>& except = {});

    // Handlers.
    void FormShow();
    void FormClose();
    void Action1Execute();
    void Action2Execute();
    void FileOpen1Execute();
    void FileSaveAs1Execute();
    void Edit1Change();
    void synlistChange();
    void Edit1SelectionChange();
    void gotoline1Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void SearchFind1Execute();
    void FindDialog1Find();
    void EditCopy1Execute();
    void EditCut1Execute();
    void EditPaste1Execute();
    void EditUndo1Execute();
    void EditRedo1Execute();
    void Timer1Timer();
    void dxButton2Click();
    void Action9Execute();
    void mengraphicExecute();

    // One colouring pass (Edit1Change and synlistChange run it).
    enum class PassKind { Edit1Change, synlistChange };
    void RecolourPane(PassKind kind);
    // Writes the pane's text to target and lets the preview navigate to it.
    void WritePreviewPage(const QString& target);

    // Preview targets (Timer1Timer and dxButton2Click).
    QString automaticPreviewTarget() const;
    QString updatePreviewTarget() const;

    static QString startPagePath();

signals:
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createActions();
    void createMenus();
    void createBars();
    void writeCaretLine();
    void updateFindEnabled();
    void writeDocument(const QString& path);
    void showEncoding();
    QWidget* focusedEdit() const;
    static QString dialogStartFolder(const QString& project);

    QString currentFileName_ = kUntitled;
    QString fileListFolder_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool shown_ = false;
    // The colours of the last pass, for a pass over unchanged text and syntax.
    unsigned long passedVersion_ = ~0UL;
    std::string passedSyntax_;
    // The RTF of a pass; its room is kept, so a pass over a long document
    // does not grow a fresh buffer by doubling each time.
    std::string rtf_;
};

// The new-page template, as the pane holds it.
extern const char* const kNewPageTemplate[6];

} // namespace vorn
