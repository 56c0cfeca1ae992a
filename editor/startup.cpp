// Showing and closing the main window: the start of the editor's session and
// its end.
#include "editor/form1.h"
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/settings.h"
#include "editor/smallwindows.h"
#include "editor/windows.h"
#include "manager/manager.h"
#include "marker/marker.h"
#include "platform/application.h"
#include "platform/files.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace vorn {

namespace {

// Enables the command and fills the field when the marker file exists.
void readToolMarker(std::string_view marker, QAction* command, QLineEdit* field)
{
    if (auto folder = readMarker(markerPath(marker))) {
        command->setEnabled(true);
        field->setText(QFile::decodeName(QByteArray::fromStdString(*folder)));
    }
}

} // namespace

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The program runs FormShow before it shows the window (startUp); this
    // covers a window shown without it.
    if (!shown_)
        guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // An error here is reported and the program still ends: a window that
    // stayed hidden would leave a process nobody can reach.
    guarded([this] { FormClose(); });
    e->accept();
    emit closed();
}

void TForm1::startUp(const QString& file)
{
    if (!shown_)
        guarded([this] { FormShow(); });
    show();
    if (!file.isEmpty())
        guarded([&] {
            // Recovered work is not replaced unasked.
            if (recovered_)
                AskToSave();
            LoadDocument(file);
        });
}

void TForm1::FormShow()
{
    shown_ = true;
    EditorWindows& w = windows();
    w.Form3->showModal();
    // Before the projects window, so that a project opened there keeps its
    // start page as the document's file.
    setCurrentFileName(kUntitled);
    const std::string settings = settingsFile();
    if (fileExists(settings)) {
        applySettings(w, settings);
    } else {
        w.frmprojects->exec();
        w.Form4->show();
        w.frmmanager->show();
    }
    readToolMarker(kGraphicMarker, mengraphic, graphicdir);
    readToolMarker(kThumbMarker, Action9, pixopath1);
    stopPreviewDelay();
    w.Form4->navigateStartPage();
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    setMarker(QString());
    // Last, so that nothing above replaces the recovered document.
    recovered_ = recovery_->start();
}

void TForm1::FormClose()
{
    AskToSave();
    recovery_->clear();
    writeSettings(windows(), settingsFile());
}

} // namespace vorn
