// The main window's controls driven as a person drives them: the syntax box,
// the status bar under menu hints, Find on the focused field, undo in other
// windows, and the names a screen reader reads.
#include "support.h"

#include "editor/finddialog.h"
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/smallwindows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <set>

using namespace vorn;
using namespace vorn::test;

namespace {

// PHP and HTML colour this differently.
const std::string kPhpPage = "<?php echo 'a'; ?>\r\n<p>x</p>\r\n";

// Adds to EditorTest what tests with real focus need. A test calls showForm first, because focus
// checks and clicks mean something only once the window is active, and then loadPhpPage when it
// has to tell one syntax from another by the styles in the pane.
class ControlsTest : public EditorTest {
protected:
    // The ASSERT macros need a function that returns void. When one fails here it leaves this
    // helper only: the test is marked as failed, but its next statement still runs.
    void showForm()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void showWindow(QWidget* w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The closing check guards the tests that use this page: if PHP and HTML gave it the same
    // styles, a comparison of styles would pass whichever syntax was in force.
    void loadPhpPage()
    {
        writeBytes(path("site/a.htm"), kPhpPage);
        form->LoadDocument(path("site/a.htm"));
        ASSERT_NE(expectedStyles(kPhpPage, "PHP"), expectedStyles(kPhpPage, "HTML"));
    }
    // The point is in the viewport's coordinates, so clicks at it have to be sent to
    // pane->viewport(), not to the pane or the form.
    QPoint inPane() const { return QPoint(pane->viewport()->width() / 2, 5); }
};

} // namespace

TEST_F(ControlsTest, TypedSyntaxNameIsKeptAsTypedWhenThePaneIsClicked)
{
    showForm();
    loadPhpPage();
    QLineEdit* box = ui().synlist->lineEdit();
    // Only the exact name counts: "php" colours as HTML and leaves Check1 ticked, while "PHP"
    // colours as PHP and clears it. "Xm" begins the name XML, and must be neither completed nor
    // taken for it.
    const struct {
        const char* typed;
        const char* colouredAs;
        bool automatic;
    } cases[] = {{"php", "HTML", true}, {"PHP", "PHP", false}, {"x", "HTML", true}, {"Xm", "HTML", true}};
    for (const auto& c : cases) {
        // Each round starts from HTML colouring, so the styles left by the round before cannot
        // satisfy the checks below.
        ui().synlist->setEditText(QStringLiteral("HTML"));
        form->synlistChange();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        // Selecting everything first makes the typed name replace "HTML" instead of being inserted
        // into it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, c.typed);
        // The test does not call synlistChange after typing. The colouring checked below has to
        // come from the window's own reaction to the typing and to the box losing the focus.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, inPane());
        EXPECT_TRUE(pane->hasFocus()) << c.typed;
        EXPECT_EQ(ui().synlist->currentText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(ui().Check1->isChecked(), c.automatic) << c.typed;
        EXPECT_EQ(paneStyles(pane), expectedStyles(kPhpPage, c.colouredAs)) << c.typed;
        EXPECT_EQ(paneText(), kPhpPage);
    }
}

TEST_F(ControlsTest, ArrowKeyPickInTheSyntaxBoxGivesThePaneTheFocus)
{
    showForm();
    loadPhpPage();
    QTest::mouseClick(ui().synlist->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(ui().synlist->currentText(), QStringLiteral("HTML"));
    // Emptied so that the "1" expected below can only come from the pick itself.
    form->setMarker(QString());
    // Sent to whichever widget has the focus, as a real key press would be. One step down from
    // HTML is PHP.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(ui().synlist->currentText(), QStringLiteral("PHP"));
    EXPECT_TRUE(pane->hasFocus());
    EXPECT_FALSE(ui().Check1->isChecked());
    EXPECT_EQ(form->marker(), QStringLiteral("1"));
    EXPECT_EQ(paneStyles(pane), expectedStyles(kPhpPage, "PHP"));
    // The next key goes into the document.
    QTest::keyClicks(QApplication::focusWidget(), "z");
    // The "z" lands in front of the page because the caret is still at the start after loading; a
    // pick that moved it would show here.
    EXPECT_EQ(paneText(), "z" + kPhpPage);
}

TEST_F(ControlsTest, MenuHintsLeaveTheFileNameAndTheLineDisplay)
{
    showForm();
    // Counts only visible labels, so a hint still stored in a hidden label is not taken for one on
    // show.
    auto hintShown = [this](const QString& text) {
        for (QLabel* l : form->statusBar()->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    };
    QMenu* file = ui().MainMenu1->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    // popup returns at once, where exec would block the test until the menu closed.
    file->popup(form->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::mouseMove(file, file->actionGeometry(ui().FileOpen1).center());
    // The item may become active only after some events have been handled, hence the wait of up to
    // two seconds before the hint is checked.
    ASSERT_TRUE(waitUntil([&] { return file->activeAction() == ui().FileOpen1; }, 2000));
    EXPECT_TRUE(hintShown(QStringLiteral("Opens an existing file")));
    EXPECT_TRUE(ui().StatusPanel0->isVisible());
    EXPECT_TRUE(ui().StatusPanel1->isVisible());
    EXPECT_EQ(ui().StatusPanel0->text(), kUntitled);
    file->close();

    // A hint sent from anywhere in the window, then the empty one that ends it.
    QStatusTipEvent tip(QStringLiteral("Finds the specified text"));
    // Qt passes a status tip event from a widget up through its parents, so one sent to the tool
    // bar can reach the main window.
    QApplication::sendEvent(ui().ToolBar2, &tip);
    EXPECT_TRUE(hintShown(QStringLiteral("Finds the specified text")));
    EXPECT_TRUE(ui().StatusPanel0->isVisible());
    EXPECT_TRUE(ui().StatusPanel1->isVisible());
    // The braces matter: with round brackets this line would declare a function named end instead
    // of creating an event.
    QStatusTipEvent end{QString()};
    QApplication::sendEvent(ui().ToolBar2, &end);
    EXPECT_FALSE(hintShown(QStringLiteral("Finds the specified text")));
}

TEST_F(ControlsTest, FindSearchesTheFocusedFieldAndFollowsItsText)
{
    showForm();
    form->Action1Execute();
    QLineEdit* gotoField = ui().lineedit;
    QTest::mouseClick(gotoField, Qt::LeftButton);
    ASSERT_TRUE(gotoField->hasFocus());
    QTest::keyClick(gotoField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(gotoField, Qt::Key_Backspace);
    EXPECT_FALSE(ui().SearchFind1->isEnabled());
    QTest::keyClicks(gotoField, "1213");
    EXPECT_TRUE(ui().SearchFind1->isEnabled());
    QTest::keyClick(gotoField, Qt::Key_Home);

    // Kept to show at the end that searching the field has not moved the caret in the document.
    const long caret = pane->caretPos();
    QTest::keyClick(gotoField, Qt::Key_F, Qt::ControlModifier);
    TFindDialog* find = ui().FindDialog1;
    ASSERT_TRUE(find->isVisible());
    find->setFindText(QStringLiteral("1"));
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    // In "1213" the digit 1 stands at positions 0 and 2. The first search starts at the caret,
    // which Home put at 0, and finds position 0; the second goes on after that match and finds
    // position 2.
    EXPECT_EQ(gotoField->selectionStart(), 0);
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_EQ(gotoField->selectionStart(), 2);
    EXPECT_EQ(gotoField->selectedText(), QStringLiteral("1"));
    // Upward from there; then nothing is left above the start.
    find->Up->setChecked(true);
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_EQ(gotoField->selectionStart(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // The match at 0 is selected and nothing lies above it. The search does not wrap round to the
    // 1 at position 2 but reports that the text was not found.
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Text not found: \"1\""));
    // Whole words only, from the start: "12" is part of one, "1213" is one.
    QTest::keyClick(gotoField, Qt::Key_Home);
    find->Down->setChecked(true);
    find->WholeWord->setChecked(true);
    find->setFindText(QStringLiteral("12"));
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    // The count goes from 1 to 2: "12" does occur at position 0, but the "1" after it belongs to
    // the same word, so the match is refused.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    find->setFindText(QStringLiteral("1213"));
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    EXPECT_EQ(gotoField->selectedText(), QStringLiteral("1213"));
    find->WholeWord->setChecked(false);
    EXPECT_EQ(gotoField->text(), QStringLiteral("1213"));
    EXPECT_EQ(pane->caretPos(), caret);
    EXPECT_EQ(pane->selectionStartPos(), pane->selectionEndPos());

    // Back in the pane, Find searches the document again.
    find->hide();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, inPane());
    // The click that gave the pane the focus also placed its caret, so the caret goes back to the
    // start before the search.
    pane->collapseSelectionAt(0);
    ui().SearchFind1->trigger();
    find->Down->setChecked(true);
    find->setFindText(QStringLiteral("head"));
    QTest::mouseClick(find->FindNext, Qt::LeftButton);
    // The template begins with "<html>", two CR LF pairs and "<head>". That is 6 + 4 characters
    // and the "<", so "head" starts at 11 and its four letters end at 15.
    EXPECT_EQ(pane->selectionStartPos(), 11);
    EXPECT_EQ(pane->selectionEndPos(), 15);
}

TEST_F(ControlsTest, UndoAndRedoInAnotherWindowsFieldStayInTheField)
{
    showForm();
    pane->setFocus();
    // Gives the document an edit that could be undone. If Ctrl+Z in another window reached the
    // pane, this "x" would vanish and the comparison with the saved text would fail.
    QTest::keyClicks(pane, "x");
    const std::string document = paneText();
    // Writable fields, and a read-only one, which has no undo of its own.
    std::vector<std::pair<QWidget*, QLineEdit*>> fields = {
        {ui().FindDialog1, ui().FindDialog1->FindWhat},
        {editor->frmnewedit, editor->frmnewedit->Edit1},
        {editor->frmopenlists, editor->frmopenlists->Edit1},
    };
    ASSERT_TRUE(editor->frmopenlists->Edit1->isReadOnly());
    // Whatever fields the generator, help and manager windows hold.
    for (QWidget* w : std::initializer_list<QWidget*>{editor->Form5, editor->frmhelp1, editor->frmmanager})
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            fields.emplace_back(w, e);
    for (auto [window, field] : fields) {
        const std::string where = window->objectName().toStdString() + "/" + field->objectName().toStdString();
        showWindow(window);
        field->setFocus();
        // QLineEdit::setText clears the field's undo history, so the one Ctrl+Z below can take
        // back the typed "b" but not the "a".
        field->setText(QStringLiteral("a"));
        QTest::keyClicks(field, "b");
        const QString typed = field->text();
        // A read-only field ignores the "b" and stays at "a". Undo then has nothing to change, so
        // the same expectations serve both kinds of field.
        ASSERT_EQ(typed, QLatin1String(field->isReadOnly() ? "a" : "ab")) << where;
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QStringLiteral("a")) << where;
        EXPECT_EQ(paneText(), document) << where;
        QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(field->text(), typed) << where;
        EXPECT_EQ(paneText(), document) << where;
        window->hide();
    }
}

TEST_F(ControlsTest, EveryInteractiveControlOfEveryWindowHasAnAccessibleName)
{
    const std::set<QAccessible::Role> interactive = {
        QAccessible::PushButton, QAccessible::CheckBox,    QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::List,      QAccessible::Tree,        QAccessible::Table,
        QAccessible::SpinBox,    QAccessible::Slider,      QAccessible::ButtonMenu,  QAccessible::ButtonDropDown,
        QAccessible::PageTab,
    };
    // Unnamed controls are gathered rather than failed one by one, so a single run reports them
    // all. The names found are kept as well, to prove that the walk really reached the controls.
    std::vector<std::string> unnamed;
    std::set<QString> named;
    // A std::function, because the lambda calls itself for the children and a lambda held in an
    // auto variable cannot do that by name.
    std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node,
                                                                           const QString& where) {
        if (!node || !node->isValid())
            return;
        const QString name = node->text(QAccessible::Name);
        // Builds a readable path for the failure message: the accessible name if there is one,
        // else the class of the object, else "?" when no object stands behind the node.
        const QString here = where + QLatin1Char('/') + (name.isEmpty() ? node->object() ? node->object()->metaObject()->className() : QStringLiteral("?") : name);
        if (interactive.count(node->role())) {
            named.insert(name);
            if (name.trimmed().isEmpty())
                unnamed.push_back(here.toStdString() + " (role " + std::to_string(node->role()) + ")");
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), here);
    };

    const std::vector<QWidget*> windows = {
        editor->Form1,         editor->Form2,        editor->Form3,         editor->Form4,
        editor->Form5,         editor->ImageInsert,  editor->frmprojects,   editor->Form8,
        editor->frmnotsaved,   editor->frmmanager,   editor->frmnewedit,    editor->frmexcodlist1,
        editor->frmoecodlist,  editor->frmopenlists, editor->frmopenlist1list2, editor->frmhelp1,
        ui().FindDialog1,      ui().ReplaceDialog1};
    for (QWidget* w : windows) {
        w->show();
        walk(QAccessible::queryAccessibleInterface(w), w->objectName());
        w->hide();
    }
    // The walk reaches the pane, the boxes in the menu bar's row, the other
    // windows' lists and the find and replace dialogs.
    for (const char* name : {"Editor", "Automatic Preview", "Word Wrap", "Line number", "Syntax", "Yes",
                             "Quick code list 1", "Your list", "Match whole word only", "Replace with:",
                             "Regular expression", "Replace All"})
        EXPECT_TRUE(named.count(QString::fromLatin1(name))) << name;
    // The macro evaluates what is streamed into it only on failure, so the list is put together
    // only when there is something to report.
    EXPECT_TRUE(unnamed.empty()) << [&] {
        std::string all;
        for (const auto& u : unnamed)
            all += u + "\n";
        return all;
    }();
}

// The main window 500 px wide, as a small screen leaves it.
class NarrowTest : public ControlsTest {
protected:
    std::string settings() const override
    {
        std::string ini = ControlsTest::settings();
        // The 9 is the length of "Width=800". The base settings must contain that text: otherwise
        // find returns npos and replace throws.
        ini.replace(ini.find("Width=800"), 9, "Width=500");
        return ini;
    }
};

TEST_F(NarrowTest, ShortCutsWorkWhenTheirButtonsAreOutOfSight)
{
    showForm();
    ASSERT_EQ(form->frameGeometry().width(), 500);
    // The tool bar's buttons no longer fit and go into its overflow.
    QToolButton* manager = nullptr;
    // The button is looked up by the action it carries, which works whether or not it is on show.
    for (auto* b : ui().ToolBar1->findChildren<QToolButton*>())
        if (b->defaultAction() == ui().Action8)
            manager = b;
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->isVisible());  // the case this test is about
    pane->setFocus();
    const struct {
        Qt::Key key;
        QWidget* window;
    } keys[] = {{Qt::Key_F11, editor->frmmanager}, {Qt::Key_F10, editor->Form5}, {Qt::Key_F1, editor->Form4}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.window->objectName().toStdString());
        // The window opened by the previous key may have taken the activation, so the main window
        // takes it back before the next key is sent.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClick(QApplication::focusWidget(), k.key);
        EXPECT_TRUE(k.window->isVisible());
        k.window->hide();
    }
    // F2 saves, through no visible button at all.
    writeBytes(path("site/a.htm"), "<p>a</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->setFocus();
    QTest::keyClicks(pane, "x");
    QTest::keyClick(pane, Qt::Key_F2);
    // Reads the file from disk, not the pane, so the "x" typed at the start proves that F2 saved.
    EXPECT_EQ(readBytes(path("site/a.htm")), "x<p>a</p>");
}

namespace {

// Clicks every box of the menu row at the end of its caption and checks
// that the box it meant toggles, that each shows its whole caption and that
// none covers another or the menus. Returns the number of lines the row uses.
int checkMenuRowBoxes(const MainWindowControls& c)
{
    QWidget* row = c.MainMenu1->parentWidget();
    // Starts with the menu bar and grows by each box checked, so every box is compared with the
    // menus and with all the boxes before it, and each pair is tested once.
    std::vector<QWidget*> seen{c.MainMenu1};
    int lines = 1;
    for (QCheckBox* box : {c.Check1, c.CheckBox1, c.CheckBox2, c.CheckBox3}) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_TRUE(box->isVisible());
        EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_TRUE(row->rect().contains(box->geometry()));
        for (QWidget* other : seen)
            EXPECT_FALSE(box->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        if (box->geometry().top() >= c.MainMenu1->geometry().bottom())
            lines = 2;
        seen.push_back(box);
        const bool was = box->isChecked();
        // Where the caption's last letter is drawn when the box is wide enough.
        QStyleOptionButton option;
        option.initFrom(box);
        // Uses the size the box asks for, not the one it got. In a squeezed box the end of the
        // caption then falls outside it, and the hit test below finds something else.
        option.rect = QRect(QPoint(0, 0), box->sizeHint());
        option.text = box->text();
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
        const QPoint end = box->mapTo(row, QPoint(caption.right() - 2, box->height() / 2));
        QWidget* hit = row->childAt(end);
        EXPECT_EQ(hit, box);
        // QTest delivers a click straight to the widget it is given, even a covered one. Only
        // childAt tells whether a person could hit the box there, so the clicks are skipped when
        // it finds another widget.
        if (hit != box)
            continue;
        QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(row, end));
        EXPECT_NE(box->isChecked(), was);
        // The second click puts the box back as it was found.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(row, end));
        EXPECT_EQ(box->isChecked(), was);
    }
    return lines;
}

} // namespace

TEST_F(ControlsTest, MenuRowShowsEveryBoxWholeOnOneLine)
{
    showForm();
    EXPECT_EQ(checkMenuRowBoxes(ui()), 1);
}

TEST_F(NarrowTest, MenuRowWrapsSoEveryBoxShowsItsWholeCaption)
{
    showForm();
    ASSERT_EQ(form->frameGeometry().width(), 500);
    // At 800 px the same boxes fit on one line; at 500 px at least one has to start below the
    // menus.
    EXPECT_EQ(checkMenuRowBoxes(ui()), 2);
    // The pane starts below the row however many lines it takes.
    EXPECT_GE(pane->mapTo(form, QPoint(0, 0)).y(), ui().MainMenu1->parentWidget()->geometry().bottom());
}
