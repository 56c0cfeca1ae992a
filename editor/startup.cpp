// Showing and closing the main window: the start of the editor's session and
// its end.
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "marker/marker.h"
#include "platform/application.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace vorn {

namespace {

// Enables the command and fills the field when the marker file exists.
void readToolMarker(std::string_view marker, QAction* command, QLineEdit* field)
{
    if (auto folder = readMarker(findMarker(marker))) {
        command->setEnabled(true);
        field->setText(fromPath(*folder));  // every byte kept, as the program's path needs it
    }
}

} // namespace

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The program runs FormShow before it shows the window (startUp); this
    // covers a window shown without it.
    if (!shown_)
        runStartUp();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (shutDown())
        e->accept();
    else
        e->ignore();
}

bool TForm1::shutDown()
{
    // An error here is reported and the program still ends: a window that
    // stayed hidden would leave a process nobody can reach. Only the save
    // prompt keeps the editor running.
    bool end = true;
    guarded([&] { end = FormClose(); });
    if (end)
        emit closed();
    return end;
}

void TForm1::quit()
{
    // A window that was never shown gets no close event from close().
    if (isVisible()) {
        close();
        return;
    }
    if (shutDown())
        quitting_ = true;
}

void TForm1::runStartUp()
{
    guarded([this] { FormShow(); });
    if (quitting_)
        return;
    // Last, so that nothing above replaces the recovered document; and after
    // a failed step too, or nothing would be journalled all session.
    guarded([this] { recovered_ = recovery_->start(); });
}

void TForm1::startUp(const QString& file)
{
    if (!shown_)
        runStartUp();
    if (quitting_)
        return;
    show();
    if (!file.isEmpty())
        guarded([&] {
            // Recovered work is not replaced unasked.
            if (recovered_ && !AskToSave())
                return;
            LoadDocument(file);
        });
}

void TForm1::FormShow()
{
    shown_ = true;
    if (programFolderIsSystems(programFolder()))
        makeSharedFolders();
    peers_.splash->showModal();
    // Before the projects window, so that a project opened there keeps its
    // start page as the document's file.
    setCurrentFileName(kUntitled);
    // The design template is nobody's work: quitting from the projects window
    // does not offer to save it.
    setMarker(QString());
    if (peers_.shell) {
        peers_.shell->restoreSession();
        if (quitting_)
            return;
    }
    readToolMarker(kGraphicMarker, mengraphic, graphicdir);
    readToolMarker(kThumbMarker, Action9, pixopath1);
    stopPreviewDelay();
    peers_.preview->navigateStartPage();
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    setMarker(QString());
}

bool TForm1::FormClose()
{
    if (!AskToSave())
        return false;
    recovery_->clear();
    if (peers_.shell)
        peers_.shell->saveSession();
    return true;
}

} // namespace vorn
