#pragma once
// The projects, code generator, manager and quick code windows. Each exists
// for the whole run with its name and caption and holds no controls; the
// manager records the folder its file list is pointed at.
#include <QDialog>
#include <QMainWindow>
#include <QString>
#include <QWidget>

namespace vorn {

// Code generator (modeless).
class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5();
};

// Insert image (modal picker).
class TImageInsert : public QDialog {
    Q_OBJECT
public:
    TImageInsert();
};

// Projects.
class Tfrmprojects : public QDialog {
    Q_OBJECT
public:
    Tfrmprojects();
    // The main window's "Projects" command: shown not modal.
    void showFromMenu();
};

// Choose site (modal picker).
class TForm8 : public QDialog {
    Q_OBJECT
public:
    TForm8();
};

// The manager panel (modeless tool window).
class Tfrmmanager : public QWidget {
    Q_OBJECT
public:
    Tfrmmanager();
    // The folder the file list shows (with its trailing separator).
    void pointFileList(const QString& folder);
    QString fileListFolder() const { return folder_; }

private:
    QString folder_;
};

class Tfrmnewedit : public QDialog {
    Q_OBJECT
public:
    Tfrmnewedit();
};

class Tfrmexcodlist1 : public QDialog {
    Q_OBJECT
public:
    Tfrmexcodlist1();
};

class Tfrmoecodlist : public QDialog {
    Q_OBJECT
public:
    Tfrmoecodlist();
};

class Tfrmopenlists : public QDialog {
    Q_OBJECT
public:
    Tfrmopenlists();
};

class Tfrmopenlist1list2 : public QDialog {
    Q_OBJECT
public:
    Tfrmopenlist1list2();
};

} // namespace vorn
