// The main window's side of the manager panel's inserts and templates.
#include "editor/form1.h"

#include "editor/document.h"
#include "editor/pane.h"
#include "editor/recovery.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vorn {

void TForm1::InsertAtCaret(const QString& text)
{
    // Through the real clipboard, which then holds the text: the user may
    // paste it again.
    QGuiApplication::clipboard()->setText(text);
    Edit1->paste();
    Edit1->runPendingChange();
    // The keyboard focus, as a person clicking into the pane would give it.
    activateWindow();
    Edit1->setFocus();
}

void TForm1::LoadPaneText(const QString& path)
{
    Edit1->setBytes({});
    Edit1->runPendingChange();
    document_->load(path);
    Edit1->runPendingChange();
    // Project start pages and the frames template replace the document.
    recovery_->clear();
}

} // namespace vorn
