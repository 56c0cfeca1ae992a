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
#include <QMenuBar>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <string>

namespace vorn {

namespace {

// Falls back to the constant title when there is no Application instance, so a message box has a
// title either way.
QString applicationTitle()
{
    if (auto* app = Application::instance())
        return app->title();
    return kApplicationTitle;
}

} // namespace

// The line field is both this display and the input of gotoline1Click(), so a number typed there
// is overwritten as soon as the selection moves or a pass runs.
void TForm1::writeCaretLine()
{
    lineedit->setText(QString::number(Edit1->lineOf(Edit1->selectionEndPos())));
}

void TForm1::Edit1SelectionChange()
{
    // Has to come before the status text, which takes its line number from the field written here.
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    Edit1->scrollToCaret();
    focusPane();
}

void TForm1::gotoline1Click()
{
    // Read before the caret moves, since a selection change rewrites this field.
    const int n = strToInt(lineedit->text().toStdString());
    long pos = Edit1->lineStart(n);
    if (pos < 0)  // no such line: the start or the end of the text
        pos = n < 0 ? 0 : Edit1->length();
    // Both ways lead here with a position inside the text. In a text of 10 lines, 50 has no line
    // start and becomes the text's length, while -5 becomes 0.
    Edit1->collapseSelectionAt(pos);
    Edit1->scrollToCaret();
    Edit1->setFocus();
}

bool TForm1::closeTags() const
{
    return CheckBox3->isChecked();
}

void TForm1::setCloseTags(bool on)
{
    CheckBox3->setChecked(on);
}

bool TForm1::wordWrap() const
{
    return CheckBox2->isChecked();
}

// The check box holds the setting, and CheckBox2Click() carries it over to the pane. It is called
// directly because setChecked() emits no clicked(), and signals nothing at all when the box
// already has that state.
void TForm1::setWordWrap(bool on)
{
    CheckBox2->setChecked(on);
    CheckBox2Click();
}

void TForm1::CheckBox2Click()
{
    Edit1->setWrapMode(CheckBox2->isChecked() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    stopPreviewDelay();
}

// Finds the control the Edit and Search commands act on, or null when it is not an edit. Callers
// test for a QLineEdit first and take any other non-null result to be Edit1.
QWidget* TForm1::focusedEdit() const
{
    // With the editor inactive, the control that had the focus last.
    QWidget* w = QApplication::focusWidget();
    // Opening a menu from the keyboard can move the focus to the menu bar; the command is still
    // meant for the control that had it before.
    if (qobject_cast<QMenuBar*>(w))
        w = focusBeforeMenuBar_;
    if (!w)
        w = focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QsciScintilla*>(w))
        return w;
    return nullptr;
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Searches a one-line field as the pane is searched: onward from its
// selection, a hit becoming the selection.
bool findInField(QLineEdit* field, const QString& what, bool matchCase, bool wholeWord, bool down)
{
    // An empty string would match at every position and give a hit of no length.
    if (what.isEmpty())
        return false;
    const QString text = field->text();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Without a selection both ends are the cursor, so the search starts there in either
    // direction.
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int end = field->hasSelectedText() ? field->selectionEnd() : start;
    // The tests for the text's two ends come first and keep the indexes in range. For "cat" in
    // "concat cat" the hit at 3 is refused because of the "n" before it, and the one at 7 is taken
    // because it ends with the text.
    auto wholeAt = [&](qsizetype at) {
        return (at == 0 || !isWordChar(text[at - 1])) &&
               (at + what.size() == text.size() || !isWordChar(text[at + what.size()]));
    };
    // Stays -1 when nothing is found, as neither direction wraps around. Going up, the first place
    // tried is the selection's start less the length sought: from 5 with 3 characters that is 2.
    // It is checked for being negative before lastIndexOf(), which would count a negative position
    // from the end.
    qsizetype at = -1;
    if (down) {
        // Starting at the selection's end steps past the last hit when the search is repeated. A
        // hit refused as part of a word moves the start on by one character, otherwise the same
        // hit would come back forever.
        for (qsizetype from = end; (from = text.indexOf(what, from, cs)) >= 0; ++from)
            if (!wholeWord || wholeAt(from)) {
                at = from;
                break;
            }
    } else {
        // A hit ends at or before the selection's start.
        for (qsizetype from = start - what.size(); from >= 0 && (from = text.lastIndexOf(what, from, cs)) >= 0;
             --from)
            if (!wholeWord || wholeAt(from)) {
                at = from;
                break;
            }
    }
    if (at < 0)
        return false;
    field->setSelection(static_cast<int>(at), static_cast<int>(what.size()));
    return true;
}

} // namespace

void TForm1::updateFindEnabled()
{
    // Enabled while the focused control is an edit holding text; with no
    // focus in the editor at all, the pane counts. The pane's changes run a
    // pass, which comes here; a field's are watched while it has the focus.
    QWidget* w = focusedEdit();
    // The last field's connection goes first. Without this, each visit would add another one, and
    // fields that lost the focus would still call here.
    disconnect(focusedTextChanged_);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        focusedTextChanged_ = connect(line, &QLineEdit::textChanged, this, &TForm1::updateFindEnabled);
    // Three cases: a field counts by its own text, the pane by its length, and with neither the
    // pane counts only if no widget has the focus. A focused button therefore disables both
    // commands.
    bool enabled;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        enabled = !line->text().isEmpty();
    else if (w)
        enabled = Edit1->length() > 0;
    else
        enabled = QApplication::focusWidget() == nullptr && Edit1->length() > 0;
    SearchFind1->setEnabled(enabled);
    SearchReplace1->setEnabled(enabled);
}

void TForm1::showSearchDialog(QDialog* dialog, QLineEdit* findWhat)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // What is typed next is a new search, not more of the last one.
    findWhat->setFocus();
    findWhat->selectAll();
}

