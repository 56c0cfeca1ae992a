#pragma once
// Windows of the manager and quick code parts. Each exists for the whole run
// with its caption; their contents come with those parts. The projects
// windows and the code generator live in their own folders.
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"

#include <QDialog>
#include <QMainWindow>
#include <QString>
#include <QWidget>

namespace vorn {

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
