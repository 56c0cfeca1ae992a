// The colouring pass: the styles the pane shows, what a pass does to the
// window, undo across passes.
#include "support.h"

#include "editor/colouring.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace vorn;
using namespace vorn::test;

namespace {

std::string sampleHtml()
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<p class=\"c" + std::to_string(i) + "\">Line " + std::to_string(i) +
                " &amp; <!-- note --> <b>bold</b></p>\r\n";
    return text;
}

} // namespace

TEST_F(EditorTest, PaneShowsTheStylesOfAFreshPassAfterEveryKindOfEdit)
{
    writeBytes(path("site/a.htm"), sampleHtml());
    form->LoadDocument(path("site/a.htm"));
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));

    // A keystroke in the middle opens a comment that runs to the next "-->".
    pane->setFocus();
    const long middle = pane->length() / 2;
    pane->collapseSelectionAt(middle);
    QTest::keyClicks(pane, "<!--");
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    EXPECT_LT(pane->lastStyledCount(), pane->length() - middle + 4);

    // Deleting it again, and a non-ASCII character.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(pane, Qt::Key_Backspace);
    QTest::sendKeyEvent(QTest::Press, pane, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    // One character typed into plain text restyles only a few bytes.
    EXPECT_LT(pane->lastStyledCount(), 40);

    // A syntax change recolours everything.
    ui().synlist->setEditText(QStringLiteral("JAVA SCRIPT"));
    form->synlistChange();
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "JAVA SCRIPT"));
}

// A text of many blocks: a comment opened at the top recolours all of it
// (the screen and a stretch past it at once, the rest while idle), closing it
// recolours it back, and a paste and its undo in the middle; each time the
// pane shows what a whole pass gives, and a keystroke far from any change of
// state restyles only near it.
TEST_F(EditorTest, LongTextKeepsTheStylesOfAWholePass)
{
    // No "-->" anywhere: a comment opened runs to the end.
    std::string text;
    while (text.size() < 400 * 1024)
        text += "<p class=\"c\">Line &amp; <b>bold</b> <a href=x>link</a></p>\r\n";
    writeBytes(path("site/long.htm"), text);
    form->LoadDocument(path("site/long.htm"));
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    pane->setFocus();

    pane->collapseSelectionAt(0);
    QTest::keyClicks(pane, "<!-");
    QTest::keyClick(pane, Qt::Key_Minus);
    const std::string commented = expectedStyles(paneText(), "HTML");
    EXPECT_GT(pane->lastStyledCount(), static_cast<long>(kColourAhead));
    EXPECT_EQ(paneStyles(pane).substr(0, kColourAhead), commented.substr(0, kColourAhead));
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), commented);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(pane, Qt::Key_Backspace);
    EXPECT_EQ(paneText(), text);
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), expectedStyles(text, "HTML"));

    QGuiApplication::clipboard()->setText(QString::fromStdString("<!-- " + text.substr(0, 100000)));
    pane->collapseSelectionAt(pane->length() / 2);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paneText(), text);
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), expectedStyles(text, "HTML"));

    pane->collapseSelectionAt(pane->length() / 3);
    QTest::keyClick(pane, Qt::Key_X);
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    EXPECT_LT(pane->lastStyledCount(), 40);
}

// Scrolled to the end before the idle pass got there, the pane colours what
// it shows first.
TEST_F(EditorTest, TextScrolledIntoViewIsColouredBeforeItIsShown)
{
    std::string text;
    while (text.size() < 3 * kColourAhead)
        text += "<p class=\"c\">Line &amp; <b>bold</b></p>\r\n";
    writeBytes(path("site/long.htm"), text);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->LoadDocument(path("site/long.htm"));
    waitForIdleColouring();
    pane->setFocus();
    pane->collapseSelectionAt(0);
    QTest::keyClicks(pane, "<!--");  // everything after it changes
    auto* timer = form->findChild<QTimer*>(QStringLiteral("ColourTimer"));
    ASSERT_TRUE(timer->isActive());
    const std::string whole = expectedStyles(paneText(), "HTML");
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    pane->viewport()->repaint();
    const long lastLine = pane->lineCount() - 1;
    const auto from = static_cast<std::size_t>(pane->lineStart(lastLine - 5));
    EXPECT_EQ(paneStyles(pane).substr(from), whole.substr(from));
    waitForIdleColouring();
    EXPECT_EQ(paneStyles(pane), whole);
}

TEST_F(EditorTest, TextAfterANulByteKeepsTheDefaultStyle)
{
    const std::string text("<b>x</b>\0<b>y</b>", 17);
    writeBytes(path("site/nul.htm"), text);
    form->LoadDocument(path("site/nul.htm"));
    const std::string styles = paneStyles(pane);
    EXPECT_EQ(styles.substr(0, 8), expectedStyles("<b>x</b>", "HTML"));
    EXPECT_EQ(styles.substr(8), std::string(9, '\0'));
}