// Sets findTarget_ for the searches to come and returns the selection as a suggested search text.
// An empty result can mean no new target, no selection or an unsuitable one, so callers then leave
// the dialog's text as it is.
QString TForm1::takeFindTarget()
{
    // The dialog takes the focus: remember the control it is to search. The
    // dialog's own field is never the one searched.
    QWidget* w = focusedEdit();
    if (!w || w->window() == FindDialog1 || w->window() == ReplaceDialog1)
        return {};
    // Set before the selection is judged: a selection too long to suggest still makes its control
    // the target.
    findTarget_ = w;
    constexpr long kLongest = 1000;  // bytes; more is no word or phrase to look for
    QString selected;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        selected = line->selectedText();
    else if (Edit1->selectionEndPos() - Edit1->selectionStartPos() <= kLongest)
        selected = Edit1->selectedText();
    // The pane's selection was measured before being fetched, so a huge one is never copied; a
    // field's is measured here. A line break rules out either.
    if (selected.size() > kLongest || selected.contains(QLatin1Char('\r')) || selected.contains(QLatin1Char('\n')))
        return {};
    return selected;
}

// The target has to be taken before the dialog is shown, because showing it moves the focus that
// focusedEdit() looks at.
void TForm1::SearchFind1Execute()
{
    if (const QString selected = takeFindTarget(); !selected.isEmpty())
        FindDialog1->setFindText(selected);
    showSearchDialog(FindDialog1, FindDialog1->FindWhat);
}

void TForm1::FindDialog1Find()
{
    bool found;
    // Any target that is not a one-line field, including none at all, means the pane.
    if (auto* field = qobject_cast<QLineEdit*>(findTarget_.data())) {
        found = findInField(field, FindDialog1->findText(), FindDialog1->matchCase(), FindDialog1->wholeWord(),
                            FindDialog1->down());
    } else {
        const QByteArray what = FindDialog1->findText().toUtf8();
        found = Edit1->findText(std::string_view(what.constData(), static_cast<std::size_t>(what.size())),
                                FindDialog1->matchCase(), FindDialog1->wholeWord(), FindDialog1->down());
    }
    if (!found)
        Dialogs::instance().message(FindDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("Text not found: \"%1\"").arg(FindDialog1->findText()));
}

