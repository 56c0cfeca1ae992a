#pragma once
// Message boxes and file dialogs are asked through this one interface, so that
// tests can answer them and VORN_UNATTENDED=1 runs need no one at the screen.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace vorn {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box; returns the button pressed (defaultButton when unattended).
    virtual QMessageBox::StandardButton message(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::Ok) = 0;

    // File dialogs; an empty result means cancelled. filter uses Qt's form
    // ("HTML files (*.htm *.html);;All files (*)").
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString folderName(QWidget* parent, const QString& caption, const QString& dir) = 0;

    // The active instance: the real dialogs, the unattended ones when
    // VORN_UNATTENDED=1, or whatever a test installed.
    static Dialogs& instance();
    // Installs d (not owned) as the active instance; nullptr restores the default.
    static void setInstance(Dialogs* d);
};

// Shorthands on the active instance.
void showMessage(QWidget* parent, const QString& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton);

// Turns a Windows filter list ("HTML files|*.htm;*.html|All files|*.*") into Qt's form.
QString toQtFilter(const QString& windowsFilter);

// True when VORN_UNATTENDED=1.
bool unattended();

} // namespace vorn
