/*
 * Collects the source pictures, output folder and page settings on tabs, with one thumbnail maker
 * held by value for the window's whole life. The widgets are plain pointers, and the slots react
 * to their changes.
 */
#pragma once
// TForm1: the gallery creator's wizard window.
#include "platform/file_widgets.h"
#include "gallery/thumbmaker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace pixo {

using vorn::DirectoryListBox;
using vorn::DriveComboBox;
using vorn::FileListBox;
using vorn::fromPath;
using vorn::toPath;


class TForm1 : public QWidget {
    Q_OBJECT
public:
    // QWidget needs a live application object, so main creates the Application before this form.
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Image1;
    QPushButton* dxButton1; // "Close"
    QTabWidget* PageControl1;

    // "Welcome"
    QLabel *Label2, *Label3, *Label4, *Label5;
    // "Step 1"
    QGroupBox* GroupBox3;
    DriveComboBox* Drive1;
    DirectoryListBox* Dir1;
    FileListBox* files1;
    QLabel* Imagepreview1;
    QLineEdit *thprefix1, *zoomverdi1;
    // "Step 2"
    QGroupBox* GroupBox5;
    DriveComboBox* DriveComboBox1;
    DirectoryListBox* DirectoryListBox1;
    QLineEdit* output1;
    // "Step 3"
    QGroupBox* GroupBox6;
    QCheckBox* Check1;
    QLineEdit *titel1, *col1, *col2, *col3, *col4, *col5;
    QGroupBox* GroupBox8;
    DriveComboBox* DriveComboBox2;
    DirectoryListBox* DirectoryListBox2;
    FileListBox* FileListBox1;
    QLineEdit* templatehtm1;
    QLineEdit *picsprrows, *Rows1, *mainname1;
    // "Build"
    QLabel* messagelbl1;
    QProgressBar* Gauge1;
    QPushButton* dxButton2; // "Build!"

    // MakeThumbs copies the settings when it starts, so a change midway counts only for the next
    // run. Being a member, it is destroyed before the QWidget base, which joins any worker threads
    // first.
    TThumbMaker thumb1;
    QTimer* Timer1;

public slots:
    void Drive1Change();
    void Dir1Change();
    void files1Click();
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void Check1Click();
    void DriveComboBox2Change();
    void DirectoryListBox2Change();
    void FileListBox1Click();
    void dxButton2Click();
    void Timer1Timer();
    void dxButton1Click();

public:
    // Takes what OnThumbCreated passes: Count starts at 1, so the third of 12 pictures gives 3 and
    // 12. The file already has its final name; Image is built on bytes dropped before the next
    // picture.
    void thumb1ThumbCreated(const std::string& FileName, int Count, int Total, const TJPEGImage& Image);

private:
    QLineEdit* labelledEdit(QWidget* parent, const QString& label, const QString& text, int x, int y, int w);
    void showPreview(const QString& path);
    QList<QLabel*> fieldLabels_; // labels of titel1 and col1 to col5, hidden with them
    bool sourceRead_ = false;    // Dir1Change has read a folder
};

} // namespace pixo
