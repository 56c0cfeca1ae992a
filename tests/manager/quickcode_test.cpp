// The quick code windows: choosing the manager's two lists, and building,
// saving and editing a list of one's own.
#include "support.h"

#include "manager/quickcode_list.h"
#include "platform/file_widgets.h"

#include <QLineEdit>
#include <QPushButton>

using namespace vorn;
using namespace vorn::test;

namespace {

class QuickCodeTest : public ManagerTest {
protected:
    // Picks the file called name in a picker that is up, and presses Ok.
    static void pick(TQuickCodePicker* picker, const QString& name)
    {
        const int row = rowOf(picker->FileListBox1, name);
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(picker->FileListBox1, row);
        QTest::mouseClick(picker->dxButton1, Qt::LeftButton);
    }
};

TEST_F(QuickCodeTest, OpenListsChoosesTheManagersLists)
{
    writeBytes(qcode("mine.qzu"), "one\r\n\r\nlast");
    writeBytes(qcode("notes.txt"), "x");
    manager->show();
    Tfrmopenlists* lists = editor->frmopenlists;
    EXPECT_TRUE(lists->Edit1->text().isEmpty());
    QTest::mouseClick(manager->dxButton2, Qt::LeftButton);
    ASSERT_TRUE(lists->isVisible());
    EXPECT_FALSE(lists->isModal());
    EXPECT_EQ(lists->Edit1->text(), qcode("html1.qzl"));
    EXPECT_EQ(lists->Edit2->text(), qcode("html2.qzl"));
    EXPECT_TRUE(lists->Edit1->isReadOnly());

    // "Browse" for List 2: the picker in its mode, the folder read afresh, nothing chosen.
    Tfrmopenlist1list2* picker = editor->frmopenlist1list2;
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Open "));
    bool ran = false;
    whenShown(picker, [&] {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Open List2"));
        EXPECT_EQ(texts(picker->FileListBox1), (QStringList{"html1.qzl", "html2.qzl", "mine.qzu"}));
        EXPECT_TRUE(picker->Edit1->text().isEmpty());
        EXPECT_EQ(picker->FileListBox1->currentRow(), -1);
        const int row = rowOf(picker->FileListBox1, QStringLiteral("mine.qzu"));
        clickRow(picker->FileListBox1, row);
        EXPECT_EQ(picker->Edit1->text(), qcode("mine.qzu"));
        QTest::mouseClick(picker->dxButton1, Qt::LeftButton);
    }, &ran);
    QTest::mouseClick(lists->dxButton2, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_EQ(lists->Edit2->text(), qcode("mine.qzu"));
    EXPECT_EQ(lists->Edit1->text(), qcode("html1.qzl"));

    QTest::mouseClick(lists->dxButton3, Qt::LeftButton);
    EXPECT_FALSE(lists->isVisible());
    EXPECT_EQ(texts(manager->ListBox2), (QStringList{"one", "", "last"}));
    EXPECT_EQ(manager->ListBox1->item(0)->text(), QStringLiteral("<!DOCTYPE html>"));

    // From now on showing the panel leaves the lists alone, even a changed file.
    writeBytes(qcode("mine.qzu"), "changed\r\n");
    manager->hide();
    manager->show();
    EXPECT_EQ(texts(manager->ListBox2), (QStringList{"one", "", "last"}));
    // Its "Ok" loads it again.
    lists->show();
    QTest::mouseClick(lists->dxButton3, Qt::LeftButton);
    EXPECT_EQ(texts(manager->ListBox2), (QStringList{"changed"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(QuickCodeTest, OpenListsFailuresLeaveTheManagersLists)
{
    manager->show();
    Tfrmopenlists* lists = editor->frmopenlists;
    lists->show();
    const QStringList upper = texts(manager->ListBox1), lower = texts(manager->ListBox2);

    // "Ok" in the picker with nothing chosen empties the field; "Ok" then fails.
    bool ran = false;
    whenShown(editor->frmopenlist1list2, [&] {
        QTest::mouseClick(editor->frmopenlist1list2->dxButton1, Qt::LeftButton);
    }, &ran);
    QTest::mouseClick(lists->dxButton1, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(lists->Edit1->text().isEmpty());
    QTest::mouseClick(lists->dxButton3, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot open file "));
    EXPECT_TRUE(lists->isVisible());
    EXPECT_EQ(texts(manager->ListBox1), upper);
    EXPECT_EQ(texts(manager->ListBox2), lower);

    // Opened afresh, the empty field gets the built-in list again. A missing
    // List 2 file leaves the upper list loaded and the lower one as it was.
    lists->hide();
    lists->show();
    EXPECT_EQ(lists->Edit1->text(), qcode("html1.qzl"));
    writeBytes(qcode("up.qzu"), "up\r\n");
    lists->Edit1->setText(qcode("up.qzu"));
    lists->Edit2->setText(qcode("gone.qzu"));
    QTest::mouseClick(lists->dxButton3, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1], QStringLiteral("Cannot open file ") + qcode("gone.qzu"));
    EXPECT_EQ(texts(manager->ListBox1), QStringList{"up"});
    EXPECT_EQ(texts(manager->ListBox2), lower);

    // Cancel changes nothing.
    whenShown(editor->frmopenlist1list2, [&] {
        clickRow(editor->frmopenlist1list2->FileListBox1, 0);
        QTest::mouseClick(editor->frmopenlist1list2->dxButton2, Qt::LeftButton);
    }, &ran);
    QTest::mouseClick(lists->dxButton1, Qt::LeftButton);
    EXPECT_EQ(lists->Edit1->text(), qcode("up.qzu"));
}

TEST_F(QuickCodeTest, AListUpToTheLimitLoadsAndALargerOneIsRefused)
{
    // Every byte a line end: the most rows a list file can give.
    writeBytes(qcode("full.qzu"), std::string(kMaxQuickCodeListBytes, '\n'));
    writeBytes(qcode("over.qzu"), "<b>x</b>\r\n" + std::string(kMaxQuickCodeListBytes, 'x'));
    manager->show();
    const QStringList lower = texts(manager->ListBox2);
    Tfrmopenlists* lists = editor->frmopenlists;
    lists->show();
    lists->Edit1->setText(qcode("full.qzu"));
    lists->Edit2->setText(qcode("over.qzu"));
    QTest::mouseClick(lists->dxButton3, Qt::LeftButton);
    EXPECT_EQ(manager->ListBox1->count(), static_cast<int>(kMaxQuickCodeListBytes));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Cannot open file " + qcode("over.qzu") +
                                       "\nIt is larger than 256 KB, the most that is read from one file.");
    EXPECT_EQ(texts(manager->ListBox2), lower);
}

TEST_F(QuickCodeTest, BuildSaveAndEditAUserList)
{
    Tfrmnewedit* w = editor->frmnewedit;
    manager->show();
    QTest::mouseClick(manager->dxButton3, Qt::LeftButton);
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->LabeledEdit1->isEnabled());

    // "Open": the existing-list picker fills the source list.
    Tfrmexcodlist1* existing = editor->frmexcodlist1;
    EXPECT_FALSE(existing->windowFlags() & Qt::WindowCloseButtonHint);
    bool ran = false;
    whenShown(existing, [&] { pick(existing, QStringLiteral("html1.qzl")); }, &ran);
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    ASSERT_TRUE(ran);
    const QStringList html1 = texts(w->ListBox1);
    ASSERT_EQ(html1.value(0), QStringLiteral("<!DOCTYPE html>"));

    // A double-click adds an entry; "All >>" twice adds all, twice; ">>" adds
    // the typed line, an empty one too, and keeps it.
    doubleClickRow(w->ListBox1, 3);
    QTest::mouseClick(w->dxButton2, Qt::LeftButton);
    QTest::mouseClick(w->dxButton2, Qt::LeftButton);
    QTest::keyClicks(w->Edit1, "<p class=\"x\">");
    QTest::mouseClick(w->dxButton1, Qt::LeftButton);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("<p class=\"x\">"));
    w->Edit1->clear();
    QTest::mouseClick(w->dxButton1, Qt::LeftButton);
    QStringList expected = QStringList{html1[3]} + html1 + html1 + QStringList{"<p class=\"x\">", ""};
    EXPECT_EQ(texts(w->ListBox2), expected);

    // A double-click on the built list deletes that entry.
    doubleClickRow(w->ListBox2, 0);
    expected.removeFirst();
    EXPECT_EQ(texts(w->ListBox2), expected);

    // "Save and Close" with an empty name does nothing at all.
    QTest::mouseClick(w->dxButton6, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QDir(qcode("")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(dialogs.messages.empty());

    // Named "My list": written as typed, blanks included, every entry with CR LF.
    QTest::keyClicks(w->LabeledEdit1, "My list");
    QTest::mouseClick(w->dxButton6, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    std::string bytes;
    for (const QString& e : expected)
        bytes += e.toStdString() + "\r\n";
    EXPECT_EQ(readBytes(qcode("My list.qzu")), bytes);
    // Kept for the next showing.
    w->show();
    EXPECT_EQ(texts(w->ListBox2), expected);
    EXPECT_EQ(w->LabeledEdit1->text(), QStringLiteral("My list"));

    // "Open/Edit": a user list to change in place; the name field holds its path.
    writeBytes(qcode("other.qzu"), "caf\xe9\r\n\r\nend");  // Windows-1252, no final line end
    Tfrmoecodlist* users = editor->frmoecodlist;
    whenShown(users, [&] {
        EXPECT_EQ(texts(users->FileListBox1), (QStringList{"My list.qzu", "other.qzu"}));
        pick(users, QStringLiteral("other.qzu"));
    }, &ran);
    QTest::mouseClick(w->dxButton4, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(texts(w->ListBox2), (QStringList{QStringLiteral("caf\u00e9"), "", "end"}));
    EXPECT_EQ(w->LabeledEdit1->text(), qcode("other.qzu"));
    EXPECT_FALSE(w->LabeledEdit1->isEnabled());
    QTest::mouseClick(w->dxButton1, Qt::LeftButton);  // the empty line field
    QTest::mouseClick(w->dxButton6, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // The entries' own bytes go back; the last line gets its CR LF.
    EXPECT_EQ(readBytes(qcode("other.qzu")), "caf\xe9\r\n\r\nend\r\n\r\n");

    // "New" empties the list and the name, and lets the name be typed.
    w->show();
    QTest::mouseClick(w->dxButton5, Qt::LeftButton);
    EXPECT_EQ(w->ListBox2->count(), 0);
    EXPECT_TRUE(w->LabeledEdit1->isEnabled());
    EXPECT_TRUE(w->LabeledEdit1->text().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(QuickCodeTest, AListNamedWithALeadingDotCanBeOpenedAgain)
{
    Tfrmnewedit* w = editor->frmnewedit;
    w->show();
    QTest::keyClicks(w->Edit1, "<hr>");
    QTest::mouseClick(w->dxButton1, Qt::LeftButton);
    QTest::keyClicks(w->LabeledEdit1, ".mine");
    QTest::mouseClick(w->dxButton6, Qt::LeftButton);
    ASSERT_EQ(readBytes(qcode(".mine.qzu")), "<hr>\r\n");
    // Every picker of the folder lists it.
    w->show();
    QTest::mouseClick(w->dxButton5, Qt::LeftButton);
    bool ran = false;
    whenShown(editor->frmoecodlist, [&] { pick(editor->frmoecodlist, QStringLiteral(".mine.qzu")); }, &ran);
    QTest::mouseClick(w->dxButton4, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(texts(w->ListBox2), QStringList{"<hr>"});
    whenShown(editor->frmexcodlist1, [&] { pick(editor->frmexcodlist1, QStringLiteral(".mine.qzu")); }, &ran);
    QTest::mouseClick(w->dxButton3, Qt::LeftButton);
    EXPECT_EQ(texts(w->ListBox1), QStringList{"<hr>"});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(QuickCodeTest, PickerAndSaveFailuresKeepTheLists)
{
    Tfrmnewedit* w = editor->frmnewedit;
    w->show();
    appendListEntry(w->ListBox2, "kept");

    // "Ok" with no file chosen in a picker that loads.
    bool ran = false;
    bool stayed = false;
    whenShown(editor->frmoecodlist, [&] {
        QTest::mouseClick(editor->frmoecodlist->dxButton1, Qt::LeftButton);
        stayed = editor->frmoecodlist->isVisible();
    }, &ran);
    QTest::mouseClick(w->dxButton4, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Cannot open file "));
    EXPECT_EQ(texts(w->ListBox2), QStringList{"kept"});
    EXPECT_TRUE(w->LabeledEdit1->isEnabled());

    // A name that is no file name of the folder is refused, nothing is written
    // outside it, and the window stays open with its lists.
    const struct {
        const char* name;
        const char* shown;
    } bad[] = {{"../escape", "../escape.qzu"}, {"sub/x", "sub/x.qzu"}, {"..", "...qzu"}};
    for (const auto& b : bad) {
        w->LabeledEdit1->setText(QString::fromUtf8(b.name));
        QTest::mouseClick(w->dxButton6, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages.back(), QStringLiteral("Cannot create file ") + qcode(QString::fromUtf8(b.shown)));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(texts(w->ListBox2), QStringList{"kept"});
    }
    EXPECT_FALSE(QFile::exists(path("data/escape.qzu")));

    // A missing quick code folder.
    QDir(qcode("")).removeRecursively();
    w->LabeledEdit1->setText(QStringLiteral("fine"));
    QTest::mouseClick(w->dxButton6, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.back(), QStringLiteral("Cannot create file ") + qcode("fine.qzu"));
    EXPECT_TRUE(w->isVisible());
}

} // namespace
