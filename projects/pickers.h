#pragma once
// The two modal pickers that hand the code generator a reference relative to
// the project folder: TImageInsert (a picture, copied into "images") and
// TForm8 (a page or file of the site).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn {

class TEditorHost;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;

class TImageInsert : public QDialog {
    Q_OBJECT
public:
    explicit TImageInsert(TEditorHost* host);

    DriveComboBox* Drive1 = nullptr;
    DirectoryListBox* Dir1 = nullptr;
    FileListBox* File1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // the picture
    QLineEdit* Edit2 = nullptr;  // where it is copied to
    QLineEdit* Edit3 = nullptr;  // the reference
    QPushButton* dxButton1 = nullptr;  // Ok
    QPushButton* dxButton2 = nullptr;  // Close

    void FormShow();
    void Drive1Change();
    void Dir1Change();
    void File1Change();
    void dxButton1Click();

signals:
    // Ok: the reference to the picture.
    void picked(const QString& reference);

protected:
    void showEvent(QShowEvent* e) override;

private:
    TEditorHost* host_;
};

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(TEditorHost* host);

    QPushButton* Button1 = nullptr;  // Site
    QPushButton* Button2 = nullptr;  // Files
    QLabel* Label1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // the file
    QLineEdit* Edit2 = nullptr;  // the reference
    QPushButton* dxButton2 = nullptr;  // Ok
    QPushButton* dxButton1 = nullptr;  // Close

    bool filesMode() const { return filesMode_; }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void FileListBox1Change();
    void dxButton2Click();

signals:
    // Ok: the reference to the page or file.
    void picked(const QString& reference);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showFolder(bool files);
    TEditorHost* host_;
    bool filesMode_ = false;
};

// Shows the "Warning" box and disables ok when no project is open; says
// whether one is.
bool requireProject(const TEditorHost& host, QWidget* window, QPushButton* ok);

} // namespace vorn
