// Replace, driven as a person drives it: Ctrl+H, typing into the dialog's
// fields, its boxes and buttons, then undo in the pane.
#include "support.h"

#include "editor/finddialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

using namespace vorn;
using namespace vorn::test;

namespace {

// Types text as keys; characters beyond ASCII come as the key events an
// input method sends.
void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks a box on its caption, where a person clicks it (its middle can be
// empty space beside a short caption).
void clickBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, caption.center());
}

class ReplaceTest : public EditorTest {
protected:
    void showForm()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Loads text as a saved page and puts the caret at its start.
    void load(const std::string& text, const char* name = "site/a.htm")
    {
        writeBytes(path(QString::fromLatin1(name)), text);
        form->LoadDocument(path(QString::fromLatin1(name)));
        pane->setFocus();
        pane->collapseSelectionAt(0);
    }
    // Ctrl+H from the focused control, then the fields typed into.
    TReplaceDialog* openReplace(QWidget* from, const char* what, const char* with, bool regex = false)
    {
        QTest::keyClick(from, Qt::Key_H, Qt::ControlModifier);
        TReplaceDialog* d = ui().ReplaceDialog1;
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->FindWhat, Qt::LeftButton);
        QTest::keyClick(d->FindWhat, Qt::Key_A, Qt::ControlModifier);
        type(d->FindWhat, QString::fromUtf8(what));
        QTest::mouseClick(d->ReplaceWith, Qt::LeftButton);
        QTest::keyClick(d->ReplaceWith, Qt::Key_A, Qt::ControlModifier);
        type(d->ReplaceWith, QString::fromUtf8(with));
        if (d->RegularExpression->isChecked() != regex)
            clickBox(d->RegularExpression);
        return d;
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

} // namespace

TEST_F(ReplaceTest, ReplaceAllIsOneUndoStepAndSaysHowMany)
{
    showForm();
    const std::string page = "<p>cat</p>\r\n<p>catalog cat</p>\r\n<!-- cat -->\r\n";
    load(page);
    form->setMarker(QString());
    TReplaceDialog* d = openReplace(pane, "cat", "dog");
    clickBox(d->WholeWord);
    click(d->ReplaceAll);
    const std::string replaced = "<p>dog</p>\r\n<p>catalog dog</p>\r\n<!-- dog -->\r\n";
    EXPECT_EQ(paneText(), replaced);
    EXPECT_EQ(ui().StatusHint->text(), QStringLiteral("Replaced 3 occurrences"));
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(paneStyles(pane), expectedStyles(replaced, "HTML"));
    EXPECT_TRUE(dialogs.messages.empty());
    // One Ctrl+Z in the pane takes all three back, one Ctrl+Y redoes them.
    d->hide();
    form->activateWindow();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(paneText(), page);
    EXPECT_EQ(paneStyles(pane), expectedStyles(page, "HTML"));
    EXPECT_EQ(ui().StatusHint->text(), QString()) << "the count outlived the text it counted";
    QTest::keyClick(pane, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(paneText(), replaced);
    // Nothing left to replace: the same message as Find's, the text untouched.
    QTest::keyClick(pane, Qt::Key_H, Qt::ControlModifier);
    click(d->ReplaceAll);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Text not found: \"cat\""));
    EXPECT_EQ(paneText(), replaced);
}

TEST_F(ReplaceTest, FindAndReplaceStartWithTheSelectedPieceOfALine)
{
    showForm();
    load("<p>a.b</p>\r\n<p>axb a.b</p>\r\n");
    TFindDialog* find = ui().FindDialog1;
    TReplaceDialog* d = ui().ReplaceDialog1;
    auto selectFirst = [this] {
        pane->collapseSelectionAt(3);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(pane, Qt::Key_Right, Qt::ShiftModifier);
    };
    selectFirst();
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(find->FindWhat->text(), QStringLiteral("a.b"));
    EXPECT_EQ(find->FindWhat->selectedText(), QStringLiteral("a.b")) << "typing would add to it";
    // Find Next goes on from the selection to the next one.
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_EQ(pane->selectionStartPos(), 19);
    find->hide();
    selectFirst();
    QTest::keyClick(pane, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("a.b"));
    // With the expression box ticked, the selection is looked for as it
    // stands: "axb" is no match.
    clickBox(d->RegularExpression);
    d->hide();
    selectFirst();
    QTest::keyClick(pane, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("a\\.b"));
    QTest::mouseClick(d->FindNext, Qt::LeftButton);
    EXPECT_EQ(pane->selectionStartPos(), 19);
    d->hide();
    // Over a line end, or with nothing selected, the fields keep what they had.
    pane->collapseSelectionAt(5);
    QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(find->FindWhat->text(), QStringLiteral("a.b"));
    find->hide();
    pane->collapseSelectionAt(0);
    QTest::keyClick(pane, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("a\\.b"));
    // A kept search is selected too: typing starts a new one.
    QTest::keyClicks(d->FindWhat, "x");
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("x"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReplaceTest, ReplaceReplacesTheFoundMatchAndGoesToTheNext)
{
    showForm();
    load("a <b>one</b> <B>two</b> <b>three</b>");
    TReplaceDialog* d = openReplace(pane, "<b>(\\w+)</b>", "<strong>\\1</strong>", true);
    // The caret is no match: the first press only finds.
    click(d->Replace);
    EXPECT_EQ(pane->selectionStartPos(), 2);
    EXPECT_EQ(pane->selectionEndPos(), 12);
    click(d->Replace);
    EXPECT_EQ(paneText(), "a <strong>one</strong> <B>two</b> <b>three</b>");
    // Match case is off: "<B>" matches too.
    EXPECT_EQ(pane->selectionStartPos(), 23);
    clickBox(d->MatchCase);
    // With it on, the selection is no match any more: the next one is found instead.
    click(d->Replace);
    EXPECT_EQ(paneText(), "a <strong>one</strong> <B>two</b> <b>three</b>");
    EXPECT_EQ(pane->selectionStartPos(), 34);
    click(d->Replace);
    EXPECT_EQ(paneText(), "a <strong>one</strong> <B>two</b> <strong>three</strong>");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Text not found: \"<b>(\\w+)</b>\""));
    // Find Next from the start finds only what is left, "<B>" once case does not matter.
    pane->collapseSelectionAt(0);
    click(d->FindNext);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    clickBox(d->MatchCase);
    click(d->FindNext);
    EXPECT_EQ(pane->selectionStartPos(), 23);
    EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
}