namespace {

// A field's text is UTF-16; the search runs on its UTF-8 bytes.
std::size_t utf8Offset(const QString& text, qsizetype index)
{
    // Encodes the text before index and counts its bytes: after one letter that takes two bytes in
    // UTF-8, index 1 becomes offset 2.
    return static_cast<std::size_t>(QStringView(text).left(index).toUtf8().size());
}

// The reverse of utf8Offset(). The offset must fall between characters, as a cut sequence would
// decode to replacement characters and shift the index.
int utf16Index(std::string_view bytes, std::size_t offset)
{
    return static_cast<int>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(offset)).size());
}

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The dialog's search, or nothing after telling the user what is wrong with it.
std::unique_ptr<TSearchPattern> compilePattern(TReplaceDialog* dialog)
{
    try {
        // The three options go in by position, so their order must match that of SearchOptions. An
        // error raised while the pattern is built ends in the message below, and the null result
        // tells callers to stop without a second one.
        return std::make_unique<TSearchPattern>(
            utf8(dialog->findText()), utf8(dialog->replaceText()),
            SearchOptions{dialog->matchCase(), dialog->wholeWord(), dialog->regularExpression()});
    } catch (const Error& e) {
        Dialogs::instance().message(dialog, QMessageBox::Warning, applicationTitle(), QString::fromUtf8(e.what()));
        return nullptr;
    }
}

} // namespace

void TForm1::SearchReplace1Execute()
{
    if (const QString selected = takeFindTarget(); !selected.isEmpty()) {
        // With regular expressions on, the selection is escaped so that it finds itself: "a.b"
        // becomes "a\.b" and does not match "axb".
        ReplaceDialog1->FindWhat->setText(ReplaceDialog1->regularExpression() ? QRegularExpression::escape(selected)
                                                                               : selected);
    }
    showSearchDialog(ReplaceDialog1, ReplaceDialog1->FindWhat);
}

void TForm1::ReplaceDialog1Find() { replaceStep(false); }

void TForm1::ReplaceDialog1Replace() { replaceStep(true); }

// Serves both buttons: Find only looks for the next match, Replace first replaces the selection if
// it is one. The pattern is built anew each time, so changes in the dialog take effect at once.
void TForm1::replaceStep(bool replacing)
{
    const std::unique_ptr<TSearchPattern> pattern = compilePattern(ReplaceDialog1);
    if (!pattern)
        return;
    auto* field = qobject_cast<QLineEdit*>(findTarget_.data());
    // Only replacing is refused; a read-only field can still be searched.
    if (replacing && field && field->isReadOnly()) {
        Dialogs::instance().message(ReplaceDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("This text cannot be changed."));
        return;
    }
    try {
        bool found;
        if (field) {
            // A selection that is a match is replaced; then the next match is selected.
            const QString text = field->text();
            std::string bytes = utf8(text);
            const qsizetype selStart = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
            const qsizetype selEnd = field->hasSelectedText() ? field->selectionEnd() : selStart;
            // Offsets into bytes are UTF-8 and those given to the field are UTF-16, so each
            // crossing goes through utf8Offset() or utf16Index().
            std::size_t from = utf8Offset(text, selEnd);
            if (replacing) {
                const std::size_t start = utf8Offset(text, selStart);
                if (const std::optional<std::string> replacement = pattern->replacementFor(bytes, start, from)) {
                    field->setSelection(static_cast<int>(selStart), static_cast<int>(selEnd - selStart));
                    field->insert(QString::fromStdString(*replacement));
                    // The field is read again because it may have taken less than was inserted,
                    // for example at its maximum length.
                    bytes = utf8(field->text());
                    // The search goes on behind the replacement, so a match inside the new text is
                    // not found: a start of 4 and 3 new bytes give 7. The limit keeps the offset
                    // within what the field now holds.
                    from = std::min(start + replacement->size(), bytes.size());
                }
            }
            const std::optional<TextMatch> hit = pattern->find(bytes, from);
            found = hit.has_value();
            if (hit) {
                const int at = utf16Index(bytes, hit->start);
                field->setSelection(at, utf16Index(bytes, hit->end) - at);
            }
        } else {
            // The pass after a replacement collapses the selection, so it has to run before the
            // next match is searched and selected.
            if (replacing && Edit1->replaceSelection(*pattern))
                Edit1->runPendingChange();
            found = Edit1->findNextMatch(*pattern);
        }
        if (!found)
            Dialogs::instance().message(ReplaceDialog1, QMessageBox::Information, applicationTitle(),
                                        QStringLiteral("Text not found: \"%1\"").arg(ReplaceDialog1->findText()));
    } catch (const Error& e) {
        Dialogs::instance().message(ReplaceDialog1, QMessageBox::Warning, applicationTitle(),
                                    QString::fromUtf8(e.what()));
    }
}

