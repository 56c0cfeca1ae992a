// The suite by keyboard alone: each window walked with Tab, arrows, Enter,
// Escape and the short-cuts, through the real widgets, checking the effect.
#include "support.h"

#include "codegen/form5.h"
#include "editor/smallwindows.h"
#include "platform/file_widgets.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <set>

using namespace vorn;
using namespace vorn::test;

namespace {

class KeyboardTest : public ManagerTest {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        form->show();
        activate(form);
        pane->setFocus();
    }
    static void activate(QWidget* w)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // A key to whatever has the focus, as the keyboard sends it.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k, m);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Tabs until w has the focus; false if it never comes.
    static bool tabTo(QWidget* w)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != w; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == w;
    }
};

TEST_F(KeyboardTest, TheManagerInsertsASnippetAndOpensAFileWithoutTheMouse)
{
    writeBytes(path("site/a.htm"), "<p>a</p>");
    writeBytes(path("site/b.htm"), "<p>b</p>");
    form->LoadDocument(path("site/a.htm"));
    pane->collapseSelectionAt(0);

    // F11: the panel, on its quick code page, with the keyboard in the upper list.
    key(Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager));
    EXPECT_EQ(QApplication::focusWidget(), manager->ListBox1);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const QString entry = manager->ListBox1->currentItem()->text();
    ASSERT_FALSE(entry.isEmpty());
    key(Qt::Key_Return);
    EXPECT_EQ(paneText(), entry.toStdString() + "<p>a</p>");  // inserted once
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), pane);

    // Back to the panel; Ctrl+PgUp turns to the file list, Enter opens the file.
    key(Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager));
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(manager->PageControl1->currentWidget(), manager->TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), manager->FileListBox1);
    ASSERT_EQ(manager->FileListBox1->count(), 2);
    form->setMarker(QString());
    key(Qt::Key_End);
    key(Qt::Key_Return);
    EXPECT_EQ(form->CurrentFileName(), path("site/b.htm"));
    EXPECT_EQ(paneText(), "<p>b</p>");
    // Ctrl+Tab goes round the pages.
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(manager->PageControl1->currentWidget(), manager->TabSheet2);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(manager->PageControl1->currentWidget(), manager->TabSheet3);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(manager->PageControl1->currentWidget(), manager->TabSheet1);

    // Escape closes it, as its Close button does.
    key(Qt::Key_Escape);
    EXPECT_FALSE(manager->isVisible());
}

TEST_F(KeyboardTest, TheCodeGeneratorMakesAndInsertsACodeWithoutTheMouse)
{
    TForm5* g = editor->Form5;
    writeBytes(path("site/a.htm"), "<p>a</p>\r\n");
    form->LoadDocument(path("site/a.htm"));
    key(Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitForWindowActive(g));
    ASSERT_EQ(QApplication::focusWidget(), g->colorback);
    type(QStringLiteral("#FF0000"));  // the field's text was selected: typing replaces it
    ASSERT_TRUE(tabTo(g->dxButton2));
    key(Qt::Key_Space);
    EXPECT_EQ(paneText(), "<p>a</p>\r\n<body bgcolor=\"#FF0000\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" "
                          "alink=\"Yellow\">\r\n");
    // Ctrl+Tab turns the page, from a field as from the code.
    activate(g);
    g->colorback->setFocus();
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(g->PageControl1->currentIndex(), 1);
    g->PageControl1->setCurrentIndex(5);
    g->linecode->setFocus();
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g->PageControl1->currentIndex(), 4);
    key(Qt::Key_Escape);
    EXPECT_FALSE(g->isVisible());
}

TEST_F(KeyboardTest, APickerTakesItsFileWithEnter)
{
    // The quick code list picker of "Open List1/List2": arrows, then Enter as "Ok".
    Tfrmopenlists* lists = editor->frmopenlists;
    lists->show();
    activate(lists);
    bool ran = false;
    whenShown(editor->frmopenlist1list2, [&] {
        QWidget* list = editor->frmopenlist1list2->FileListBox1;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);  // the first entry
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    }, &ran);
    lists->dxButton2->setFocus();
    key(Qt::Key_Space);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(editor->frmopenlist1list2->isVisible());
    EXPECT_EQ(lists->Edit2->text(), qcode(QStringLiteral("html2.qzl")));
    // The keyboard is back where it was before the picker came up.
    EXPECT_TRUE(QTest::qWaitForWindowActive(lists));
    EXPECT_EQ(QApplication::focusWidget(), lists->dxButton2);
    key(Qt::Key_Escape);
    EXPECT_FALSE(lists->isVisible());
}

