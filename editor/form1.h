#pragma once
// TForm1: the editor's main window. Its members are defined by role:
//   form1.cpp        controls, actions, menus, bars and the document commands
//   editcommands.cpp line display, Goto, word wrap, the Edit and Search commands
//   colouring.cpp    the colouring pass and its entry points
//   previewing.cpp   the preview delay, the preview pages, working offline
//   startup.cpp      showing and closing the main window
//   project.cpp      the project folder and where the file list points
//   tools.cpp        starting the outside programs
//   imagelist.cpp    the icons the editor's windows share
// The document itself is TDocument (document.h).
#include "editor/colouring.h"
#include "editor/document.h"
#include "editor/projectmodel.h"
#include "host/editorhost.h"

#include <QMainWindow>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QToolBar;

namespace vorn {

class TEditPane;
class TFindDialog;
class TReplaceDialog;
class TForm2;
class TForm3;
class TForm4;
class TRecovery;
class TPaneWriter;
class Tfrmhelp1;
class Tfrmnotsaved;

// What the main window asks of the windows the program builds around it
// (projects, code generator, manager panel) and of the session they share.
class TEditorShell {
public:
    virtual ~TEditorShell() = default;
    // Start-up: the last session's places and options from the settings file,
    // or on a first run the projects window, then the preview and the manager.
    virtual void restoreSession() = 0;
    // Shutdown: the places and options for the next run.
    virtual void saveSession() = 0;
    virtual void showProjects() = 0;       // File, Projects
    virtual void showCodeGenerator() = 0;  // F10
    virtual void showManager() = 0;        // F11
    // The manager's file list shows folder.
    virtual void pointFileList(const QString& folder) = 0;
};

// The editor's own windows the main window works with, and the shell.
struct TMainWindowPeers {
    TForm2* about = nullptr;
    TForm3* splash = nullptr;
    TForm4* preview = nullptr;
    Tfrmnotsaved* notSaved = nullptr;
    Tfrmhelp1* help = nullptr;
    TEditorShell* shell = nullptr;
};

// The application title (general error box, task bar).
inline const QString kApplicationTitle = QStringLiteral("Vorn Web Editor Pro");

class TForm1 : public QMainWindow, public TEditorHost {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    // Wires the main window to the windows around it (the program does this
    // once, when every window is built).
    void connectPeers(const TMainWindowPeers& peers);

    // The shared image list of the editor's windows, by name.
    static QIcon ImageList1(const QString& name);

    // The document, and the names the other windows use for it.
    TDocument* document() const { return document_; }
    // The open project.
    TProject* project() const { return project_; }
    // The journal of the document's unsaved work (editor/recovery.cpp).
    TRecovery* recovery() const { return recovery_; }
    QString CurrentFileName() const { return document_->fileName(); }
    void setCurrentFileName(const QString& name) { document_->setFileName(name); }  // status panel 0 shows it
    std::string documentBytes() const { return document_->bytes(); }
    QString marker() const { return document_->marker(); }
    void setMarker(const QString& value) { document_->setMarker(value); }

    // The host interface of the other windows.
    // Offers to save a modified document; says whether the caller may replace
    // it: false only when "Yes" was answered and the document was not saved
    // (Save As cancelled, a failed write).
    bool AskToSave() override;
    void LoadDocument(const QString& path) override;
    void PointFileList() override;
    std::optional<QString> SyntaxForFile(const QString& path) const override { return SyntaxOfFile(path); }
    static std::optional<QString> SyntaxOfFile(const QString& path);
    QString syntaxName() const override;
    // Through the system clipboard (editor/snippets.cpp).
    void InsertAtCaret(const QString& text) override;
    // Empties the pane, then loads the file into it as a document is loaded,
    // each a change of the pane (editor/snippets.cpp).
    void LoadPaneText(const QString& path) override;
    // As an edit of the pane; the caret ends behind the bytes
    // (editor/documentops.cpp).
    void AppendLineAtEnd(const std::string& bytes) override;
    QString fileName() const override { return CurrentFileName(); }
    void setFileName(const QString& name) override { setCurrentFileName(name); }
    QString projectFolder() const override { return project_->folder(); }
    void setProject(const QString& folder, const QString& caption) override;
    void stopPreviewDelay() override;
    // File, Exit: closes the main window, or ends the program through shutdown
    // while start-up has not shown it yet.
    void quit() override;

    // The folder PointFileList chose last (with its trailing separator).
    QString fileListFolder() const { return fileListFolder_; }
    // The three boxes of the menu row, as the settings file keeps them.
    bool automaticPreview() const;
    void setAutomaticPreview(bool on);
    bool wordWrap() const;
    // Also wraps the pane, or stops wrapping it.
    void setWordWrap(bool on);
    // Typing "</" in HTML and XML completes the end tag of the element open there.
    bool closeTags() const;
    void setCloseTags(bool on);
    bool workingOffline() const;
    // Sets "Working offline" and the preview's switch together.
    void setWorkingOffline(bool offline);

    // Every command of the main window.
    QList<QAction*> commands() const;
    // Lets the main window's short-cuts work in another non-modal window,
    // except those on keys the window has commands of its own for.
    void shareShortcuts(QWidget* window);

    // Runs FormShow, then shows the window and opens file (if any) as Open does.
    void startUp(const QString& file = {});
    // The user quit during start-up; start-up stops where it is.
    bool quitting() const { return quitting_; }

