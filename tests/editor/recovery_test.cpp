// The recovery journal: written after typing pauses, removed when the work is
// saved or replaced, written on SIGTERM, and offered back by the next start
// after the editor was killed.
#include "support.h"

#include "editor/recovery.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/journal.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <csignal>
#include <memory>

namespace vorn::test {
namespace {

// Stands in for the user at message boxes. Questions are recorded and answered from a queue, while
// other boxes go to the base class, so a test can check questions and error messages separately.
class AnsweringQuestions : public AnsweringDialogs {
public:
    // Used up from the front, one for each question. When it is empty the question's default
    // button is the answer.
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<QString> questions;

    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton def) override
    {
        if (icon != QMessageBox::Question)
            return AnsweringDialogs::message(parent, icon, title, text, buttons, def);
        questions.push_back(text);
        if (answers.empty())
            return def;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A real editor process; see recovery_child.cpp.
class Child {
public:
    // Returns without waiting for the child; the first call of line() does that. Errors go to the
    // test's own error output, so the output read by line() holds only what the child reports.
    explicit Child(const QStringList& args)
    {
        process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/recovery_child"));
        process.setArguments(args);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }
    // Runs also when an assertion leaves the test early, so no editor stays behind holding a live
    // journal. SIGKILL cannot be caught, so the child writes nothing more on its way out.
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
    }
    // The next line the child prints.
    QByteArray line()
    {
        QElapsedTimer clock;
        clock.start();
        // Waits for a whole line, in steps of 200 ms and for up to a minute, as the child has to
        // start a full editor first. If the time runs out, the result is whatever has arrived,
        // possibly nothing.
        while (!process.canReadLine() && clock.elapsed() < 60000)
            process.waitForReadyRead(200);
        return process.readLine().trimmed();
    }
    // What the pane held after typing, as the child reported it.
    std::string typed()
    {
        const QByteArray l = line();
        EXPECT_TRUE(l.startsWith("typed ")) << l.toStdString();
        // Skips the six characters of "typed ". The text travels as hex, so line ends and NUL
        // bytes in it cannot break the one-line reply.
        return QByteArray::fromHex(l.mid(6)).toStdString();
    }
    // Waits for the end as well, so that after a fatal signal the journal no longer belongs to a
    // running process when the test looks at it.
    void signal(int sig)
    {
        ::kill(static_cast<pid_t>(process.processId()), sig);
        process.waitForFinished(10000);
    }

    QProcess process;
};

// Keeps the command line plain ASCII, so the typed text reaches the child unchanged whatever the
// locale.
QString hex(const QString& utf8Text)
{
    return QString::fromLatin1(utf8Text.toUtf8().toHex());
}

class RecoveryTest : public EditorTest {
protected:
    // Set in the constructor because gtest runs SetUp after it. The tests call startUp themselves,
    // once the journal they want found is in place.
    RecoveryTest() { runFormShow = false; }
    void SetUp() override
    {
        EditorTest::SetUp();
        // Done after the base class's SetUp, so that this object is the one in force when the test
        // begins.
        Dialogs::setInstance(&questions);
    }
    // The child inherits the test's environment, so both must arrive at the same folder for these
    // tests to mean anything.
    std::string folder() const { return recoveryFolder(); }
    // Lists the folder anew on each call, so two calls in a row can differ while an editor is
    // running.
    std::vector<JournalEntry> journals() const { return listJournals(folder()); }
    // The pause the issue gives a killed editor: the journal's 2 s and a margin.
    static void pause() { QTest::qWait(kJournalDelayMs + 500); }

    AnsweringQuestions questions;
};

// One document and the text typed at its start. The typed text is given twice: as characters for
// the child, and as the bytes expected in the document.
struct KilledCase {
    const char* name;
    std::string fileBytes;
    const char* fileName;
    QString typedText;
    std::string typedBytes;  // in the document's encoding
    const char* encoding;
    const char* syntax;
};

TEST_F(RecoveryTest, KilledEditorIsOfferedExactlyWhatWasTypedAndYesRestoresIt)
{
    // In Windows-1252 the euro sign is 80 and the u with two dots is FC, so four characters make
    // four bytes. The last file is built with an explicit length of 7, since a plain C string
    // would end at its first NUL.
    const KilledCase cases[] = {
        {"Windows-1252", "<p>caf\xe9</p>\r\n", "page.htm", QStringLiteral("\u20ac\u00fc x"), "\x80\xfc x",
         "Windows-1252", "HTML"},
        {"UTF-8", "<?php echo '\xc3\xa9'; ?>\r\n", "script.php", QStringLiteral("gr\u00fc\u00df"),
         "gr\xc3\xbc\xc3\x9f", "UTF-8", "PHP"},
        {"NUL and lone LF", std::string("a\0b\nc\n\0", 7), "data.pas", QStringLiteral("zz"), "zz", "UTF-8",
         "DELPHI SCRIPT"},
    };
    for (const KilledCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.fileName));
        writeBytes(file, c.fileBytes);
        std::string paneBytes;
        {
            Child child({QStringLiteral("type"), QStringLiteral("--open"), file, hex(c.typedText)});
            paneBytes = child.typed();
            // A killed process gets no chance to write, so the journal must be on disk before the
            // signal.
            pause();
            child.signal(SIGKILL);
        }
        ASSERT_EQ(journals().size(), 1u);
        // The process that wrote it is gone, which is what makes the journal free to be offered.
        EXPECT_FALSE(journals()[0].live);

