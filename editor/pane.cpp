#include "editor/pane.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>

#include "platform/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vorn {

namespace {

// Beyond this many edits between two passes, a pass styles everything.
constexpr std::size_t kMaxEdits = 4096;

} // namespace

TEditPane::TEditPane(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    accessibilityActiveChanged(QAccessible::isActive());
    QAccessible::installActivationObserver(this);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    // Tab types a tab: in a line's leading blanks Scintilla would otherwise
    // rewrite them as an indentation of its own, changing what was typed.
    SendScintilla(SCI_SETTABINDENTS, 0UL);
    SendScintilla(SCI_SETBACKSPACEUNINDENTS, 0UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setMarginWidth(1, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defineColors({});
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                modified(position, type, text, length);
            });
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &TEditPane::styleNeeded);
}

TEditPane::~TEditPane()
{
    QAccessible::removeActivationObserver(this);
}

void TEditPane::accessibilityActiveChanged(bool active)
{
    // The pane learns of edits before they happen (restyling then raises no
    // notifications). The notifications after an edit are what QScintilla
    // tells assistive technology about, and for that it counts the
    // characters from the start of the text to the edit on every keystroke:
    // they are asked for only while such a tool listens.
    long mask = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
    if (active)
        mask |= SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT;
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

std::string_view TEditPane::bytes() const
{
    const auto* p = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {p, static_cast<std::size_t>(length())};
}

void TEditPane::copyBytes(long from, long to, char* out) const
{
    SendScintilla(SCI_GETTEXTRANGE, from, to, out);
}

std::size_t TEditPane::characterCount() const
{
    // The text lies in two pieces, before and after the gap where edits go.
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    const long end = length();
    std::size_t n = 0;
    for (const auto& [from, to] : {std::pair{0L, gap}, std::pair{gap, end}}) {
        if (to > from) {
            const auto* p = reinterpret_cast<const char*>(static_cast<std::intptr_t>(
                SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from)));
            n += vorn::characterCount({p, static_cast<std::size_t>(to - from)});
        }
    }
    return n;
}

long TEditPane::length() const
{
    return SendScintilla(SCI_GETLENGTH);
}

void TEditPane::setBytes(std::string_view text)
{
    beginLoad(text.size());
    appendBytes(text);
    endLoad();
}

void TEditPane::beginLoad(std::size_t size)
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    // The room at once: a buffer that grows is copied each time, old and new
    // side by side. The slack keeps the first keystrokes from growing it.
    if (size > 0)
        SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(size + size / 16 + 65536));
}

void TEditPane::endLoad()
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

void TEditPane::appendBytes(std::string_view text)
{
    if (!text.empty())
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
}

long TEditPane::caretPos() const { return SendScintilla(SCI_GETCURRENTPOS); }
long TEditPane::selectionStartPos() const { return SendScintilla(SCI_GETSELECTIONSTART); }
long TEditPane::selectionEndPos() const { return SendScintilla(SCI_GETSELECTIONEND); }

void TEditPane::collapseSelectionAt(long pos)
{
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
}

long TEditPane::lineOf(long pos) const
{
    return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
}

long TEditPane::lineCount() const { return SendScintilla(SCI_GETLINECOUNT); }

long TEditPane::lineStart(long line) const
{
    if (line < 0 || line >= lineCount())
        return -1;
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

void TEditPane::scrollToCaret()
{
    SendScintilla(SCI_SCROLLCARET);
}

bool TEditPane::findText(std::string_view what, bool matchCase, bool wholeWord, bool down)
{
    if (what.empty())
        return false;
    int flags = 0;
    if (matchCase)
        flags |= SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= SCFIND_WHOLEWORD;
    SendScintilla(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    long start, end;
    if (down) {
        start = selectionEndPos();
        end = length();
    } else {
        start = selectionStartPos();
        end = 0;
    }
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
    const long hit = SendScintilla(SCI_SEARCHINTARGET, static_cast<uintptr_t>(what.size()), what.data());
    if (hit < 0)
        return false;
    const long hitEnd = SendScintilla(SCI_GETTARGETEND);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(hit), hitEnd);
    scrollToCaret();
    return true;
}

bool TEditPane::findNextMatch(const TSearchPattern& pattern)
{
    const std::string_view text = bytes();
    const auto from = static_cast<std::size_t>(selectionEndPos());
    std::optional<TextMatch> hit = pattern.find(text, from);
    // An empty match where the caret already stands would be found again and again.
    if (hit && hit->start == hit->end && hit->start == from && selectionStartPos() == selectionEndPos() &&
        from < text.size()) {
        std::size_t next = from + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        hit = pattern.find(text, next);
    }
    if (!hit)
        return false;
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(hit->start), static_cast<long>(hit->end));
    scrollToCaret();
    return true;
}