TEST_F(KeyboardTest, AProjectIsCreatedAndOpenedWithoutTheMouse)
{
    QDir(root()).mkpath(QStringLiteral("shared/vornpro/projects"));
    QDir(root()).mkpath(QStringLiteral("shop"));
    form->setMarker(QString());
    Tfrmprojects* projects = editor->frmprojects;
    projects->setStartTemplate(QStringLiteral(VORN_SOURCE_DIR "/data/index.htm"));
    // File, Projects: Alt+F, then the item's mnemonic.
    key(Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitForWindowActive(projects));
    EXPECT_EQ(QApplication::focusWidget(), projects->projecttitle);
    type(QStringLiteral("Shop"));
    ASSERT_TRUE(tabTo(projects->Edit1));
    type(path("shop"));
    ASSERT_TRUE(tabTo(projects->dxButton2));
    key(Qt::Key_Space);
    EXPECT_FALSE(projects->isVisible());
    EXPECT_EQ(ui().prodir1->text(), path("shop"));
    EXPECT_EQ(form->CurrentFileName(), path("shop/index.htm"));

    // Open it again from the other page: Ctrl+Tab, an arrow, Enter.
    form->setMarker(QString());
    form->project()->setFolder({});
    activate(form);
    key(Qt::Key_F, Qt::AltModifier);
    menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitForWindowActive(projects));
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(projects->PageControl1->currentIndex(), 1);
    ASSERT_TRUE(tabTo(projects->FileListBox1));
    key(Qt::Key_Down);
    EXPECT_EQ(projects->Edit2->text(), path("shop"));
    key(Qt::Key_Return);
    EXPECT_FALSE(projects->isVisible());
    EXPECT_EQ(ui().prodir1->text(), path("shop"));
}

TEST_F(KeyboardTest, EveryMenuOpensWithItsAltLetterFromThePane)
{
    // The bar's buttons "Show Preview Window" and "Show Vorn Manager" must not
    // take Search's and Help's letters.
    auto* bar = form->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->actions().size(), 5);
    for (QAction* title : bar->actions()) {
        SCOPED_TRACE(title->text().toStdString());
        const QKeySequence letter = QKeySequence::mnemonic(title->text());
        ASSERT_FALSE(letter.isEmpty());
        for (int press = 0; press < 2; ++press) {
            pane->setFocus();
            QTest::keyClick(pane, letter[0].key(), Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr) << "press " << press;
            EXPECT_EQ(popup, title->menu());
            QTest::keyClick(popup, Qt::Key_Escape);
            QTest::keyClick(bar, Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }

    // Search, Find by keys alone: the menu bar holds the focus while its
    // menu is open, and Find must still be for the pane, which holds the
    // new page.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_S, Qt::AltModifier);
    QWidget* search = QApplication::activePopupWidget();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(ui().SearchFind1->isEnabled());
    EXPECT_TRUE(ui().SearchReplace1->isEnabled());
    QTest::keyClick(search, Qt::Key_F);
    TFindDialog* find = ui().FindDialog1;
    ASSERT_TRUE(find->isVisible());
    // The dialog's field, as typed into (offscreen, the dialog is not
    // given the focus a window manager gives it).
    QTest::keyClicks(find->FindWhat, QStringLiteral("New Page"));
    QTest::keyClick(find->FindWhat, Qt::Key_Return);
    EXPECT_EQ(pane->selectedText(), QStringLiteral("New Page"));
    find->hide();
}

// Tab from the first control visits every control that takes the focus
// once, in reading order (no step goes back up the window, except the
// wrap to the first), and comes back to the first.
void expectTabWalk(QWidget* window)
{
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::set<QWidget*> expected;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            expected.insert(w);
    // The first control in reading order: the top one, the left one of a row.
    auto at = [window](QWidget* w) { return w->mapTo(window, QPoint(0, 0)); };
    QWidget* first = nullptr;
    for (QWidget* w : expected)
        if (!first || at(w).y() < at(first).y() || (at(w).y() == at(first).y() && at(w).x() < at(first).x()))
            first = w;
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{first};
    for (int i = 0; i < 200; ++i) {
        // The editing pane types Tab; Ctrl+Tab leaves it.
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at, Qt::Key_Tab, qobject_cast<TEditPane*>(at) ? Qt::ControlModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (now == first)
            break;
        visited.push_back(now);
    }
    EXPECT_EQ(QApplication::focusWidget(), first) << "Tab never came back";
    std::set<QWidget*> seen(visited.begin(), visited.end());
    EXPECT_EQ(seen.size(), visited.size()) << "a control was visited twice";
    for (QWidget* w : expected)
        EXPECT_TRUE(seen.count(w)) << "not reached: " << w->metaObject()->className() << " "
                                   << w->objectName().toStdString() << " " << w->accessibleName().toStdString();
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const QRect a(visited[i - 1]->mapTo(window, QPoint(0, 0)), visited[i - 1]->size());
        const QRect b(visited[i]->mapTo(window, QPoint(0, 0)), visited[i]->size());
        // Down the window, or on to the next column.
        EXPECT_TRUE(b.bottom() >= a.top() || b.left() >= a.right()) << "goes back up: " << visited[i - 1]->objectName().toStdString() << " -> "
                                       << visited[i]->objectName().toStdString();
    }
}