        // Fresh windows play the part of the next start. The form and pane pointers must be
        // fetched again, because the old ones belonged to the windows this replaces.
        editor = std::make_unique<EditorWindows>();
        form = editor->Form1;
        pane = ui().Edit1;
        editor->Form3->Timer1->start(0);
        // The fixture serves all the cases, so the last one's question must go. No answer is
        // queued, and the default given instead is the one that restores.
        questions.questions.clear();
        form->startUp();

        ASSERT_EQ(questions.questions.size(), 1u);
        // The file name is escaped because its dots would otherwise match any character. The time
        // is checked by its shape only.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Recover unsaved changes to %1 from "
                                                      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\?$")
                                           .arg(QRegularExpression::escape(file)))
                        .match(questions.questions[0])
                        .hasMatch())
            << questions.questions[0].toStdString();
        EXPECT_EQ(pane->text8(), paneBytes);
        // The pane holds UTF-8, while these are the bytes a save would write, in the file's own
        // encoding.
        EXPECT_EQ(form->documentBytes(), c.typedBytes + c.fileBytes);
        EXPECT_EQ(form->CurrentFileName(), file);
        EXPECT_STREQ(encodingName(form->document()->encoding()), c.encoding);
        EXPECT_EQ(ui().synlist->currentText(), QString::fromLatin1(c.syntax));
        EXPECT_EQ(form->marker(), QStringLiteral("1"));
        // The caret counts the pane's UTF-8 bytes, not characters: in the first case 3 + 2 + 1 + 1
        // = 7 for four characters.
        EXPECT_EQ(pane->caretPos(), static_cast<long>(c.typedText.toUtf8().size()));

        // The journal is ours until the work is saved.
        ASSERT_EQ(journals().size(), 1u);
        // The restored work is still unsaved, so the journal stays and now counts as held by this
        // process. No other editor would be offered it.
        EXPECT_TRUE(journals()[0].live);
        form->Action2Execute();
        EXPECT_EQ(readBytes(file), c.typedBytes + c.fileBytes);
        EXPECT_TRUE(journals().empty());
    }
}

TEST_F(RecoveryTest, UntitledWorkIsOfferedUnderTheUntitledNameAndNoDeletesIt)
{
    {
        Child child({QStringLiteral("type"), hex(QStringLiteral("<b>"))});
        ASSERT_NE(child.typed(), "");
        pause();
        child.signal(SIGKILL);
    }
    ASSERT_EQ(journals().size(), 1u);
    // Queued because the default would restore the text.
    questions.answers = {QMessageBox::No};
    form->startUp();
    ASSERT_EQ(questions.questions.size(), 1u);
    EXPECT_TRUE(questions.questions[0].startsWith(QStringLiteral("Recover unsaved changes to new.htm from ")));
    // A refusal is final: the journal goes, and a later start would not ask again.
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(form->marker(), QString());
    EXPECT_EQ(paneText().find("<b>"), std::string::npos);
}

TEST_F(RecoveryTest, SavedDocumentLeavesNoJournal)
{
    const QString file = path(QStringLiteral("saved.htm"));
    writeBytes(file, "<p>\r\n");
    {
        Child child({QStringLiteral("type"), QStringLiteral("--open"), file, QStringLiteral("--save"),
                     hex(QStringLiteral("x"))});
        // The child saves before it reports, so once this returns the file is written.
        child.typed();
        // Lasts beyond the journal's delay, so a write that the save had failed to cancel would
        // show up.
        pause();
        child.signal(SIGKILL);
    }
    EXPECT_EQ(readBytes(file), "x<p>\r\n");
    EXPECT_TRUE(journals().empty());
    form->startUp();
    EXPECT_TRUE(questions.questions.empty());
}