TEST_F(ReplaceTest, BadExpressionOrReferenceIsExplainedAndChangesNothing)
{
    showForm();
    const std::string page = "<p>(a)</p>";
    load(page);
    TReplaceDialog* d = openReplace(pane, "(a", "b", true);
    click(d->ReplaceAll);
    click(d->Replace);
    click(d->FindNext);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    for (const QString& m : dialogs.messages)
        EXPECT_EQ(m, QStringLiteral("Invalid regular expression: missing closing parenthesis (at the end)"));
    openReplace(pane, "(a)", "\\2", true);
    click(d->ReplaceAll);
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[3],
              QStringLiteral("The replacement refers to group \\2, but the regular expression has only 1 group"));
    // Unticked, the same text is plain.
    clickBox(d->RegularExpression);
    QTest::mouseClick(d->FindWhat, Qt::LeftButton);
    QTest::keyClick(d->FindWhat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->FindWhat, "(a)");
    click(d->ReplaceAll);
    EXPECT_EQ(paneText(), "<p>\\2</p>");
    EXPECT_EQ(dialogs.messages.size(), 4u);
    // The buttons wait for something to find.
    QTest::keyClick(d->FindWhat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->FindWhat, Qt::Key_Backspace);
    for (QPushButton* b : {d->FindNext, d->Replace, d->ReplaceAll})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(ReplaceTest, AWindows1252PageKeepsEveryOtherByte)
{
    showForm();
    // Not UTF-8, so read as Windows-1252: é, €, a C1 byte, and the words to replace.
    const std::string bytes = "<p>caf\xe9 \x80 x \x81 na\xefve x</p>\r\n";
    load(bytes);
    EXPECT_EQ(ui().StatusEncoding->text(), QStringLiteral("Windows-1252"));
    TReplaceDialog* d = openReplace(pane, "x", "y");
    click(d->ReplaceAll);
    EXPECT_EQ(ui().StatusHint->text(), QStringLiteral("Replaced 2 occurrences"));
    // Replacing a character outside ASCII too.
    openReplace(pane, "é", "e");
    click(d->ReplaceAll);
    EXPECT_EQ(ui().StatusHint->text(), QStringLiteral("Replaced 1 occurrence"));
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_F2);
    EXPECT_EQ(readBytes(path("site/a.htm")), "<p>cafe \x80 y \x81 na\xefve y</p>\r\n");
}

TEST_F(ReplaceTest, ActsOnTheFocusedFieldLikeFind)
{
    showForm();
    load("1213");
    const std::string page = paneText();
    QLineEdit* field = ui().lineedit;
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "1213");
    TReplaceDialog* d = openReplace(field, "1", "9");
    click(d->ReplaceAll);
    EXPECT_EQ(field->text(), QStringLiteral("9293"));
    EXPECT_EQ(ui().StatusHint->text(), QStringLiteral("Replaced 2 occurrences"));
    EXPECT_EQ(paneText(), page);
    // Replace in the field: find, then replace and find the next.
    openReplace(field, "9", "é");
    field->setCursorPosition(0);
    click(d->Replace);
    EXPECT_EQ(field->selectionStart(), 0);
    click(d->Replace);
    EXPECT_EQ(field->text(), QStringLiteral("é293"));
    EXPECT_EQ(field->selectionStart(), 2);
    EXPECT_EQ(field->selectedText(), QStringLiteral("9"));
    // The field's own undo takes the replacements back.
    d->hide();
    form->activateWindow();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("9293"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("1213"));
    EXPECT_EQ(paneText(), page);
}

TEST_F(ReplaceTest, ReplaceAllKeepsTheCaretsLineWhereItWasOnScreen)
{
    showForm();
    // Each "x" becomes two lines; the caret's line moves down by the lines
    // added above it and stays at the same height on screen.
    std::string page;
    for (int i = 0; i < 400; ++i)
        page += (i % 4 == 0 ? "<p>x</p>" : "<p>line " + std::to_string(i) + "</p>") + "\r\n";
    load(page);
    const long caretLine = 201;  // "<p>line 201</p>"
    pane->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(caretLine));
    pane->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(caretLine - 5));
    const long caret = pane->caretPos() + 5;  // in "line"
    pane->collapseSelectionAt(caret);
    TReplaceDialog* d = openReplace(pane, "x", "x\\r\\n", true);
    click(d->ReplaceAll);
    EXPECT_EQ(ui().StatusHint->text(), QStringLiteral("Replaced 100 occurrences"));
    const long added = 51;  // lines 0, 4, ..., 200
    EXPECT_EQ(pane->lineOf(pane->caretPos()), caretLine + added);
    EXPECT_EQ(pane->caretPos(), caret + 2 * added);
    EXPECT_EQ(pane->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), caretLine + added - 5);
}