    // Handlers.
    void FormShow();
    // Shutdown; false when the save prompt stopped it and the editor stays.
    bool FormClose();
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
    void SearchReplace1Execute();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace();
    void ReplaceDialog1ReplaceAll();
    void EditCopy1Execute();
    void EditCut1Execute();
    void EditPaste1Execute();
    void EditUndo1Execute();
    void EditRedo1Execute();
    void Timer1Timer();
    void dxButton2Click();
    void Action9Execute();
    void mengraphicExecute();
    // Starts the program file at path, in its own process.
    void FileRun1Execute(const QString& program);

    // One colouring pass (Edit1Change and synlistChange run it).
    enum class PassKind { Edit1Change, synlistChange };
    void RecolourPane(PassKind kind);
    // Writes the pane's text to target and lets the preview navigate to it;
    // a long text is written in the background (TPaneWriter).
    void WritePreviewPage(const QString& target);

    // Preview targets (Timer1Timer and dxButton2Click).
    QString automaticPreviewTarget() const;
    QString updatePreviewTarget() const;


signals:
    void closed();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The journal takes the pane's text and syntax and puts them back.
    friend class TRecovery;

    // Controls. Nothing outside the window reaches them; tests and tools find
    // them by their object names, as accessibility tools do.
    TEditPane* Edit1 = nullptr;
    QComboBox* synlist = nullptr;
    QLineEdit* lineedit = nullptr;
    QPushButton* gotoline1 = nullptr;
    QPushButton* dxButton2 = nullptr;
    QCheckBox* Check1 = nullptr;     // "Automatic Preview"
    QCheckBox* CheckBox1 = nullptr;  // "Working offline"
    QCheckBox* CheckBox2 = nullptr;  // "Word Wrap"
    QCheckBox* CheckBox3 = nullptr;  // "Close Tags"
    QTimer* Timer1 = nullptr;
    QTimer* ColourTimer = nullptr;  // colours the rest of a long text while the editor is idle
    QLabel* lblsaved = nullptr;  // shows the document's modified marker
    QLabel* prodir1 = nullptr;   // shows the project folder
    QLineEdit* graphicdir = nullptr;
    QLineEdit* pixopath1 = nullptr;
    QLabel* StatusPanel0 = nullptr;  // shows the document's file name
    QLabel* StatusPanel1 = nullptr;  // the line display
    QLabel* StatusEncoding = nullptr;
    QLabel* StatusHint = nullptr;    // the long hint of the command under the mouse
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // The menu bar. It is not the window's menu widget (that is the row
    // holding it and the boxes), so QMainWindow::menuBar() must not be used:
    // it would replace the row with a new, empty menu bar.
    QMenuBar* MainMenu1 = nullptr;
    TFindDialog* FindDialog1 = nullptr;
    TReplaceDialog* ReplaceDialog1 = nullptr;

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
    QAction* SearchReplace1 = nullptr;
    QAction* Action9 = nullptr;      // gallery creator
    QAction* mengraphic = nullptr;   // graphic browser
    QAction* Action3 = nullptr;      // Help
    QAction* Action4 = nullptr;      // About
    QAction* Action6 = nullptr;      // Code Generator - F10
    QAction* Action5 = nullptr;      // Show Preview Window - F1
    QAction* Action8 = nullptr;      // Show Vorn Manager - F11

    // FormShow, then the recovery journal, whatever step of start-up failed.
    void runStartUp();
    // Runs shutdown; when it went through, says so with closed().
    bool shutDown();
    void createActions();
    // Find Next, or Replace then Find Next, of the replace dialog.
    void replaceStep(bool replacing);
    // Points Find and Replace at the focused edit control; returns its
    // selection when that is a piece of one line, to search for.
    QString takeFindTarget();
    void showSearchDialog(QDialog* dialog, QLineEdit* findWhat);
    void createMenus();
    void createBars();
    void writeCaretLine();
    void updateFindEnabled();
    // The syntax box: a name typed into it, a pick from its list (or its own
    // match of the typed text when editing ends).
    void synlistTyped();
    void synlistPicked(const QString& text);
    // Gives the pane the focus, unless the user is typing a syntax name.
    void focusPane();
    // One step of colouring the rest of a long text (ColourTimer).
    void colourRest();
    void showEncoding();
    // What follows every save: the document takes the file's name, is no
    // longer modified and has no journal, and the file list follows it.
    void documentSaved(const QString& path);
    QWidget* focusedEdit() const;
    QString dialogStartFolder() const;

    TMainWindowPeers peers_;
    TDocument* document_ = nullptr;
    TProject* project_ = nullptr;
    TRecovery* recovery_ = nullptr;
    TPaneWriter* pageWriter_ = nullptr;  // a long document's preview page
    QString pageTarget_;
    bool pageByButton_ = false;  // the page under way was asked for by "Update preview"
    TPaneColourer colourer_;
    QString fileListFolder_;
    bool shown_ = false;
    bool quitting_ = false;
    bool recovered_ = false;  // start-up took a recovery journal
    bool typingSyntax_ = false;
    QPointer<QWidget> findTarget_;                // the edit control Find and Replace search
    bool hintSaysReplaced_ = false;               // until the pane's text next changes
    QMetaObject::Connection focusedTextChanged_;  // the focused field's text, for Find
    // What had the focus before the keyboard took it to the menu bar: the
    // control the menus' commands are for.
    QPointer<QWidget> focusBeforeMenuBar_;
    QString passedSyntax_;  // the syntax name of the last pass
};

} // namespace vorn
