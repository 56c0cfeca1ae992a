// The colouring pass and its two entry points, the pane's change and the
// syntax box's change.
#include "editor/colouring.h"

#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/recovery.h"
#include "syntax/converters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>


namespace vorn {

namespace {

// The pane as the sink of a pass.
class PaneSink final : public TStyleSink {
public:
    PaneSink(TEditPane& pane, bool sendAll) : pane_(pane), sendAll_(sendAll) {}
    void Styles(std::size_t at, const char* styles, std::size_t count) override
    {
        // Once a whole block has changed (a comment opened above a long
        // text), the next ones are likely to as well: looking first would
        // only double the cost.
        changing_ = pane_.setStyles(at, styles, count, sendAll_ || changing_) == count;
    }

private:
    TEditPane& pane_;
    bool sendAll_;
    bool changing_ = false;
};

} // namespace

void TPaneColourer::colour(TEditPane& pane, const std::string& syntax, std::size_t upTo)
{
    if (running_)
        return;
    if (pane.version() == passedVersion_ && syntax == passedSyntax_ && styler_.StyledUpTo() >= upTo)
        return;
    const QScopedValueRollback<bool> running(running_, true);
    bool all = !pane.takeEdits(edits_);
    if (!converter_ || syntax != passedSyntax_) {
        converter_ = createConverter(syntax);
        all = true;
    }
    // The text replaced as a whole (a document loaded) is all new as well.
    const auto length = static_cast<std::size_t>(pane.length());
    for (const TEditPane::Edit& e : edits_)
        all = all || (e.inserted && e.count >= length);
    if (all) {
        styler_.Reset();
    } else {
        for (const TEditPane::Edit& e : edits_) {
            if (e.inserted)
                styler_.Inserted(e.pos, e.count);
            else
                styler_.Removed(e.pos, e.count);
        }
    }
    const bool edited = !edits_.empty();
    edits_.clear();
    pane.defineColors(converter_->Colors());
    pane.beginStyling();
    // A whole pass sends its styles as they come: looking first costs as
    // much as sending, and saves nothing on a text just loaded. So does
    // going on past where a pass paused, with no edits.
    PaneSink sink(pane, all || (!edited && styler_.Paused()));
    passedVersion_ = pane.version();
    passedSyntax_ = syntax;
    // An edit is scanned in a copy of the bytes around it, which most edits
    // do not reach past. Edits far apart (a Replace All) are not: the copy
    // would be most of the text.
    if (edited && !all) {
        const auto [begin, end] = styler_.WindowFor(length, kWindowAhead);
        if (begin < end && end - begin <= kLargestWindow) {
            window_.resize(end - begin + 1);
            pane.copyBytes(static_cast<long>(begin), static_cast<long>(end), window_.data());
            if (styler_.UpdateWindow(*converter_, window_.data(), begin, end - begin, length, sink, upTo))
                return;
        }
    }
    // The pane's buffer ends in a NUL and does not change during the pass.
    const std::string_view text = pane.bytes();
    styler_.Update(*converter_, text.data(), text.size(), sink, upTo);
}

void TForm1::colourRest()
{
    if (colourer_.pending())
        colourer_.colour(*Edit1, passedSyntax_.toStdString(), colourer_.styledUpTo() + kColourStep);
    if (!colourer_.pending())
        ColourTimer->stop();
}

void TForm1::Edit1Change()
{
    // A count of replacements says nothing about the text once it changed
    // again (an undo, say).
    if (hintSaysReplaced_) {
        hintSaysReplaced_ = false;
        StatusHint->clear();
    }
    RecolourPane(PassKind::Edit1Change);
}

void TForm1::synlistChange()
{
    RecolourPane(PassKind::synlistChange);
}

void TForm1::synlistTyped()
{
    // A user typing a syntax name keeps typing into the box: moving the focus
    // away would also end the box's editing in the middle of the pass.
    const QScopedValueRollback<bool> typing(typingSyntax_, true);
    synlistChange();
}

void TForm1::synlistPicked(const QString& text)
{
    // When editing ends the box re-selects the item that matches the typed
    // text and reports it as a pick; the same name again is no change.
    if (text != passedSyntax_)
        synlistChange();
}

void TForm1::focusPane()
{
    if (!typingSyntax_)
        Edit1->setFocus();
}

void TForm1::RecolourPane(PassKind kind)
{
    Edit1->changeHandled();
    writeCaretLine();
    stopPreviewDelay();
    const long caret = Edit1->selectionStartPos();
    if (kind == PassKind::Edit1Change)
        setMarker(QStringLiteral("1"));
    passedSyntax_ = synlist->currentText();
    const std::string syntax = passedSyntax_.toStdString();

    // What is on screen, and beyond it, now; the rest while the editor is idle.
    colourer_.colour(*Edit1, syntax, static_cast<std::size_t>(Edit1->visibleEnd()) + kColourAhead);
    if (colourer_.pending())
        ColourTimer->start();
    // The reload of a syntax change is a change of the pane.
    if (kind == PassKind::synlistChange)
        Edit1Change();

    Edit1->collapseSelectionAt(caret);
    Edit1->scrollToCaret();
    focusPane();
    Edit1SelectionChange();
    Timer1->start();
    recovery_->changed();
    Check1->setChecked(isHtmlSyntax(syntax));
    updateFindEnabled();
}

} // namespace vorn
