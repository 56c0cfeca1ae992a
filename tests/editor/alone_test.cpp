// The document, the pane and the colouring pass built alone, without the main
// window or any other window.
#include "editor/colouring.h"
#include "editor/document.h"
#include "editor/pane.h"
#include "platform/file_widgets.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "testkit/scratch.h"
#include "testkit/syntax_checks.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace vorn;

namespace {

std::string paneStyles(TEditPane& pane)
{
    std::string styles;
    for (long i = 0; i < pane.length(); ++i)
        styles += static_cast<char>(pane.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return styles;
}

TEST(Alone, TypingIntoThePaneKeepsTheStylesOfAWholeScan)
{
    TEditPane pane;
    TPaneColourer colourer;
    const std::string syntax = "HTML";
    pane.setChangeHandler([&] { colourer.colour(pane, syntax); });
    pane.setBytes("<html>\r\n</html>\r\n");
    pane.runPendingChange();
    pane.show();
    pane.setFocus();
    pane.collapseSelectionAt(8);
    // Typed over several passes: a comment opened, then a tag behind it.
    QTest::keyClicks(&pane, "<!-- note ");
    pane.runPendingChange();
    QTest::keyClicks(&pane, "--><p class=\"x\">&amp;</p>");
    pane.runPendingChange();
    const std::string text = pane.text8();
    ASSERT_EQ(text, "<html>\r\n<!-- note --><p class=\"x\">&amp;</p></html>\r\n");
    EXPECT_EQ(paneStyles(pane), syntaxtest::stylePathStyles(syntax, text));
}

// A key types what it shows and nothing else: a character beyond the BMP
// (a compose key sends one as a key's text), and Tab among a line's leading
// blanks, which stay as they were typed.
TEST(Alone, KeysTypeWhatTheyShowAndNothingElse)
{
    const struct {
        const char* text;
        long caret;
        const char* key;  // the key's text; "\t" is the Tab key
        const char* want;
    } cases[] = {
        {"x", 1, "\U0001F600", "x\xF0\x9F\x98\x80"},
        {"a\r\nb", 3, "\u20ac\U0001F600", "a\r\n\xE2\x82\xAC\xF0\x9F\x98\x80" "b"},
        {"  x\r\n", 1, "\t", " \t x\r\n"},
        {"    x", 4, "\t", "    \tx"},
        {"\t x", 2, "\t", "\t \tx"},
        {"ab", 1, "\t", "a\tb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TEditPane pane;
        pane.setBytes(c.text);
        pane.show();
        pane.collapseSelectionAt(c.caret);
        const QString key = QString::fromUtf8(c.key);
        if (key == QLatin1String("\t"))
            QTest::keyClick(&pane, Qt::Key_Tab);
        else
            QTest::sendKeyEvent(QTest::Press, &pane, Qt::Key_unknown, key, Qt::NoModifier);
        EXPECT_EQ(pane.text8(), c.want);
        EXPECT_EQ(pane.caretPos(), c.caret + static_cast<long>(std::string(c.want).size() - std::string(c.text).size()));
    }
}

// The clipboard carries the bytes as they are, NUL included, whichever
// keys move them; pasted lines end with CR LF.
TEST(Alone, ClipboardCarriesTheBytesAsTheyAre)
{
    const std::string text("<b>a\0b</b>\r\n", 12);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* what;
    } copies[] = {{Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
                  {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert"},
                  {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
                  {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"}},
      pastes[] = {{Qt::Key_V, Qt::ControlModifier, "Ctrl+V"}, {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"}};
    for (const auto& c : copies) {
        for (const auto& p : pastes) {
            SCOPED_TRACE(std::string(c.what) + " then " + p.what);
            TEditPane pane;
            pane.setBytes(text);
            pane.show();
            pane.SendScintilla(QsciScintillaBase::SCI_SETSEL, 3UL, 8L);  // "a\0b</"
            QTest::keyClick(&pane, c.key, c.mods);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text.substr(3, 5));
            const bool cut = c.key == Qt::Key_X || c.key == Qt::Key_Delete;
            pane.collapseSelectionAt(pane.length());
            QTest::keyClick(&pane, p.key, p.mods);
            const std::string left = cut ? text.substr(0, 3) + text.substr(8) : text;
            EXPECT_EQ(pane.text8(), left + text.substr(3, 5));
            EXPECT_EQ(pane.caretPos(), static_cast<long>(left.size() + 5));
            // One undo takes the paste back whole.
            QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(pane.text8(), left);
        }
    }
    TEditPane pane;
    pane.setBytes("ab");
    pane.collapseSelectionAt(1);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("1\n2\r3\r\n\0", 8));
    pane.paste();
    EXPECT_EQ(pane.text8(), std::string("a1\r\n2\r\n3\r\n\0b", 12));
}

TEST(Alone, DocumentKeepsItsFileBytesNameAndMarker)
{
    const testkit::ScratchFolder scratch("alone");
    const std::string file = scratch / "page.htm";
    const std::string bytes = "caf\xe9 \x80\r\n";  // Windows-1252, not UTF-8
    writeFile(file, bytes);

    TEditPane pane;
    TDocument document(&pane, nullptr);
    QSignalSpy names(&document, &TDocument::fileNameChanged);
    QSignalSpy markers(&document, &TDocument::markerChanged);
    document.load(fromPath(file));
    EXPECT_EQ(pane.text8(), "caf\xc3\xa9 \xe2\x82\xac\r\n");
    EXPECT_EQ(document.encoding(), TextEncoding::Windows1252);

    document.setFileName(fromPath(file));
    document.setMarker(QString());
    document.setMarker(QStringLiteral("1"));
    document.setMarker(QStringLiteral("1"));
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(markers.count(), 2);  // a marker set to what it is says nothing
    EXPECT_TRUE(document.modified());

    const std::string copy = scratch / "copy.htm";
    document.write(fromPath(copy));
    EXPECT_EQ(readFile(copy), bytes);
}

TEST(Alone, ALineUpToTheLimitOpensAndALongerOneLeavesThePaneAsItWas)
{
    const testkit::ScratchFolder scratch("alone");
    const std::string fits = scratch / "fits.js";
    const std::string over = scratch / "over.js";
    // The long line last, after a short one, in a Windows-1252 file: the
    // first look goes over every byte before the pane changes.
    writeFile(fits, "a\r\n" + std::string(kMaxLineBytes - 1, 'x') + "\xE9");
    writeFile(over, "a\r\n" + std::string(kMaxLineBytes, 'x') + "\xE9");

    TEditPane pane;
    TDocument document(&pane, nullptr);
    document.load(fromPath(fits));
    EXPECT_EQ(pane.length(), static_cast<long>(3 + kMaxLineBytes + 1));
    EXPECT_EQ(document.encoding(), TextEncoding::Windows1252);
    document.setFileName(fromPath(fits));

    pane.setBytes("kept");
    document.setEncoding(TextEncoding::Utf8);
    EXPECT_THROW(document.load(fromPath(over)), Error);
    EXPECT_EQ(pane.text8(), "kept");
    EXPECT_EQ(document.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(document.fileName(), fromPath(fits));

    // A CR ends a line too: the halves of a line too long open, also after
    // a long line, when they are looked at a block at a time.
    const std::size_t half = kMaxLineBytes / 2 + 1;
    for (const std::string& before : {std::string(), std::string(kMaxLineBytes - 1, 'w') + "\n"}) {
        const std::string halves = scratch / "halves.js";
        writeFile(halves, before + std::string(half, 'x') + "\r" + std::string(half, 'y') + "\n");
        document.load(fromPath(halves));
        EXPECT_EQ(pane.length(), static_cast<long>(before.size() + 2 * half + 2));
    }
}

// The file is cut to half its length by another thread as soon as it is
// first read, wherever the reading has got to by then: the document holds a
// stretch of the file from its start, and saves it byte for byte.
TEST(Alone, AFileCutShortWhileItIsReadGivesAStartOfIt)
{
    const testkit::ScratchFolder scratch("alone");
    const std::string file = scratch / "shrinks.htm";
    std::string bytes;
    for (int i = 0; bytes.size() < (32u << 20); ++i)
        bytes += "<p>line " + std::to_string(i) + "</p>\r\n";
    bytes += "\xE9";  // Windows-1252, found only at the very end
    writeFile(file, bytes);

    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_ACCESS), 0);
    std::thread cutter([&] {
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        if (::read(watch, event, sizeof event) > 0) {
            EXPECT_EQ(::truncate(file.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
        }
    });
    TEditPane pane;
    TDocument document(&pane, nullptr);
    document.load(fromPath(file));
    cutter.join();
    ::close(watch);

    const std::string got = document.bytes();
    EXPECT_GE(got.size(), bytes.size() / 2);
    EXPECT_EQ(got, bytes.substr(0, got.size()));
    const std::string copy = scratch / "copy.htm";
    document.write(fromPath(copy));
    EXPECT_EQ(readFile(copy), got);
}

} // namespace
