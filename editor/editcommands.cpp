// The pane's line display and Goto, word wrap, and the Edit and Search
// commands, which act on the focused edit control.
#include "editor/finddialog.h"
#include "editor/form1.h"
#include "editor/pane.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace vorn {

namespace {

QString applicationTitle()
{
    if (auto* app = Application::instance())
        return app->title();
    return kApplicationTitle;
}

} // namespace

void TForm1::writeCaretLine()
{
    lineedit->setText(QString::number(Edit1->lineOf(Edit1->selectionEndPos())));
}

void TForm1::Edit1SelectionChange()
{
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    Edit1->scrollToCaret();
    focusPane();
}

void TForm1::gotoline1Click()
{
    const int n = strToInt(lineedit->text().toStdString());
    long pos = Edit1->lineStart(n);
    if (pos < 0)  // no such line: the start or the end of the text
        pos = n < 0 ? 0 : Edit1->length();
    Edit1->collapseSelectionAt(pos);
    Edit1->scrollToCaret();
    Edit1->setFocus();
}

void TForm1::CheckBox2Click()
{
    Edit1->setWrapMode(CheckBox2->isChecked() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    stopPreviewDelay();
}

QWidget* TForm1::focusedEdit() const
{
    // With the editor inactive, the control that had the focus last.
    QWidget* w = QApplication::focusWidget();
    if (!w)
        w = focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QsciScintilla*>(w))
        return w;
    return nullptr;
}

void TForm1::updateFindEnabled()
{
    // Enabled while the focused control is an edit holding text; with no
    // focus in the editor at all, the pane counts.
    QWidget* w = focusedEdit();
    bool enabled;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        enabled = !line->text().isEmpty();
    else if (w)
        enabled = Edit1->length() > 0;
    else
        enabled = QApplication::focusWidget() == nullptr && Edit1->length() > 0;
    SearchFind1->setEnabled(enabled);
}

void TForm1::SearchFind1Execute()
{
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TForm1::FindDialog1Find()
{
    const QByteArray what = FindDialog1->findText().toUtf8();
    if (!Edit1->findText(std::string_view(what.constData(), static_cast<std::size_t>(what.size())),
                         FindDialog1->matchCase(), FindDialog1->wholeWord(), FindDialog1->down()))
        Dialogs::instance().message(FindDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("Text not found: \"%1\"").arg(FindDialog1->findText()));
}

void TForm1::EditCopy1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->copy();
    else if (w)
        Edit1->copy();
}

void TForm1::EditCut1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->cut();
    } else if (w) {
        Edit1->cut();
        Edit1->runPendingChange();
    }
}

void TForm1::EditPaste1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->paste();
    } else if (w) {
        Edit1->paste();
        Edit1->runPendingChange();
    }
}

void TForm1::EditUndo1Execute()
{
    Edit1->undo();
    Edit1->runPendingChange();
}

void TForm1::EditRedo1Execute()
{
    Edit1->redo();
    Edit1->runPendingChange();
}

} // namespace vorn
