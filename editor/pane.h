#pragma once
// The editing pane: QScintilla in UTF-8 mode with the container lexer. The
// pane keeps its text; a colouring pass only hands it one style byte per text
// byte, and only the range that differs from what the pane already shows is
// sent to it.
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/rtfsyntax.h"

namespace vorn {

class TEditPane : public QsciScintilla {
    Q_OBJECT
public:
    explicit TEditPane(QWidget* parent = nullptr);

    // The pane's bytes, without a copy; valid until the next change.
    std::string_view bytes() const;
    std::string text8() const { return std::string(bytes()); }
    long length() const;

    // Replaces the whole text; not recorded for undo (a loaded document starts
    // a fresh history).
    void setBytes(std::string_view bytes);
    // Forgets the undo history.
    void clearHistory() { SendScintilla(SCI_EMPTYUNDOBUFFER); }
    // Appends at the end, as an edit.
    void appendBytes(std::string_view bytes);

    long caretPos() const;
    long selectionStartPos() const;
    long selectionEndPos() const;
    void collapseSelectionAt(long pos);
    long lineOf(long pos) const;
    long lineCount() const;
    // The first position of line n, or -1 if there is no such line.
    long lineStart(long line) const;
    void scrollToCaret();

    // Searches for what from the selection onward, down to the end or up to
    // the start; a hit becomes the selection and is scrolled into view.
    // Returns whether there was one (never for an empty what).
    bool findText(std::string_view what, bool matchCase, bool wholeWord, bool down);

    // Styles: one per text byte (shorter is padded with style 0). Returns the
    // number of bytes sent to the pane.
    long applyStyles(const std::string& styles, const std::vector<TColor>& colors);
    // How many bytes the last applyStyles sent to the pane.
    long lastStyledCount() const { return lastStyled_; }
    // What the pane shows now, 0xFF where it holds unstyled text.
    const std::string& appliedStyles() const { return applied_; }

    // Runs after an event of the pane's own (a key, a paste by mouse) has
    // changed its text, and, for changes made by program code, from the
    // event loop unless the program ran it first.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
    // A pass has seen every change so far.
    void changeHandled() { pending_ = false; }
    // Counts the changes of the text.
    unsigned long version() const { return version_; }
    // Runs the change handler now if a change is waiting.
    void runPendingChange();

protected:
    bool event(QEvent* e) override;

private:
    void modified(int position, int type, const char* text, int length);
    void styleNeeded(int position);
    void defineStyles(const std::vector<TColor>& colors);

    std::string applied_;
    std::vector<TColor> colors_;
    bool stylesDefined_ = false;
    bool pending_ = false;
    bool queued_ = false;
    unsigned long version_ = 0;
    long lastStyled_ = 0;
    std::function<void()> onChange_;
};

} // namespace vorn