TEST_F(RecoveryTest, SigtermWritesTheJournalAtOnceAndEndsAsTheSignalSays)
{
    Child child({QStringLiteral("type"), hex(QStringLiteral("abc"))});
    const std::string typed = child.typed();
    EXPECT_TRUE(journals().empty());  // well before the pause is over
    child.signal(SIGTERM);
    // QProcess reports a process ended by a signal as a crash. A normal exit here would mean that
    // the handler wrote the journal but swallowed the signal.
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(journals().size(), 1u);
    const Journal j = decodeJournal(readFile(journals()[0].path));
    EXPECT_EQ(j.text, typed);
    // An untitled document is stored with an empty name; "new.htm" appears only in the question.
    EXPECT_EQ(j.fileName, "");
}

TEST_F(RecoveryTest, TwoRunningEditorsNeverTakeEachOthersJournal)
{
    Child child({QStringLiteral("type"), hex(QStringLiteral("theirs"))});
    child.typed();
    ASSERT_TRUE(waitUntil([&] { return journals().size() == 1; }, 5000));
    form->startUp();
    // The child still runs, so its journal is live and startUp must pass over it without asking.
    EXPECT_TRUE(questions.questions.empty());
    EXPECT_TRUE(journals()[0].live);

    // Ours, while theirs still runs: a third editor starting now takes neither.
    QTest::keyClicks(pane, QStringLiteral("ours"));
    ASSERT_TRUE(waitUntil([&] { return journals().size() == 2; }, 5000));
    Child third({QStringLiteral("recover")});
    // In this mode the child prints the pane first and then the file or "none"; the first line is
    // not needed.
    third.line();
    EXPECT_EQ(third.line(), "none");
    third.process.waitForFinished(10000);
    // Both journals are still there, so the third start neither took nor removed one.
    EXPECT_EQ(journals().size(), 2u);
}

TEST_F(RecoveryTest, DamagedJournalIsReportedByNameAndKept)
{
    const std::string bad = folder() + "vornpro-1-damaged.journal";
    makeRecoveryFolder(folder());
    std::string bytes = encodeJournal(Journal{"/x.htm", "UTF-8", false, "HTML", 0, 0, 1, "text"});
    // Three bytes short, as a write that was cut off would leave it.
    bytes.resize(bytes.size() - 3);  // torn
    writeFile(bad, bytes);
    form->startUp();
    EXPECT_TRUE(questions.questions.empty());
    ASSERT_EQ(questions.messages.size(), 1u);
    EXPECT_TRUE(questions.messages[0].contains(fromPath(bad))) << questions.messages[0].toStdString();
    // Compared byte for byte: a journal that cannot be read is left as it was, so what it holds is
    // not lost.
    EXPECT_EQ(readFile(bad), bytes);
    EXPECT_EQ(pane->text8().find("text"), std::string::npos);
}

