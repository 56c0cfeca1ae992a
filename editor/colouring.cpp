// The colouring pass and its two entry points, the pane's change and the
// syntax box's change.
#include "editor/colouring.h"

#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/recovery.h"
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

#include <memory>

namespace vorn {

namespace {

// The memory stream of a pass, writing into a buffer whose room outlives it.
class PassStream final : public TStream {
public:
    PassStream(std::string& buffer, std::size_t textSize) : buffer_(buffer)
    {
        buffer_.clear();
        // Converters write two to three times the text. Room that is never
        // written costs no memory, so ask for plenty rather than grow by
        // copying; a much larger room left by a longer document is given back.
        const std::size_t want = textSize * 4 + 4096;
        if (buffer_.capacity() > 2 * want + (std::size_t{1} << 20))
            std::string().swap(buffer_);
        buffer_.reserve(want);
    }
    using TStream::Write;
    void Write(const char* data, std::size_t count) override { buffer_.append(data, count); }

private:
    std::string& buffer_;
};

} // namespace

void TPaneColourer::colour(TEditPane& pane, const std::string& syntax)
{
    if (pane.version() == passedVersion_ && syntax == passedSyntax_)
        return;
    RtfStyles styles;
    {
        std::unique_ptr<TRTFSyntax> converter = createConverter(syntax);
        // The pane's buffer ends in a NUL and does not change during the pass.
        const std::string_view text = pane.bytes();
        converter->LoadText(text.data());
        PassStream stream(rtf_, text.size());
        converter->WriteRtf(stream);
        converter.reset();
        styles = readRtfStyles(rtf_, false);
    }
    pane.applyStyles(styles.styles, styles.colors);
    passedVersion_ = pane.version();
    passedSyntax_ = syntax;
}

void TForm1::Edit1Change()
{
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

    colourer_.colour(*Edit1, syntax);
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
