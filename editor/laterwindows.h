#pragma once
// The projects, insert image, choose site and code generator windows. Each
// exists for the whole run with its name and caption and holds no controls.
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

} // namespace vorn