// The Alt letters of the controls that window shows, each with the
// controls that own it: the menu bar's titles, the buttons' and group
// boxes' mnemonics, the labels' that lead to a buddy, and the tabs'.
std::map<QChar, QStringList> altLetters(QWidget* window)
{
    std::map<QChar, QStringList> owners;
    auto add = [&owners](const QString& text, const QString& owner) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        if (!mnemonic.isEmpty())
            owners[QChar(mnemonic[0].key()).toUpper()] << owner + QLatin1String(" \"") + text + QLatin1Char('"');
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    add(a->text(), QStringLiteral("menu"));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->shortcut().isEmpty() && (button->shortcut()[0].keyboardModifiers() & Qt::AltModifier))
                add(button->text(), QLatin1String(w->metaObject()->className()));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy())
                add(label->text(), QStringLiteral("label"));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->isCheckable() || box->focusProxy())
                add(box->title(), QStringLiteral("group"));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(tabs->tabText(i), QStringLiteral("tab"));
        }
    }
    return owners;
}

// Each Alt letter of the window leads to one control.
void expectOwnLetters(QWidget* window)
{
    for (const auto& [letter, owners] : altLetters(window))
        EXPECT_EQ(owners.size(), 1) << "Alt+" << QString(letter).toStdString() << " in "
                                    << window->objectName().toStdString() << ": "
                                    << owners.join(QStringLiteral(", ")).toStdString();
}

TEST_F(KeyboardTest, TabVisitsEveryControlOnceInReadingOrder)
{
    forEveryPage(keyboardWindows(), [](QWidget* window, int) {
        expectTabWalk(window);
        expectOwnLetters(window);
    });
    // The search dialogs, whose focus offscreen does not follow the keys.
    for (QWidget* dialog : std::initializer_list<QWidget*>{ui().FindDialog1, ui().ReplaceDialog1}) {
        dialog->show();
        expectOwnLetters(dialog);
        EXPECT_GE(altLetters(dialog).size(), 6u) << dialog->objectName().toStdString();
        dialog->hide();
    }
}

} // namespace

namespace {

TEST_F(KeyboardTest, EscapeClosesEveryToolWindow)
{
    for (QWidget* w : std::initializer_list<QWidget*>{manager, editor->Form5, editor->frmhelp1, editor->frmnewedit,
                                                      editor->frmopenlists}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        activate(w);
        key(Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
}

} // namespace