TEST_F(EditorTest, APassCollapsesTheSelectionAndSetsTheWindowState)
{
    form->Action1Execute();
    form->setMarker(QString());
    pane->setFocus();
    // Select "head" and type over it.
    pane->SendScintilla(QsciScintillaBase::SCI_SETSEL, 11UL, 15L);
    ui().Check1->setChecked(false);
    QTest::keyClicks(pane, "body");
    EXPECT_EQ(paneText().substr(10, 6), "<body>");
    EXPECT_EQ(pane->selectionStartPos(), 15);
    EXPECT_EQ(pane->selectionEndPos(), 15);
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_TRUE(ui().Timer1->isActive());
    EXPECT_TRUE(ui().Check1->isChecked());
    EXPECT_EQ(ui().lineedit->text(), QStringLiteral("2"));

    // Any text but the seven other names colours as HTML.
    const struct {
        const char* syntax;
        bool automatic;
    } names[] = {{"PHP", false},         {"XML", false},         {"SQL", false}, {"VBSCRIPT", false},
                 {"DELPHI SCRIPT", false}, {"JAVA SCRIPT", false}, {"CSS", false}, {"css", true},
                 {"php", true},          {"", true},             {"HTML", true}};
    for (const auto& n : names) {
        ui().synlist->setEditText(QString::fromLatin1(n.syntax));
        form->setMarker(QString());
        form->synlistChange();
        EXPECT_EQ(ui().Check1->isChecked(), n.automatic) << n.syntax;
        EXPECT_EQ(form->marker(), QStringLiteral("1")) << n.syntax;
    }
}

TEST_F(EditorTest, UndoAfterColouringGivesBackThePreviousText)
{
    form->setCloseTags(false);  // every key as typed
    form->Action1Execute();
    const std::string before = paneText();
    pane->setFocus();
    pane->collapseSelectionAt(8);
    QTest::keyClicks(pane, "<p>hi</p>");
    const std::string typed = paneText();
    ASSERT_NE(typed, before);
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paneText(), before);
    EXPECT_EQ(paneStyles(pane), expectedStyles(before, "HTML"));
    form->EditRedo1Execute();
    EXPECT_EQ(paneText(), typed);
    form->EditUndo1Execute();
    EXPECT_EQ(paneText(), before);
    // The template is where the history starts.
    form->EditUndo1Execute();
    EXPECT_EQ(paneText(), before);
}

TEST_F(EditorTest, TypingLessThanSlashClosesTheOpenElementAsOneEdit)
{
    // On in a settings file without the key.
    ASSERT_TRUE(ui().CheckBox3->isChecked());
    form->Action1Execute();
    pane->setFocus();
    pane->collapseSelectionAt(8);
    QTest::keyClicks(pane, "<div><p>hi<br></");
    const std::string closed = "<html>\r\n<div><p>hi<br></p>\r\n<head>";
    EXPECT_EQ(paneText().substr(0, closed.size()), closed);
    EXPECT_EQ(pane->caretPos(), 26);
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
    // One undo takes the completion back with the typed "/".
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    const std::string undone = "<html>\r\n<div><p>hi<br><\r\n";
    EXPECT_EQ(paneText().substr(0, undone.size()), undone);
    // Typed on after it: the next element out.
    QTest::keyClicks(pane, "/");
    QTest::keyClicks(pane, "</");
    const std::string both = "<html>\r\n<div><p>hi<br></p></div>\r\n<head>";
    EXPECT_EQ(paneText().substr(0, both.size()), both);

    struct Case {
        const char* syntax;
        bool box;
        const char* typed;
    } cases[] = {
        {"XML", true, "<Doc><Item>x</Item></Doc>"},
        {"SQL", true, "<Doc></"},
        {"HTML", false, "<Doc></"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syntax);
        form->setMarker(QString());  // no save prompt
        form->Action1Execute();
        if (ui().CheckBox3->isChecked() != c.box)
            QTest::mouseClick(ui().CheckBox3, Qt::LeftButton);
        ui().synlist->setEditText(QString::fromLatin1(c.syntax));
        form->synlistChange();
        pane->setFocus();
        pane->collapseSelectionAt(0);
        QTest::keyClicks(pane, c.syntax == std::string("XML") ? "<Doc><Item>x</</" : "<Doc></");
        EXPECT_EQ(paneText().substr(0, std::string(c.typed).size()), c.typed);
    }
}

TEST_F(EditorTest, WordWrapStopsThePendingPreview)
{
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    ASSERT_TRUE(ui().Timer1->isActive());
    ui().CheckBox2->setChecked(true);
    form->CheckBox2Click();
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_EQ(pane->wrapMode(), QsciScintilla::WrapWord);
}
