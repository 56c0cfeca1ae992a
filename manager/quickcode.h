#pragma once
// The quick code windows: "Open List1/List2" with its list picker, the
// New/Edit window and its two pickers; and the list boxes' link to list files.
#include "manager/quickcode_list.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorn {

class FileListBox;

// A list box's entries and list files. Each entry keeps the bytes it was read
// with, so a list saved again is written as it was read; an entry shows as
// UTF-8 where its bytes are that, else as Windows-1252.
void setListEntries(QListWidget* list, const QuickCodeList& entries);
QuickCodeList listEntries(const QListWidget* list);
void appendListEntry(QListWidget* list, const std::string& bytes);
// Replaces the entries by the file's; on "Cannot open file %s" they stay.
void loadListFile(QListWidget* list, const QString& path);

class Tfrmmanager;
class Tfrmopenlist1list2;
class Tfrmexcodlist1;
class Tfrmoecodlist;
class Tfrmnewedit;

// "Open List1/List2": the two files the manager shows.
class Tfrmopenlists : public QDialog {
    Q_OBJECT
public:
    Tfrmopenlists();
    QLineEdit* Edit1 = nullptr;       // "List 1"
    QLineEdit* Edit2 = nullptr;       // "List 2"
    QPushButton* dxButton1 = nullptr;  // "Browse" for List 1
    QPushButton* dxButton2 = nullptr;  // "Browse" for List 2
    QPushButton* dxButton3 = nullptr;  // "Ok"

    void FormShow();
    void dxButton1Click();
    void dxButton2Click();
    void dxButton3Click();

    // The manager whose lists Ok loads, and the picker Browse opens.
    void connectPeers(Tfrmmanager* manager, Tfrmopenlist1list2* picker)
    {
        manager_ = manager;
        picker_ = picker;
    }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Tfrmmanager* manager_ = nullptr;
    Tfrmopenlist1list2* picker_ = nullptr;
};

// A modal picker of one file of the quick code folder.
class TQuickCodePicker : public QDialog {
    Q_OBJECT
public:
    TQuickCodePicker(const char* object, const QString& caption, const QString& mask);
    FileListBox* FileListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;        // the chosen file's path
    QPushButton* dxButton1 = nullptr;  // "Ok"
    QPushButton* dxButton2 = nullptr;  // "Cancel"

    void FormShow();
    void FileListBox1Change();
    virtual void dxButton1Click() = 0;
    void dxButton2Click();

protected:
    void showEvent(QShowEvent* e) override;
};

// The list picker of "Open List1/List2".
class Tfrmopenlist1list2 : public TQuickCodePicker {
    Q_OBJECT
public:
    Tfrmopenlist1list2();
    // "Open List1" or "Open List2"; also the caption.
    void setMode(const QString& mode);
    QString mode() const { return mode_; }
    void dxButton1Click() override;
    // The window whose field Ok fills.
    void connectPeers(Tfrmopenlists* lists) { lists_ = lists; }

private:
    QString mode_;
    Tfrmopenlists* lists_ = nullptr;
};

// "Open existing code list": the source list of the New/Edit window.
class Tfrmexcodlist1 : public TQuickCodePicker {
    Q_OBJECT
public:
    Tfrmexcodlist1();
    void dxButton1Click() override;
    void connectPeers(Tfrmnewedit* edit) { edit_ = edit; }

private:
    Tfrmnewedit* edit_ = nullptr;
};

// "Open User list": a user list to edit in the New/Edit window.
class Tfrmoecodlist : public TQuickCodePicker {
    Q_OBJECT
public:
    Tfrmoecodlist();
    void dxButton1Click() override;
    void connectPeers(Tfrmnewedit* edit) { edit_ = edit; }

private:
    Tfrmnewedit* edit_ = nullptr;
};

// "New/Edit Quick Code Window".
class Tfrmnewedit : public QDialog {
    Q_OBJECT
public:
    Tfrmnewedit();
    QListWidget* ListBox1 = nullptr;     // "Existing list"
    QLineEdit* Edit1 = nullptr;          // a line to add
    QListWidget* ListBox2 = nullptr;     // the list being built
    QLineEdit* LabeledEdit1 = nullptr;   // "Give your list a name!"
    QPushButton* dxButton1 = nullptr;    // ">>"
    QPushButton* dxButton2 = nullptr;    // "All >>"
    QPushButton* dxButton3 = nullptr;    // "Open"
    QPushButton* dxButton4 = nullptr;    // "Open/Edit"
    QPushButton* dxButton5 = nullptr;    // "New"
    QPushButton* dxButton6 = nullptr;    // "Save and Close"

    void dxButton3Click();
    void ListBox1DblClick();
    void dxButton2Click();
    void dxButton1Click();
    void ListBox2DblClick();
    void dxButton4Click();
    void dxButton5Click();
    void dxButton6Click();

    // The two pickers "Open" and "Open/Edit" bring up.
    void connectPeers(Tfrmexcodlist1* existing, Tfrmoecodlist* user)
    {
        existing_ = existing;
        user_ = user;
    }

private:
    Tfrmexcodlist1* existing_ = nullptr;
    Tfrmoecodlist* user_ = nullptr;
};

} // namespace vorn