TEST_F(RecoveryTest, JournalFollowsAPauseAndGoesWhenTheWorkIsSavedOrReplaced)
{
    form->startUp();
    const QString file = path(QStringLiteral("doc.htm"));
    writeBytes(file, "<p>\r\n");
    const QString other = path(QStringLiteral("other.htm"));
    writeBytes(other, "<i>\r\n");
    // The first two ways keep the work and ask nothing. The other three would lose it, so the
    // question must come up first. Exit stands last because it closes the form that the others
    // use.
    const struct {
        const char* name;
        bool asks;  // the unsaved-work question comes up
        std::function<void()> act;
    } ways[] = {
        {"Save", false, [&] { form->Action2Execute(); }},
        {"Save As", false, [&] {
             questions.saveAnswers = {path(QStringLiteral("copy.htm"))};
             form->FileSaveAs1Execute();
         }},
        {"New", true, [&] { form->Action1Execute(); }},
        {"Open", true, [&] {
             questions.openAnswers = {other};
             form->FileOpen1Execute();
         }},
        {"Exit", true, [&] { form->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Starts each way from a clean, named document, whatever the one before left open.
        form->LoadDocument(file);
        pane->setFocus();
        QTest::keyClicks(pane, QStringLiteral("k"));
        EXPECT_TRUE(journals().empty());  // never on the keystroke itself
        ASSERT_TRUE(waitUntil([&] { return journals().size() == 1; }, kJournalDelayMs + 2000));
        const Journal j = decodeJournal(readFile(journals()[0].path));
        EXPECT_EQ(j.text, pane->text8());
        bool asked = false;
        // Queued before the action because the question holds the action up until it is answered.
        // The queued call then runs inside that wait, notes that the question is visible and
        // answers it.
        if (way.asks)
            QTimer::singleShot(0, editor->frmnotsaved, [&] {
                asked = editor->frmnotsaved->isVisible();
                editor->frmnotsaved->dxButton2->click();  // "No": the work is discarded
            });
        way.act();
        EXPECT_EQ(asked, way.asks);
        EXPECT_TRUE(journals().empty());
    }
}

TEST_F(RecoveryTest, ALongTextIsJournalledWholeAndAnEditWhileItIsCopiedIsNeverHalfKept)
{
    form->startUp();
    std::string text;
    for (int i = 0; text.size() < (std::size_t{12} << 20); ++i)
        text += "<p>line " + std::to_string(i) + " caf\xC3\xA9</p>\n";
    const QString file = path(QStringLiteral("long.htm"));
    writeBytes(file, text);
    form->LoadDocument(file);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_K);
    const std::string first = pane->text8();
    ASSERT_TRUE(waitUntil([&] { return journals().size() == 1; }, kJournalDelayMs + 5000));
    const std::string journal = journals()[0].path;
    // The journal's file can appear before this check has a full text to read, so the content is
    // polled separately.
    ASSERT_TRUE(waitUntil([&] { return decodeJournal(readFile(journal)).text == first; }, 5000));
    const Journal j = decodeJournal(readFile(journal));
    EXPECT_EQ(j.fileName, toPath(file));
    EXPECT_EQ(j.encoding, "UTF-8");
    // The caret was at the start and one ASCII key went in, which puts it at byte 1.
    EXPECT_EQ(j.caret, 1u);

    // Due again, and typed into once the first slices are copied: the
    // journal keeps the text before, then holds the text after.
    QTest::keyClick(pane, Qt::Key_Home);
    // Called directly to start the next write at once, without waiting out the pause.
    form->recovery()->timeUp();
    QCoreApplication::processEvents();  // the first slice is copied
    QTest::keyClick(pane, Qt::Key_Z);
    const std::string last = pane->text8();
    std::string seen;
    EXPECT_TRUE(waitUntil(
        [&] {
            seen = decodeJournal(readFile(journal)).text;
            // Holds at each poll: the journal goes from the whole old text to the whole new one,
            // with no mixture between.
            EXPECT_TRUE(seen == first || seen == last) << "a journal of " << seen.size() << " bytes that is neither";
            return seen == last;
        },
        kJournalDelayMs + 5000));
    EXPECT_TRUE(questions.messages.empty()) << questions.messages.front().toStdString();

    form->Action2Execute();  // saved: the journal goes
    EXPECT_TRUE(journals().empty());
}

// A long Windows-1252 document is journalled a slice at a time too: in its
// own bytes, or in the pane's once it holds a character the code page has not.
TEST_F(RecoveryTest, ALongWindows1252TextIsJournalledInItsOwnBytesOrElseThePanes)
{
    form->startUp();
    std::string text;
    for (int i = 0; text.size() < (std::size_t{6} << 20); ++i)
        text += "<p>line " + std::to_string(i) + " caf\xE9</p>\r\n";
    const QString file = path(QStringLiteral("legacy.htm"));
    writeBytes(file, text);
    form->LoadDocument(file);
    // The lone E9 before "<" is not valid UTF-8, so the file must be taken as Windows-1252; the
    // rest of the test depends on it.
    ASSERT_EQ(form->document()->encoding(), TextEncoding::Windows1252);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_K);
    ASSERT_TRUE(waitUntil([&] { return journals().size() == 1; }, kJournalDelayMs + 5000));
    const std::string journal = journals()[0].path;
    // Compared with the file's bytes, where the accented letter is the single E9, so the journal
    // was converted back from the pane's UTF-8.
    ASSERT_TRUE(waitUntil([&] { return decodeJournal(readFile(journal)).text == "k" + text; }, 5000));
    Journal j = decodeJournal(readFile(journal));
    EXPECT_EQ(j.encoding, "Windows-1252");
    EXPECT_FALSE(j.paneText);

    QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_unknown, QString(QChar(0x0101)), Qt::NoModifier);  // not in the code page
    form->recovery()->timeUp();
    const std::string pane8 = pane->text8();
    ASSERT_TRUE(waitUntil([&] { return decodeJournal(readFile(journal)).text == pane8; }, 5000));
    j = decodeJournal(readFile(journal));
    // The flag tells a reader that the text is the pane's UTF-8 and not in the document's
    // encoding.
    EXPECT_TRUE(j.paneText);
    // One byte for the "k" and two for U+0101 in UTF-8.
    EXPECT_EQ(j.caret, 3u);
    EXPECT_TRUE(questions.messages.empty()) << questions.messages.front().toStdString();
}

} // namespace
} // namespace vorn::test
