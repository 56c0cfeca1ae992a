#include "editor/pane.h"

#include <QEvent>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

constexpr char kUnstyled = '\xFF';  // never a style the reader gives (colour 63)
constexpr std::size_t kBlock = 4096;

// The first index where a and b differ, or n; whole blocks go through memcmp.
std::size_t firstDifference(const char* a, const char* b, std::size_t n)
{
    std::size_t i = 0;
    while (i + kBlock <= n && std::memcmp(a + i, b + i, kBlock) == 0)
        i += kBlock;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// One past the last index where a and b differ, or 0.
std::size_t lastDifferenceEnd(const char* a, const char* b, std::size_t n)
{
    std::size_t i = n;
    while (i >= kBlock && std::memcmp(a + i - kBlock, b + i - kBlock, kBlock) == 0)
        i -= kBlock;
    while (i > 0 && a[i - 1] == b[i - 1])
        --i;
    return i;
}

} // namespace

TEditPane::TEditPane(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    // Only text changes are of interest; restyling then raises no notifications.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setMarginWidth(1, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defineStyles({});
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                modified(position, type, text, length);
            });
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &TEditPane::styleNeeded);
}

std::string_view TEditPane::bytes() const
{
    const auto* p = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {p, static_cast<std::size_t>(length())};
}

long TEditPane::length() const
{
    return SendScintilla(SCI_GETLENGTH);
}

void TEditPane::setBytes(std::string_view text)
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    if (!text.empty())
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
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

void TEditPane::modified(int position, int type, const char*, int length)
{
    const auto pos = static_cast<std::size_t>(position);
    const auto len = static_cast<std::size_t>(length);
    if (type & SC_MOD_INSERTTEXT)
        applied_.insert(std::min(pos, applied_.size()), len, kUnstyled);
    else if (type & SC_MOD_DELETETEXT)
        applied_.erase(std::min(pos, applied_.size()), len);
    else
        return;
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
    const bool result = QsciScintilla::event(e);
    // A key that changed the text gets its pass before the next key arrives.
    if (pending_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod ||
                     e->type() == QEvent::ShortcutOverride))
        runPendingChange();
    return result;
}

long TEditPane::applyStyles(const std::string& given, const std::vector<TColor>& colors)
{
    if (!stylesDefined_ || colors.size() != colors_.size() ||
        !std::equal(colors.begin(), colors.end(), colors_.begin(), [](const TColor& a, const TColor& b) {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        }))
        defineStyles(colors);

    const auto len = static_cast<std::size_t>(length());
    applied_.resize(len, kUnstyled);
    const std::string* styles = &given;
    std::string padded;
    if (given.size() != len) {
        // Text after a NUL byte is not scanned; it stays in the default style.
        padded = given.substr(0, len);
        padded.resize(len, '\0');
        styles = &padded;
    }
    // Only the range that differs, found from both ends.
    const std::size_t first = firstDifference(styles->data(), applied_.data(), len);
    lastStyled_ = 0;
    if (first == len)
        return 0;
    const std::size_t end = first + lastDifferenceEnd(styles->data() + first, applied_.data() + first, len - first);
    const std::size_t count = end - first;
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(first), 0L);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<uintptr_t>(count), styles->data() + first);
    std::memcpy(applied_.data() + first, styles->data() + first, count);
    lastStyled_ = static_cast<long>(count);
    return lastStyled_;
}

void TEditPane::styleNeeded(int position)
{
    // Scintilla forgets the styling after an edit point; what it shows there
    // is still right, so hand it back, from what the pane was given.
    const long start = SendScintilla(SCI_GETENDSTYLED);
    const long end = std::min<long>(position, static_cast<long>(applied_.size()));
    if (end <= start)
        return;
    std::string chunk = applied_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    std::replace(chunk.begin(), chunk.end(), kUnstyled, '\0');
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<uintptr_t>(chunk.size()), chunk.data());
}

void TEditPane::defineStyles(const std::vector<TColor>& colors)
{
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
