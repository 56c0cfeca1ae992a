// The main window's document: new, open, save, the marker, the prompt,
// Goto, find, the windows of the editor.
#include "support.h"

#include "editor/finddialog.h"
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/errors.h"
#include "syntax/converters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vorn;
using namespace vorn::test;

namespace {

const std::string kTemplate =
    "<html>\r\n\r\n<head>\r\n<title>New Page</title>\r\n"
    "<meta name=\"GENERATOR\" content=\"Vorn Web Editor 3.0 Pro\">\r\n</head>\r\n";

// Answers the next "File Save" prompt with its Yes or No button.
void answerPrompt(Tfrmnotsaved* prompt, bool yes, bool* asked)
{
    // The timer can fire only once an event loop runs, which is the prompt's own loop while the
    // tested call waits in it. So this must be queued before that call, and asked must outlive it.
    // asked records that the prompt was really on screen when its button was clicked.
    QTimer::singleShot(0, prompt, [=] {
        *asked = prompt->isVisible();
        (yes ? prompt->dxButton1 : prompt->dxButton2)->click();
    });
}

// Makes a pipe at fifo whose writer sends bytes as soon as there is a reader,
// and gives up after a while.
std::thread servePipe(const QString& fifo, std::string bytes)
{
    // The pipe is made before the thread starts, so the path exists by the time the caller opens
    // it for reading.
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    return std::thread([fifo, bytes = std::move(bytes)] {
        // A thousand tries 10 ms apart give the reader about ten seconds to turn up.
        for (int tries = 0; tries < 1000; ++tries) {
            // With O_NONBLOCK, opening a pipe for writing fails at once while nobody reads it,
            // instead of blocking the thread for good.
            const int out = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (out >= 0) {
                ::fcntl(out, F_SETFL, 0);
                // The flags were just cleared, so a write now waits while the pipe is full. It may
                // still take only part of the bytes, and done moves on by what was accepted until
                // all are sent.
                for (std::size_t done = 0; done < bytes.size();) {
                    const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
                    if (n <= 0) {
                        ADD_FAILURE() << "the pipe's writer stopped";
                        break;
                    }
                    done += static_cast<std::size_t>(n);
                }
                ::close(out);
                // Closing the only writing end is what gives the reader its end of file.
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

} // namespace

// Checks the state right after start: each listed window already exists with its caption but stays
// hidden, and the syntax box is filled from the syntax table with HTML chosen.
TEST_F(EditorTest, WindowsExistHiddenWithTheirCaptions)
{
    const struct {
        QWidget* window;
        const char* caption;
    } expected[] = {
        {editor->Form1, "Vorn Web Editor 3.0 Pro"},
        {editor->Form2, "About Vorn Web Editor"},
        {editor->Form3, "Vorn Web Editor"},
        {editor->Form4, "Preview"},
        {editor->Form5, "Vorn Web HTML Code Generator 1.2"},
        {editor->ImageInsert, "Insert image"},
        {editor->frmprojects, "Projects"},
        {editor->Form8, "Choose site"},
        {editor->frmnotsaved, "File Save"},
        {editor->frmmanager, "Vorn Manager"},
        {editor->frmnewedit, "New/Edit Quick Code Window"},
        {editor->frmexcodlist1, "Open existing code list"},
        {editor->frmoecodlist, "Open User list"},
        {editor->frmopenlists, "Open List1/List2"},
        {editor->frmopenlist1list2, "Open "},
        {editor->frmhelp1, "Help Vorn Web Editor"},
    };
    // A null window has to end the test here, since the next lines dereference it.
    for (const auto& w : expected) {
        ASSERT_NE(w.window, nullptr) << w.caption;
        EXPECT_EQ(w.window->windowTitle(), QString::fromUtf8(w.caption));
        EXPECT_FALSE(w.window->isVisible()) << w.caption;
    }
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("HTML"));
    // The syntax box lists the syntax table's names, in its order.
    QStringList names;
    // The entry's name is converted with its explicit length, so nothing depends on a terminating
    // zero.
    for (const vorn::SyntaxEntry& e : vorn::syntaxTable())
        names << QString::fromLatin1(e.name.data(), static_cast<qsizetype>(e.name.size()));
    QStringList listed;
    for (int i = 0; i < ui().synlist->count(); ++i)
        listed << ui().synlist->itemText(i);
    EXPECT_EQ(listed, names);
}

// A file is opened and the timer started first, so that New has a path, a text and a running timer
// to reset. Otherwise the checks could pass on the state left by the start.
TEST_F(EditorTest, NewGivesTheTemplateAndMarkerZero)
{
    writeBytes(path("site/a.htm"), "<p>old</p>");
    dialogs.openAnswers.push_back(path("site/a.htm"));
    form->FileOpen1Execute();
    ui().Timer1->start();

    form->Action1Execute();
    EXPECT_EQ(paneText(), kTemplate);
    EXPECT_EQ(form->marker(), QStringLiteral("0"));
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    EXPECT_EQ(ui().StatusPanel0->text(), kUntitled);
    EXPECT_FALSE(ui().Timer1->isActive());
    // With no project and no file the list goes to the program's folder.
    EXPECT_EQ(editor->frmmanager->fileListFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// Loads each file, saves it unedited and expects identical bytes. Valid UTF-8 is reported as
// UTF-8, including the empty file; anything else is taken as Windows-1252, where every byte must
// survive, even undefined ones such as 0x81.
TEST_F(EditorTest, OpenAndSaveKeepEveryByte)
{
    const struct {
        const char* name;
        // Contents with zero bytes are built with an explicit length, because a plain literal
        // would end at the first zero. In the long files C3 is byte 65535, the last of the first
        // 65536-byte block, and A9 opens the second. The final character starts at byte 205537, in
        // the fourth block.
        std::string bytes;
        const char* encoding;
    } files[] = {
        {"utf8.htm", "<p>caf\xC3\xA9 \xE2\x82\xAC</p>\r\n", "UTF-8"},
        {"cp1252.htm", "<p>caf\xE9 \x80 \x81\x8D\x8F\x90\x9D \xFF</p>\r\n", "Windows-1252"},
        {"lf.htm", "<p>\none\ntwo\n", "UTF-8"},
        {"cr.htm", "<p>\rone\rtwo", "UTF-8"},
        {"nul.htm", std::string("<p>a\0b</p>\r\n<i>after</i>", 24), "UTF-8"},
        {"invalid.htm", "<p>\xC3\x28 \xC0\xAF \xED\xA0\x80</p>", "Windows-1252"},
        {"empty.htm", "", "UTF-8"},
        {"binary.bin", std::string("\x7F" "ELF\2\1\1\0\0\0", 10) + std::string(70000, '\0') + "\xFF\xFE\x01\x80", "Windows-1252"},
        // Files read in blocks of 64 KB: a character cut by a block's end,
        // and a Windows-1252 byte only in the last block.
        {"long-utf8.htm", std::string(65535, 'a') + "\xC3\xA9" + std::string(140000, 'b') + "\xE2\x82\xAC", "UTF-8"},
        {"long-cp1252.htm", std::string(65535, 'a') + "\xC3\xA9" + std::string(140000, 'b') + "\xE9", "Windows-1252"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = path(QStringLiteral("site/") + QLatin1String(f.name));
        writeBytes(file, f.bytes);
        dialogs.openAnswers.push_back(file);
        form->FileOpen1Execute();
        EXPECT_EQ(form->CurrentFileName(), file);
        EXPECT_EQ(ui().StatusEncoding->text(), QLatin1String(f.encoding));
        // With the file gone from the disk, the bytes read back below can only come from the save,
        // not from the original.
        QFile::remove(file);
        form->Action2Execute();
        EXPECT_EQ(readBytes(file), f.bytes);
        EXPECT_EQ(form->marker(), QString());
    }
}

// The document was read as Windows-1252 and is saved in it again, so a typed omega has no byte to
// become. The save must throw before it touches the file, and the marker stays at "1" because the
// edit is still unsaved.
TEST_F(EditorTest, CharacterTheCodePageCannotHoldStopsTheSave)
{
    const QString file = path("site/old.htm");
    writeBytes(file, "caf\xE9");
    form->LoadDocument(file);
    pane->setFocus();
    pane->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The character travels as the event's text with an unknown key, since no key code stands for
    // it.
    QTest::sendKeyEvent(QTest::Press, pane, Qt::Key_unknown, QString(QChar(0x03A9)), Qt::NoModifier);
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_THROW(form->Action2Execute(), Error);
    EXPECT_EQ(readBytes(file), "caf\xE9");
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    // A character the code page has is written as its byte.
    pane->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    // The euro sign U+20AC is in the code page at 0x80, so the file ends as the old four bytes
    // plus that one.
    QTest::sendKeyEvent(QTest::Press, pane, Qt::Key_unknown, QString(QChar(0x20AC)), Qt::NoModifier);
    form->Action2Execute();
    EXPECT_EQ(readBytes(file), "caf\xE9\x80");
}

// Extensions are matched in lower case only, and one that isn't matched leaves the chosen syntax
// alone: PAGE.HTM keeps PHP, and query.sql keeps the JAVA SCRIPT set by the file before it.
TEST_F(EditorTest, SyntaxFollowsTheExtensionCaseSensitively)
{
    writeBytes(path("site/PAGE.HTM"), "<b>x</b>");
    writeBytes(path("site/script.js"), "var x = 1;");
    writeBytes(path("site/query.sql"), "select 1;");
    // A choice other than the starting HTML shows whether loading PAGE.HTM changes the box.
    ui().synlist->setEditText(QStringLiteral("PHP"));
    form->LoadDocument(path("site/PAGE.HTM"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("PHP"));
    form->LoadDocument(path("site/script.js"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("JAVA SCRIPT"));
    EXPECT_FALSE(ui().Check1->isChecked());
    form->LoadDocument(path("site/query.sql"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("JAVA SCRIPT"));
    const std::string sheet = "a:hover { color: #fff; } /* c */";
    writeBytes(path("site/style.css"), sheet);
    form->LoadDocument(path("site/style.css"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("CSS"));
    EXPECT_EQ(paneStyles(pane), expectedStyles(sheet, "CSS"));
    // Guards the comparison above: if both syntaxes styled this sheet alike, it would also pass
    // with the colours of the previous syntax.
    EXPECT_NE(expectedStyles(sheet, "CSS"), expectedStyles(sheet, "JAVA SCRIPT"));

    EXPECT_EQ(TForm1::SyntaxOfFile(QStringLiteral("/a/b.pas")), QStringLiteral("DELPHI SCRIPT"));
    // The dot here belongs to the folder's name, so the file has no extension.
    EXPECT_EQ(TForm1::SyntaxOfFile(QStringLiteral("/a.b/c")), std::nullopt);
    EXPECT_EQ(TForm1::SyntaxOfFile(QStringLiteral("x.php3")), std::nullopt);
    EXPECT_EQ(TForm1::SyntaxOfFile(QStringLiteral("x.CSS")), std::nullopt);
}

// Follows the marker through a load, typing, a save and a change of syntax. The last one sets it
// to "1" though the text is the same, and the file on disk keeps what the save wrote.
TEST_F(EditorTest, MarkerAfterOpenTypingAndSyntaxChange)
{
    writeBytes(path("site/a.htm"), "<p>text</p>");
    form->LoadDocument(path("site/a.htm"));
    EXPECT_EQ(form->marker(), QString());
    EXPECT_EQ(paneText(), "<p>text</p>");

    pane->setFocus();
    QTest::keyClicks(pane, "ab");
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(paneText(), "ab<p>text</p>");

    form->Action2Execute();
    EXPECT_EQ(form->marker(), QString());
    // A pick in the list runs a pass that marks the document modified.
    QTest::keyClicks(ui().synlist->lineEdit(), "x");
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(readBytes(path("site/a.htm")), "ab<p>text</p>");
}

TEST_F(EditorTest, TypingIntoTheSyntaxBoxRunsAPassPerKeystroke)
{
    ui().synlist->setEditText(QStringLiteral("PH"));
    // Setting the syntax from code may itself mark the document, so the marker is emptied to let
    // the keystroke's own effect show.
    form->setMarker(QString());
    // The cursor goes to the end so that the P completes "PHP" and isn't inserted elsewhere.
    QTest::keyClick(ui().synlist->lineEdit(), Qt::Key_End);
    QTest::keyClicks(ui().synlist->lineEdit(), "P");
    EXPECT_FALSE(ui().Check1->isChecked());  // "PHP"
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_TRUE(ui().Timer1->isActive());
    QTest::keyClicks(ui().synlist->lineEdit(), "x");
    EXPECT_TRUE(ui().Check1->isChecked());  // "PHPx" colours as HTML
}

TEST_F(EditorTest, TypingASyntaxNameKeepsTheFocusInTheBox)
{
    form->show();
    form->activateWindow();
    // Keyboard focus exists only in an active window, and the loop below asks the application
    // which widget has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const std::string text = paneText();
    ui().synlist->lineEdit()->setFocus();
    ui().synlist->lineEdit()->clear();
    // Each key goes to whatever widget has the focus at that moment, as with a real keyboard. If
    // the pass after "S" moved the focus to the pane, "Q" and "L" would land in the document, and
    // both the box and the text would differ.
    for (const char* key : {"S", "Q", "L"})
        QTest::keyClicks(QApplication::focusWidget(), key);
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("SQL"));
    EXPECT_EQ(paneText(), text);
    EXPECT_FALSE(ui().Check1->isChecked());
}

// An untitled document has no path to save to, so Save asks for one. Cancelling must leave the
// name and the marker as they were.
TEST_F(EditorTest, SaveOnUntitledWithSaveAsCancelled)
{
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    ASSERT_EQ(form->marker(), QStringLiteral("1"));
    // An empty name stands for a cancelled dialog.
    dialogs.saveAnswers.push_back(QString());
    form->Action2Execute();
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
    // The dialog starts in the root folder while no project is open.
    ASSERT_EQ(dialogs.saveStartFolders.size(), 1u);
    EXPECT_EQ(dialogs.saveStartFolders[0], QStringLiteral("/"));
}

// Save As to a .php name doesn't switch the syntax, unlike loading a file with a known extension.
// The new path becomes the document's name, and its folder becomes the file list's folder.
TEST_F(EditorTest, SaveAsKeepsTheSyntaxAndTitlesTheDocument)
{
    ui().synlist->setEditText(QStringLiteral("XML"));
    dialogs.saveAnswers.push_back(path("site/page.php"));
    form->FileSaveAs1Execute();
    EXPECT_EQ(form->CurrentFileName(), path("site/page.php"));
    EXPECT_EQ(ui().StatusPanel0->text(), path("site/page.php"));
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("XML"));
    EXPECT_EQ(readBytes(path("site/page.php")), paneText());
    EXPECT_EQ(form->fileListFolder(), path("site/"));
}

TEST_F(EditorTest, SaveThatCannotBeWrittenChangesNothing)
{
    writeBytes(path("site/a.htm"), "<p>a</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    // The parent folders don't exist, so creating the file has to fail.
    const QString missing = path("no/such/folder/b.htm");
    dialogs.saveAnswers.push_back(missing);
    try {
        form->FileSaveAs1Execute();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(QString::fromLocal8Bit(e.what()), QStringLiteral("Cannot create file ") + missing);
    }
    // The document keeps its old path and its unsaved mark, so a later Save still goes to a.htm
    // with the typed x.
    EXPECT_EQ(form->CurrentFileName(), path("site/a.htm"));
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(readBytes(path("site/a.htm")), "<p>a</p>");
}

TEST_F(EditorTest, OpenOfAMissingFileChangesNothing)
{
    const std::string before = paneText();
    EXPECT_THROW(form->LoadDocument(path("site/none.htm")), Error);
    EXPECT_EQ(paneText(), before);
    EXPECT_EQ(form->CurrentFileName(), kUntitled);
}

// Refusals are tested through the Ctrl+O shortcut, where the error ends up as a message to the
// user and isn't thrown to the caller. After each one the earlier page must still be there with
// its name, text and empty marker.
TEST_F(EditorTest, FilesThatCannotBeShownAreRefusedWithTheirReasonAndChangeNothing)
{
    const QString page = path("site/a.htm");
    writeBytes(page, "<p>a</p>\r\n");
    form->LoadDocument(page);
    const QString sparse = path("site/huge.htm");  // 2 GB, none of it on the disk
    writeBytes(sparse, "");
    // Extending an empty file to 2 × 2^30 bytes gives it the size without the data. The shift is
    // done in off_t because 2^31 doesn't fit a 32-bit int.
    ASSERT_EQ(::truncate(QFile::encodeName(sparse).constData(), off_t{2} << 30), 0);
    const QString longLine = path("site/minified.js");
    // The surrounding code adds 9 bytes to the run of a's, which puts the line just past
    // kMaxLineBytes.
    writeBytes(longLine, "var a='" + std::string(kMaxLineBytes, 'a') + "';\r\n");
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {"/dev/zero", "\nIt is a device, not a file."},
        {sparse, "\nIt is larger than 512 MB, the most that is read from one file."},
        {longLine, "\nIt has a line longer than 4 MB, more than the editor can show."},
        {path("site"), ""},
    };
    form->show();
    // Shortcuts are delivered only in the active window.
    QApplication::setActiveWindow(form);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Emptied for each case, so that exactly one message is expected every time.
        dialogs.messages.clear();
        dialogs.openAnswers.push_back(c.file);
        QTest::keyClick(pane, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "Cannot open file " + c.file + c.reason);
        EXPECT_EQ(paneText(), "<p>a</p>\r\n");
        EXPECT_EQ(form->CurrentFileName(), page);
        EXPECT_EQ(form->marker(), QString());
    }
}

// A line is too long past kMaxLineBytes bytes, where a CR ends it as much as
// an LF, wherever it starts and ends in the blocks the file is read in.
TEST_F(EditorTest, OnlyALineLongerThanThePaneCanShowIsRefused)
{
    const std::string line(kMaxLineBytes, 'a');
    // Two halves make kMaxLineBytes + 2000 bytes, so they open only if the character between them
    // counts as a line end. Were the CR ignored, the pair would be refused as one line.
    const std::string half(kMaxLineBytes / 2 + 1000, 'b');
    // Long lines that open are kept below the first screen: laying them out
    // is slow.
    std::string screen;
    for (int i = 0; i < 200; ++i)
        screen += "<p>\n";
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"as long as can be shown", screen + line + "\n<p>", false},
        {"one longer, starting inside a block", "<p>\n" + line + "a\n", true},
        {"one longer, at the end", "<p>\r\n" + line + "a", true},
        {"split by a CR", screen + half + "\r" + half + "\r\n", false},
        {"split by an LF", screen + half + "\n" + half, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("site/lines.js");
        writeBytes(file, c.bytes);
        writeBytes(path("site/a.htm"), "<p>a</p>");
        // Loading a small page first gives a known text that a refused load must leave in place.
        form->LoadDocument(path("site/a.htm"));
        if (c.refused) {
            EXPECT_THROW(form->LoadDocument(file), Error);
            EXPECT_EQ(paneText(), "<p>a</p>");
        } else {
            EXPECT_NO_THROW(form->LoadDocument(file));
            // The contents are plain ASCII, so the pane's size in bytes must equal the file's.
            EXPECT_EQ(paneText().size(), c.bytes.size());
        }
    }
    // A pipe's bytes are looked at in one piece.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "a pipe, too long" : "a pipe, split by a CR");
        const QString fifo = path(refused ? "site/long.js" : "site/split.js");
        // The writer has to be running before the load, because the load reads the pipe on this
        // thread and needs someone to fill it.
        std::thread writer = servePipe(fifo, refused ? "<p>\n" + line + "a\n" : screen + half + "\r" + half);
        const QString before = form->CurrentFileName();
        if (refused)
            EXPECT_THROW(form->LoadDocument(fifo), Error);
        else
            EXPECT_NO_THROW(form->LoadDocument(fifo));
        // A thread still joinable when destroyed ends the whole program, so nothing between its
        // start and this join may return early; the checks above are EXPECT and not ASSERT for
        // that reason.
        writer.join();
        EXPECT_EQ(form->CurrentFileName(), refused ? before : fifo);
    }
}

// A pipe can be read only once and has no size to ask for, yet it goes through the same open
// command, encoding choice and naming as a file: the byte E9 shows up in the pane as C3 A9.
TEST_F(EditorTest, APipeOpensWithWhatItsWriterSent)
{
    const QString fifo = path("site/live.htm");
    std::thread writer = servePipe(fifo, "<p>caf\xE9</p>\r\n");  // Windows-1252
    form->show();
    QApplication::setActiveWindow(form);
    dialogs.openAnswers.push_back(fifo);
    QTest::keyClick(pane, Qt::Key_O, Qt::ControlModifier);
    writer.join();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(paneText(), "<p>caf\xC3\xA9</p>\r\n");
    EXPECT_EQ(form->CurrentFileName(), fifo);
    EXPECT_EQ(ui().StatusEncoding->text(), QStringLiteral("Windows-1252"));
}

TEST_F(EditorTest, PromptNoGoesOnWithoutSaving)
{
    writeBytes(path("site/a.htm"), "<p>a</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    bool asked = false;
    answerPrompt(editor->frmnotsaved, false, &asked);
    form->Action1Execute();
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(path("site/a.htm")), "<p>a</p>");
    EXPECT_EQ(paneText(), kTemplate);
}

// The order matters: No comes first and leaves the document modified, so the second round prompts
// again, and Yes then writes the x. AskToSave returns true both times, since both answers let the
// caller go on.
TEST_F(EditorTest, PromptTakesYAndNAsKeys)
{
    writeBytes(path("site/a.htm"), "<p>a</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    for (const auto& [key, saved] : {std::pair{Qt::Key_N, "<p>a</p>"}, std::pair{Qt::Key_Y, "x<p>a</p>"}}) {
        bool ignored = false;
        // key is copied into a variable of the lambda's own because C++17 doesn't let a lambda
        // capture a structured binding.
        QTimer::singleShot(0, editor->frmnotsaved, [this, key = key, &ignored] {
            Tfrmnotsaved* prompt = editor->frmnotsaved;
            QTest::keyClick(prompt->focusWidget() ? prompt->focusWidget() : prompt, key);
            ignored = prompt->isVisible();
            // If the key did nothing, the prompt is closed by hand, so the test fails on ignored
            // and doesn't wait forever.
            if (ignored)
                prompt->reject();
        });
        EXPECT_TRUE(form->AskToSave());
        EXPECT_FALSE(ignored) << QTest::toString(QKeySequence(key)) << " left the prompt open";
        EXPECT_EQ(readBytes(path("site/a.htm")), saved);
    }
}

// Yes must write a.htm before b.htm replaces it in the pane; the x in a.htm proves the order.
TEST_F(EditorTest, PromptYesSavesThenGoesOn)
{
    writeBytes(path("site/a.htm"), "<p>a</p>");
    writeBytes(path("site/b.htm"), "<p>b</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    bool asked = false;
    answerPrompt(editor->frmnotsaved, true, &asked);
    dialogs.openAnswers.push_back(path("site/b.htm"));
    form->FileOpen1Execute();
    EXPECT_TRUE(asked);
    EXPECT_EQ(readBytes(path("site/a.htm")), "x<p>a</p>");
    EXPECT_EQ(paneText(), "<p>b</p>");

    // Not modified: no prompt.
    asked = false;
    // No answer is queued this time, so a prompt opening here would keep the call from returning.
    form->Action1Execute();
    EXPECT_FALSE(editor->frmnotsaved->isVisible());
}

// Yes leads to Save As for an untitled document, and cancelling that has to cancel New as well.
// Going on would throw away the typed x.
TEST_F(EditorTest, PromptYesOnUntitledWithSaveAsCancelledKeepsTheDocument)
{
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    bool asked = false;
    answerPrompt(editor->frmnotsaved, true, &asked);
    dialogs.saveAnswers.push_back(QString());
    form->Action1Execute();
    EXPECT_TRUE(asked);
    EXPECT_EQ(paneText(), "x" + kTemplate);
    EXPECT_EQ(QDir(path("site")).entryList(QDir::Files).size(), 0);
}

TEST_F(EditorTest, GotoCountsLinesFromZero)
{
    form->Action1Execute();
    ui().lineedit->setText(QStringLiteral("2"));
    form->gotoline1Click();
    EXPECT_EQ(pane->caretPos(), 10);  // "<html>\r\n\r\n"
    ui().lineedit->setText(QStringLiteral("0"));
    form->gotoline1Click();
    EXPECT_EQ(pane->caretPos(), 0);
    ui().lineedit->setText(QStringLiteral("99"));
    form->gotoline1Click();
    EXPECT_EQ(pane->caretPos(), pane->length());

    // Puts the caret at 18, neither the start nor the end, so that any move caused by the bad
    // input would show.
    ui().lineedit->setText(QStringLiteral("3"));
    form->gotoline1Click();
    ui().lineedit->setText(QStringLiteral("abc"));
    try {
        form->gotoline1Click();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(pane->caretPos(), 18);
}

TEST_F(EditorTest, LineDisplayFollowsTheCaret)
{
    form->Action1Execute();
    pane->collapseSelectionAt(20);  // in "<title>", line 3
    form->Edit1SelectionChange();
    EXPECT_EQ(ui().lineedit->text(), QStringLiteral("3"));
    EXPECT_EQ(ui().StatusPanel1->text(), QStringLiteral("Line: 3 of 7"));
}

// Each search starts from the selection the last one left, so the steps depend on their order.
// Ignoring case, "HEAD" first matches at 11 to 15, inside the tag that starts at 10.
TEST_F(EditorTest, FindHitAndMiss)
{
    form->Action1Execute();
    pane->collapseSelectionAt(0);
    TFindDialog* find = ui().FindDialog1;
    find->setFindText(QStringLiteral("HEAD"));
    form->FindDialog1Find();
    EXPECT_EQ(pane->selectionStartPos(), 11);
    EXPECT_EQ(pane->selectionEndPos(), 15);
    EXPECT_TRUE(dialogs.messages.empty());

    // Onward from the hit, the next one is in "</head>".
    form->FindDialog1Find();
    EXPECT_EQ(pane->selectionStartPos(), static_cast<long>(kTemplate.find("</head>") + 2));

    // The text has only the lower-case "head", so matching case gives a miss and its message.
    find->MatchCase->setChecked(true);
    form->FindDialog1Find();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Text not found: \"HEAD\""));

    // Upward, whole words only: "title" is found, "titl" is not.
    find->MatchCase->setChecked(false);
    find->WholeWord->setChecked(true);
    // Searching upward from "</head>", the nearest whole word "title" is the one in the closing
    // tag, hence rfind.
    find->Up->setChecked(true);
    find->setFindText(QStringLiteral("title"));
    form->FindDialog1Find();
    EXPECT_EQ(pane->selectionStartPos(), static_cast<long>(kTemplate.rfind("title")));
    find->setFindText(QStringLiteral("titl"));
    form->FindDialog1Find();
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(EditorTest, CutAndPasteAreEdits)
{
    form->Action1Execute();
    pane->setFocus();
    pane->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 6L);
    form->EditCut1Execute();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<html>"));
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(paneText(), kTemplate.substr(6));
    // The cut has already set the marker to "1", so it is put back to show that the paste sets it
    // by itself.
    form->setMarker(QStringLiteral("0"));
    pane->collapseSelectionAt(pane->length());
    form->EditPaste1Execute();
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(paneText(), kTemplate.substr(6) + "<html>");
}

TEST_F(EditorTest, ShortcutsWorkInTheManagerAndThePreviewKeepsF1)
{
    form->show();
    QWidget* manager = editor->frmmanager;
    manager->show();
    manager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager));
    QTest::keyClick(manager, Qt::Key_F1);
    EXPECT_TRUE(editor->Form4->isVisible());

    // In the preview F1 is its own command: back to the code window.
    editor->Form4->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor->Form4));
    // The code window is hidden first; otherwise it would be visible whatever F1 did.
    form->hide();
    QTest::keyClick(editor->Form4, Qt::Key_F1);
    EXPECT_TRUE(form->isVisible());
}

// The document is saved outside the project's folder, so the two folders differ and the list shows
// which one it follows. Once the project's folder is cleared, PointFileList falls back to the
// document's own.
TEST_F(EditorTest, ProjectFolderLeadsTheDialogsAndTheFileList)
{
    form->project()->setFolder(path("site"));
    dialogs.saveAnswers.push_back(path("elsewhere.htm"));
    form->FileSaveAs1Execute();
    ASSERT_EQ(dialogs.saveStartFolders.size(), 1u);
    EXPECT_EQ(dialogs.saveStartFolders[0], path("site/"));
    // The project's folder wins over the document's own.
    EXPECT_EQ(editor->frmmanager->fileListFolder(), path("site/"));
    form->project()->setFolder({});
    form->PointFileList();
    EXPECT_EQ(editor->frmmanager->fileListFolder(), root() + QLatin1Char('/'));
}

TEST_F(EditorTest, OtherWindowsReachTheDocumentThroughItsOperations)
{
    // The document's marker is the model; lblsaved shows it.
    form->setMarker(QString());
    EXPECT_EQ(ui().lblsaved->text(), QString());
    form->document()->setMarker(QStringLiteral("1"));
    EXPECT_EQ(ui().lblsaved->text(), QStringLiteral("1"));
    bool asked = false;
    answerPrompt(editor->frmnotsaved, false, &asked);
    // The marker was set to "1" through the document and not the form, and that alone must be
    // enough to bring up the prompt.
    form->AskToSave();
    EXPECT_TRUE(asked);

    // The preview's start page drops a pending automatic preview.
    pane->setFocus();
    // Typing starts the timer, which gives the start page something to stop.
    QTest::keyClicks(pane, "x");
    ASSERT_TRUE(ui().Timer1->isActive());
    editor->Form4->navigateStartPage();
    EXPECT_FALSE(ui().Timer1->isActive());

    // "Working offline" and the browser's switch go together.
    form->setWorkingOffline(false);
    EXPECT_FALSE(ui().CheckBox1->isChecked());
    EXPECT_FALSE(editor->Form4->offline());
    form->setWorkingOffline(true);
    EXPECT_TRUE(ui().CheckBox1->isChecked());
    EXPECT_TRUE(editor->Form4->offline());
}