bool TEditPane::replaceSelection(const TSearchPattern& pattern)
{
    const auto start = static_cast<std::size_t>(selectionStartPos());
    const auto end = static_cast<std::size_t>(selectionEndPos());
    const std::optional<std::string> replacement = pattern.replacementFor(bytes(), start, end);
    if (!replacement)
        return false;
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(end));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(replacement->size()), replacement->data());
    collapseSelectionAt(static_cast<long>(start + replacement->size()));
    return true;
}

std::size_t TEditPane::replaceAll(const TSearchPattern& pattern)
{
    const long caret = caretPos();
    const TSearchPattern::Replaced r = pattern.replaceAll(bytes(), static_cast<std::size_t>(caret));
    if (r.count == 0)
        return 0;
    // Where the caret's line is on screen, in display lines (wrapping counts).
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long shown = SendScintilla(SCI_LINESONSCREEN);
    const long offset = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(lineOf(caret))) - first;
    // One replacement of the span from the first match to the last: one undo
    // step, and one edit for the colouring pass.
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(r.start), static_cast<long>(r.end));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(r.text.size()), r.text.data());
    collapseSelectionAt(static_cast<long>(r.position));
    const long line = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(lineOf(caretPos())));
    if (offset >= 0 && offset < shown)
        SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(line - offset, 0L)));
    else
        scrollToCaret();
    return r.count;
}

void TEditPane::modified(int position, int type, const char*, int length)
{
    const bool inserted = (type & SC_MOD_BEFOREINSERT) != 0;
    if (!inserted && !(type & SC_MOD_BEFOREDELETE))
        return;
    if (edits_.size() < kMaxEdits)
        edits_.push_back({static_cast<std::size_t>(position), static_cast<std::size_t>(length), inserted});
    else
        editsLost_ = true;
    ++version_;
    pending_ = true;
    if (!queued_) {
        queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                queued_ = false;
                runPendingChange();
            },
            Qt::QueuedConnection);
    }
}

bool TEditPane::takeEdits(std::vector<Edit>& edits)
{
    edits.swap(edits_);
    edits_.clear();
    const bool kept = !editsLost_;
    editsLost_ = false;
    return kept;
}

void TEditPane::runPendingChange()
{
    if (!pending_)
        return;
    pending_ = false;
    if (onChange_)
        onChange_();
}

bool TEditPane::event(QEvent* e)
{
    // Tab types a tab here; Ctrl+Tab and Ctrl+Shift+Tab leave the pane, as
    // the keyboard leaves any control that takes Tab for itself.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) {
            if (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier))
                return QWidget::focusNextPrevChild(true);  // QScintilla's own keeps Tab
            if (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab)
                return QWidget::focusNextPrevChild(false);
        }
        if (k->text() == QLatin1String("/") && closeTag()) {
            if (pending_)
                runPendingChange();
            return true;
        }
    }
    // The clipboard's keys reach this pane's own copy, cut and paste.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        void (TEditPane::*command)() = nullptr;
        if (k->matches(QKeySequence::Copy))
            command = &TEditPane::copy;
        else if (k->matches(QKeySequence::Cut))
            command = &TEditPane::cut;
        else if (k->matches(QKeySequence::Paste))
            command = &TEditPane::paste;
        if (command) {
            (this->*command)();
            if (pending_)
                runPendingChange();
            return true;
        }
    }
    // QScintilla drops the text of a key beyond the BMP (a surrogate pair),
    // or raises an error on it; such a key's text goes in as an input
    // method's commit of the same text, as typed.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            if (!isReadOnly()) {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                inputMethodEvent(&commit);
                if (pending_)
                    runPendingChange();
            }
            return true;
        }
    }
    const bool result = QsciScintilla::event(e);
    // A key that changed the text gets its pass before the next key arrives.
    if (pending_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod ||
                     e->type() == QEvent::ShortcutOverride))
        runPendingChange();
    return result;
}

