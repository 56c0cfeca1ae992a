#pragma once
// Tfrmprojects: creates, opens and deletes projects; a project's start page
// becomes the document.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vorn {

class TEditorHost;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;

class Tfrmprojects : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprojects(TEditorHost* host);

    QTabWidget* PageControl1 = nullptr;
    // "New Project".
    QLineEdit* projecttitle = nullptr;
    DriveComboBox* Drive1 = nullptr;
    DirectoryListBox* Dir1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* dxButton2 = nullptr;  // Create New Project
    // "Open Project".
    FileListBox* FileListBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* dxButton3 = nullptr;  // Open Project
    QPushButton* dxButton4 = nullptr;  // Delete project
    // Below the tabs.
    QPushButton* dxButton1 = nullptr;  // Close
    QPushButton* dxButton5 = nullptr;  // Quit Vorn Web Editor

    // The main window's "Projects" command: Close enabled, shown not modal.
    void showFromMenu();

    // The start page template that Create copies (the program's data/index.htm).
    QString startTemplate() const { return startTemplate_; }
    void setStartTemplate(const QString& path) { startTemplate_ = path; }

    void FormShow();
    void Drive1Change();
    void Dir1Change();
    void dxButton2Click();
    void FileListBox1Click();
    void dxButton3Click();
    void dxButton4Click();
    void dxButton5Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Steps shared by Create and Open once the project folder is known.
    void loadStartPage(const QString& folder);

    TEditorHost* host_;
    QString startTemplate_;
    QString openedName_;  // the project file whose folder Edit2 shows
};

} // namespace vorn
