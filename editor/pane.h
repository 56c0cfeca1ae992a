#pragma once
// The editing pane: QScintilla in UTF-8 mode with the container lexer. The
// pane keeps its text and its styles; a colouring pass sets the styles of
// what it scanned, and the pane reports its edits so that a pass knows what
// to scan.
#include <Qsci/qsciscintilla.h>
#include <QAccessible>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/textsearch.h"
#include "syntax/rtfsyntax.h"

namespace vorn {

class TEditPane : public QsciScintilla, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit TEditPane(QWidget* parent = nullptr);
    ~TEditPane() override;

    // The pane's bytes, without a copy; valid until the next change.
    std::string_view bytes() const;
    // Copies the bytes from..to into out, with a NUL after them. Unlike
    // bytes(), it leaves the pane's buffer as it is laid out: making the
    // whole text one piece moves all of it past the caret, twice a keystroke.
    void copyBytes(long from, long to, char* out) const;
    // The characters of the text (see characterCount), counted where the
    // text lies, as copyBytes leaves it.
    std::size_t characterCount() const;
    std::string text8() const { return std::string(bytes()); }
    long length() const;

    // Replaces the whole text; not recorded for undo (a loaded document starts
    // a fresh history).
    void setBytes(std::string_view bytes);
    // Forgets the undo history.
    void clearHistory() { SendScintilla(SCI_EMPTYUNDOBUFFER); }
    // Loading a document in blocks: beginLoad empties the pane with room for
    // about size bytes, appendBytes adds the blocks, endLoad starts a fresh
    // history at the top, as setBytes does.
    void beginLoad(std::size_t size);
    void endLoad();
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

    // Find and replace by a compiled pattern, downward. findNextMatch makes the
    // next match after the selection the selection. replaceSelection
    // replaces the selection when it is exactly a match and returns whether
    // it did. replaceAll replaces every match as one undo step, keeps the
    // caret's line where it was on screen and returns how many it replaced.
    // These raise vorn::Error when the pattern takes too much work.
    bool findNextMatch(const TSearchPattern& pattern);
    bool replaceSelection(const TSearchPattern& pattern);
    std::size_t replaceAll(const TSearchPattern& pattern);

    // Styles, one byte per text byte: bits 0-5 an index of the colour table,
    // bit 6 bold, bit 7 italic. A pass defines the colours, then sets the
    // styles of the ranges it scanned; only the bytes whose style differs
    // from what the pane shows are sent to it.
    void defineColors(const std::vector<TColor>& colors);
    void beginStyling() { lastStyled_ = 0; }
    // sendAll sends them without looking (a pass over text that was just
    // loaded or whose styles all change).
    // Returns how many bytes went to the pane.
    std::size_t setStyles(std::size_t at, const char* styles, std::size_t count, bool sendAll = false);
    // How many bytes the pass since beginStyling sent to the pane (from the
    // first to the last that differed, per range).
    long lastStyledCount() const { return lastStyled_; }

    // The text's changes since the last takeEdits, in order: count bytes
    // inserted at pos, or removed from it. False when there were too many to
    // keep: the text then counts as changed everywhere.
    struct Edit {
        std::size_t pos = 0, count = 0;
        bool inserted = false;
    };
    bool takeEdits(std::vector<Edit>& edits);

    // Runs after an event of the pane's own (a key, a paste by mouse) has
    // changed its text, and, for changes made by program code, from the
    // event loop unless the program ran it first.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
    // Closing the tag being written: typing "/" just after "<" asks closer for
    // the name of the element to close, given the text before the "<"; a name
    // completes "</name>" as one edit with the typed "/".
    void setTagCloser(std::function<std::string(std::string_view before)> closer) { closer_ = std::move(closer); }
    // Runs when Scintilla is about to show text up to position whose styles
    // it does not hold yet, before it shows it.
    void setStyleNeededHandler(std::function<void(long position)> handler) { onStyleNeeded_ = std::move(handler); }
    // The end of the last line on screen, or of the screenful from the caret's line if that is further.
    long visibleEnd() const;
    // A pass has seen every change so far.
    void changeHandled() { pending_ = false; }
    // Counts the changes of the text.
    unsigned long version() const { return version_; }
    // Runs the change handler now if a change is waiting.
    void runPendingChange();

    // The clipboard carries the selection's bytes as they are, NUL
    // included (QScintilla would copy a NUL as a blank and stop pasting at
    // one). Paste ends the pasted lines with CR LF, as the document does.
    void copy() override;
    void cut() override;
    void paste() override;

protected:
    bool event(QEvent* e) override;

private:
    void modified(int position, int type, const char* text, int length);
    void styleNeeded(int position);
    void accessibilityActiveChanged(bool active) override;

    // Completes a typed "/" to the end tag the closer names; false when it does not.
    bool closeTag();
    void readStyles(std::size_t at, std::size_t count) const;

    mutable std::string cells_;  // text and style bytes read back, kept for its room
    std::vector<Edit> edits_;
    bool editsLost_ = false;
    std::vector<TColor> colors_;
    bool stylesDefined_ = false;
    bool pending_ = false;
    bool queued_ = false;
    unsigned long version_ = 0;
    long lastStyled_ = 0;
    std::function<void()> onChange_;
    std::function<std::string(std::string_view)> closer_;
    std::function<void(long)> onStyleNeeded_;
};

} // namespace vorn