void TEditPane::copy()
{
    const long from = selectionStartPos(), to = selectionEndPos();
    if (from >= to)
        return;
    const std::string_view selected =
        bytes().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(selected.data(), static_cast<qsizetype>(selected.size())));
}

void TEditPane::cut()
{
    if (isReadOnly() || selectionStartPos() >= selectionEndPos())
        return;
    copy();
    removeSelectedText();
}

void TEditPane::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (isReadOnly() || !data || !data->hasText())
        return;
    const QByteArray text = data->text().toUtf8();
    std::string lines;
    lines.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines += "\r\n";
        } else {
            lines += c;
        }
    }
    // In place of the selection, as one edit; the caret ends behind it.
    const long from = selectionStartPos();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(selectionEndPos()));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(lines.size()), lines.data());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(from + static_cast<long>(lines.size())));
}

bool TEditPane::closeTag()
{
    if (!closer_ || isReadOnly())
        return false;
    const long caret = caretPos();
    if (caret < 1 || selectionStartPos() != selectionEndPos())
        return false;
    const std::string_view before = bytes().substr(0, static_cast<std::size_t>(caret));
    if (before.back() != '<')
        return false;
    const std::string name = closer_(before.substr(0, before.size() - 1));
    if (name.empty())
        return false;
    const std::string typed = "/" + name + ">";
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_REPLACESEL, static_cast<unsigned long>(0), typed.c_str());
    SendScintilla(SCI_ENDUNDOACTION);
    return true;
}

void TEditPane::readStyles(std::size_t at, std::size_t count) const
{
    // Two bytes per character: the text byte, then its style.
    cells_.resize(2 * count + 2);
    SendScintilla(SCI_GETSTYLEDTEXT, static_cast<long>(at), static_cast<long>(at + count), cells_.data());
}

std::size_t TEditPane::setStyles(std::size_t at, const char* given, std::size_t count, bool sendAll)
{
    std::size_t first = 0, end = count;
    if (!sendAll) {
        readStyles(at, count);
        const char* shown = cells_.data() + 1;
        while (first < count && shown[2 * first] == given[first])
            ++first;
        if (first == count)
            return 0;
        while (end > first && shown[2 * (end - 1)] == given[end - 1])
            --end;
    }
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(at + first), 0L);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<uintptr_t>(end - first), given + first);
    lastStyled_ += static_cast<long>(end - first);
    return end - first;
}

void TEditPane::styleNeeded(int position)
{
    // Up to where the last pass went, the styles Scintilla holds are right
    // (a pass sets them after every edit), and it only forgot that past an
    // edit point; further on, the pass goes on first.
    if (onStyleNeeded_)
        onStyleNeeded_(position);
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(position), 0L);
}

long TEditPane::visibleEnd() const
{
    const long lines = SendScintilla(SCI_LINESONSCREEN) + 1;
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(first + lines));
    const long caretLast = lineOf(caretPos()) + lines;
    return SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(std::max(last, caretLast)));
}

void TEditPane::defineColors(const std::vector<TColor>& colors)
{
    if (stylesDefined_ && colors.size() == colors_.size() &&
        std::equal(colors.begin(), colors.end(), colors_.begin(), [](const TColor& a, const TColor& b) {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        }))
        return;
    colors_ = colors;
    stylesDefined_ = true;
    SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(STYLE_DEFAULT), "Monospace");
    SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(STYLE_DEFAULT), 10L);
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_DEFAULT), 0L);
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), 0xFFFFFFL);
    SendScintilla(SCI_STYLECLEARALL);
    for (int s = 0; s < 256; ++s) {
        if (s >= STYLE_DEFAULT && s <= STYLE_LASTPREDEFINED)
            continue;
        const std::size_t c = static_cast<std::size_t>(s & 0x3F);
        long rgb = 0;  // an index beyond the table shows black
        if (c < colors.size())
            rgb = colors[c].red | (colors[c].green << 8) | (colors[c].blue << 16);
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(s), rgb);
        SendScintilla(SCI_STYLESETBOLD, static_cast<unsigned long>(s), static_cast<long>((s & 0x40) != 0));
        SendScintilla(SCI_STYLESETITALIC, static_cast<unsigned long>(s), static_cast<long>((s & 0x80) != 0));
    }
}

} // namespace vorn
