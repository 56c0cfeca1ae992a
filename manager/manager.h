#pragma once
// The manager panel: the file list of the document's folder, the two quick
// code lists, the insert buttons and the start-up options.
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace vorn {

class FileListBox;
class TEditorHost;
class Tfrmnewedit;
class Tfrmopenlists;

// The quick code folder, with its trailing '/'.
QString quickCodeFolder();
// Where the user's own lists are written and also listed from: the quick code
// folder, or a folder of the user's when the program folder is the system's.
QString userQuickCodeFolder();

class Tfrmmanager : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmmanager(TEditorHost* host);
    // The two windows "Open" and "New/Edit" bring up.
    void connectPeers(Tfrmopenlists* lists, Tfrmnewedit* edit)
    {
        lists_ = lists;
        edit_ = edit;
    }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "File Manager"
    QWidget* TabSheet2 = nullptr;  // "Quick Code"
    QWidget* TabSheet3 = nullptr;  // "Insert/Options"
    QPushButton* dxButton1 = nullptr;  // "Close"

    FileListBox* FileListBox1 = nullptr;
    QPushButton* dxButton4 = nullptr;  // "Refresh List"

    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QPushButton* dxButton2 = nullptr;  // "Open"
    QPushButton* dxButton3 = nullptr;  // "New/Edit"

    QToolButton* ToolButton[6] = {};  // ToolButton1 to ToolButton6
    QPushButton* Button[10] = {};     // Button1 to Button10
    QPushButton* Button11 = nullptr;  // "Frames"
    QCheckBox* showprcheck = nullptr;
    QCheckBox* showmanagercheck = nullptr;
    QCheckBox* showpreviewcheck = nullptr;

    // Carries snippet text to the clipboard; kept outside the visible area.
    QLineEdit* Edit1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The texts the insert buttons insert: the six tool buttons, then Button1 to Button10.
    static const char* const kToolTexts[6];
    static const char* const kButtonTexts[10];

    // Shows the folder's matching files; the folder the list shows already
    // is not read again.
    void pointFileList(const QString& folder);
    QString fileListFolder() const;
    QString refreshFolder() const { return refreshFolder_; }

    void FormShow();
    void FileListBox1DblClick();
    void dxButton4Click();
    void Timer1Timer();
    void ToolButtonClick(int i);  // ToolButton1Click to ToolButton6Click
    void ButtonClick(int i);      // Button1Click to Button10Click
    void Button11Click();
    void ListBox1DblClick();
    void ListBox2DblClick();
    void dxButton2Click();
    void dxButton3Click();
    void dxButton1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* createFileManager();
    QWidget* createQuickCode();
    QWidget* createInsertOptions();

    // Inserts text at the document's caret; the scratch field carries it too.
    void insertSnippet(const QString& text);

    TEditorHost* host_;
    Tfrmopenlists* lists_ = nullptr;
    Tfrmnewedit* edit_ = nullptr;
    QString refreshFolder_;
};

} // namespace vorn