void TForm1::ReplaceDialog1ReplaceAll()
{
    const std::unique_ptr<TSearchPattern> pattern = compilePattern(ReplaceDialog1);
    if (!pattern)
        return;
    auto* field = qobject_cast<QLineEdit*>(findTarget_.data());
    if (field && field->isReadOnly()) {
        Dialogs::instance().message(ReplaceDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("This text cannot be changed."));
        return;
    }
    std::size_t count = 0;
    try {
        if (field) {
            const QString text = field->text();
            const std::string bytes = utf8(text);
            // The result describes one changed stretch: r.text stands for the bytes from r.start
            // to r.end, and what lies outside is kept. With "xaby", 1, 3 and "cd" the field
            // becomes "xcdy".
            const TSearchPattern::Replaced r = pattern->replaceAll(bytes, utf8Offset(text, field->cursorPosition()));
            if (r.count) {
                const std::string result = bytes.substr(0, r.start) + r.text + bytes.substr(r.end);
                // One undo step in the field, as in the pane.
                field->selectAll();
                field->insert(QString::fromStdString(result));
                // A maximum length or a validator can leave the field with other text than was
                // inserted. The caret position and the count hold only for the full result, so
                // they are used only when the two agree.
                if (field->text() == QString::fromStdString(result)) {
                    field->setCursorPosition(utf16Index(result, r.position));
                    count = r.count;
                } else {
                    Dialogs::instance().message(ReplaceDialog1, QMessageBox::Information, applicationTitle(),
                                                QStringLiteral("This field does not take the replaced text."));
                    return;
                }
            }
        } else {
            count = Edit1->replaceAll(*pattern);
            // Without a replacement the text is unchanged and needs no pass.
            if (count)
                Edit1->runPendingChange();
        }
    } catch (const Error& e) {
        Dialogs::instance().message(ReplaceDialog1, QMessageBox::Warning, applicationTitle(),
                                    QString::fromUtf8(e.what()));
        return;
    }
    if (count == 0) {
        Dialogs::instance().message(ReplaceDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("Text not found: \"%1\"").arg(ReplaceDialog1->findText()));
        return;
    }
    StatusHint->setText(count == 1 ? QStringLiteral("Replaced 1 occurrence")
                                   : QStringLiteral("Replaced %1 occurrences").arg(count));
    // Set after the pass that the replacement itself caused, so that Edit1Change() clears the hint
    // on the next change and not on this one. A field's change does not go through there, so its
    // hint is not marked.
    hintSaysReplaced_ = !field;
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
        // Cutting changes the text, so the pending pass is run at once; copying needs none.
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

// Undo and Redo are shared with the editor's other windows: a field that has
// the focus undoes itself (a read-only one does nothing); the pane or a
// control with no undo of its own reaches the document.
void TForm1::EditUndo1Execute()
{
    // Asks for the actual focus and not focusedEdit(), which gives null for a button: here a
    // button, or no focus at all, has to lead to the document.
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->undo();
    } else {
        Edit1->undo();
        Edit1->runPendingChange();
    }
}

void TForm1::EditRedo1Execute()
{
    // Must choose its target the same way as EditUndo1Execute(), or Redo would act on another
    // control than the Undo before it.
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->redo();
    } else {
        Edit1->redo();
        Edit1->runPendingChange();
    }
}

} // namespace vorn
