// Showing and closing the main window: the start of the editor's session and
// its end.
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/windows.h"
#include "platform/application.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace vorn {

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        guarded([this] { FormShow(); });
    }
}

void TForm1::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
    emit closed();
}

void TForm1::FormShow()
{
    setCurrentFileName(kUntitled);
    stopPreviewDelay();
    windows().Form4->navigateStartPage();
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    setMarker(QString());
}

void TForm1::FormClose()
{
    AskToSave();
}

} // namespace vorn
