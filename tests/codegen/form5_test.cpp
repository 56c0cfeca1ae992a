// The code generator window: its fields, the rebuild on every change, and
// Insert at the end of the document.
#include "../editor/support.h"

#include "codegen/form5.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace vorn;
using namespace vorn::test;

namespace {

// The fixture for the generator window. g is borrowed from the editor, and each test sets up what
// it needs through the window's own fields and buttons.
class GeneratorTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because g is read from its editor.
        EditorTest::SetUp();
        g = editor->Form5;
    }
    // Replaces the field's text by key events, so the window sees the changes as it would from a
    // user. The separate Delete matters for an empty text: keyClicks would then send nothing and
    // the old text would stay.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // The seven codes, page by page.
    QStringList codes() const
    {
        // The order is that of the tabs, and the tests use it as an index: 0 is the page colours,
        // 1 the link, 5 the line breaks and 6 the form field.
        QStringList out;
        for (QPlainTextEdit* c : {g->codepagec, g->linkcode, g->intextcode, g->inimagecode, g->headcode,
                                  g->linecode, g->formcode})
            out << c->toPlainText();
        return out;
    }
    TForm5* g = nullptr;
};

} // namespace

TEST_F(GeneratorTest, TabsFieldsAndLabels)
{
    QStringList tabs;
    for (int i = 0; i < g->PageControl1->count(); ++i)
        tabs << g->PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Page Colors", "Insert Link", "Insert Text", "Insert Image",
                                 "Insert Bookmark/Headline", "Line breaks", "Form Field"}));
    // A null label means that no label may have the field as its buddy, as for headfonts. Captions
    // are compared exactly, down to the trailing space in "Align " of intextalign.
    const struct {
        QWidget* field;
        const char* label;
        const char* initial;
    } fields[] = {
        {g->colorback, "Background Color", "White"}, {g->colortext, "Text Color", "Black"},
        {g->colorlink, "Link Color", "Blue"},        {g->colorvlink, "Visited Link", "Darkblue"},
        {g->coloralink, "Active Link", "Yellow"},    {g->backimage1, "Background image:", ""},
        {g->facefontlink, "Font:", "Arial"},         {g->facesize, "Font Size:", "10"},
        {g->linkalign, "Align", "Left"},             {g->linktext, "Text:", ""},
        {g->imagelink, "Image:", ""},                {g->linkurl, "URL:", ""},
        {g->intextfonts, "Font", "Arial"},           {g->intextsize, "Size:", "10"},
        {g->intextcolor, "Color", "White"},          {g->intextalign, "Align ", "Left"},
        {g->inimagealign, "Align", "Left"},          {g->inimage, "Image", ""},
        {g->inimagecom, "Comment", ""},              {g->headfonts, nullptr, "Arial"},
        {g->headsize, "Size", "10"},                 {g->headcolor, "Color", "Black"},
        {g->headalign, "Align", "Left"},             {g->headtitle, "Title", ""},
        {g->formalign, "Align", "Left"},
    };
    for (const auto& f : fields) {
        const QString name = f.field->objectName();
        QString text;
        // A field is either a line edit or a combo box. The second cast is not checked, so a row
        // with another kind of widget would need a branch of its own.
        if (auto* e = qobject_cast<QLineEdit*>(f.field))
            text = e->text();
        else
            text = qobject_cast<QComboBox*>(f.field)->currentText();
        EXPECT_EQ(text, QString::fromUtf8(f.initial)) << name.toStdString();
        QString label;
        // The label is found by its buddy link, not by its place, so this also checks that the
        // label leads to the right field. With no match the string stays empty.
        for (QLabel* l : g->findChildren<QLabel*>())
            if (l->buddy() == f.field)
                label = l->text();
        EXPECT_EQ(label, f.label ? QString::fromUtf8(f.label) : QString()) << name.toStdString();
        EXPECT_FALSE(f.field->accessibleName().isEmpty()) << name.toStdString();
    }
    const struct {
        QPushButton* button;
        const char* caption;
    } buttons[] = {
        {g->dxButton2, "Insert"},  {g->dxButton4, "Insert"},   {g->dxButton6, "Insert"},
        {g->dxButton8, "Insert"},  {g->dxButton9, "Insert"},   {g->dxButton12, "Insert"},
        {g->dxButton19, "Insert"}, {g->dxButton3, "^"},        {g->dxButton5, "^"},
        {g->dxButton7, "^"},       {g->dxButton20, "^"},       {g->dxButton10, "Line Break"},
        {g->dxButton11, "Horizontal Line"}, {g->dxButton13, "One-Line Text Box"},
        {g->dxButton14, "Scrolling Text Box"}, {g->dxButton15, "Check Box"}, {g->dxButton16, "Radio Button"},
        {g->dxButton17, "Drop Down Menu"}, {g->dxButton18, "Push Button"}, {g->dxButton1, "Close"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption)) << b.button->objectName().toStdString();
}

// Pages 1, 5 and 6 stay empty here: the link page waits for a change in one of its fields, the
// other two for a button press.
TEST_F(GeneratorTest, FirstShowingBuildsPagesZeroAndTwoToFour)
{
    // Nothing is built before the window is shown; without this check the codes below could come
    // from its construction.
    EXPECT_EQ(codes(), QStringList(7, QString()));
    ui().Action6->trigger();
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(codes(), (QStringList{
                           "<body bgcolor=\"White\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" alink=\"Yellow\">",
                           "",
                           "<p align=\"Left\"><font face=\"Arial\" size=\"10\" color=\"White\">{To do: Insert your "
                           "text with line breaks ++ here}</font></p>",
                           "<p align=\"Left\"><img src=\"\"></p>",
                           "<p align=\"Left\"><a name=\"\"><font face=\"Arial\" size=\"10\" "
                           "color=\"Black\"></font></a></p>",
                           "",
                           "",
                       }));
    // The font lists hold the system's families; their texts stay.
    const QStringList families = QFontDatabase::families();
    for (QComboBox* list : {g->facefontlink, g->intextfonts, g->headfonts}) {
        EXPECT_EQ(list->count(), families.size());
        EXPECT_EQ(list->currentText(), QStringLiteral("Arial"));
    }
}

// Fields are changed one at a time, and each result is compared with the full code or with the
// part that the field controls.
TEST_F(GeneratorTest, AChangeRebuildsOnlyItsPage)
{
    g->show();
    // Pages 5, 6 and 1 are filled first, since showing the window does not build them. Otherwise
    // the comparison below would only set empty against empty for these pages.
    QTest::mouseClick(g->dxButton10, Qt::LeftButton);
    QTest::mouseClick(g->dxButton13, Qt::LeftButton);
    type(g->linktext, QStringLiteral("Home"));
    const QStringList before = codes();

    type(g->colorback, QStringLiteral("#FF0000"));
    QStringList after = codes();
    EXPECT_EQ(after[0], QStringLiteral("<body bgcolor=\"#FF0000\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" "
                                       "alink=\"Yellow\">"));
    // Page 0 is left out because its code has just changed; the other six must be as they were.
    for (int page = 1; page < 7; ++page)
        EXPECT_EQ(after[page], before[page]) << page;

    // Filling and emptying the background image adds and drops the attribute.
    type(g->backimage1, QStringLiteral("images/bg.gif"));
    EXPECT_TRUE(g->codepagec->toPlainText().endsWith(QStringLiteral(" background=\"images/bg.gif\">")));
    type(g->backimage1, QString());
    // The code must end right after alink, which shows that the whole attribute is gone and not
    // just its value.
    EXPECT_TRUE(g->codepagec->toPlainText().endsWith(QStringLiteral("alink=\"Yellow\">")));

    // Page 1: image and text in one link; no image, no img tag.
    type(g->imagelink, QStringLiteral("images/a.png"));
    // "Home" is still in the text field from the start of the test, so both parts appear, the
    // image first. The empty URL still gives an href.
    EXPECT_EQ(g->linkcode->toPlainText(), QStringLiteral("<p align=\"Left\"><a href=\"\"><img src=\"images/a.png\">"
                                                         "<font face=\"Arial\" size=\"10\">Home</font></a></p>"));
    type(g->imagelink, QString());
    EXPECT_EQ(g->linkcode->toPlainText(),
              QStringLiteral("<p align=\"Left\"><a href=\"\"><font face=\"Arial\" size=\"10\">Home</font></a></p>"));
    // A pick or typing in a font list is a change too.
    g->facefontlink->setFocus();
    // The old name is selected so that the typed one replaces it. Without this the result could be
    // a mix of Arial and Verdana.
    g->facefontlink->lineEdit()->selectAll();
    QTest::keyClicks(g->facefontlink->lineEdit(), QStringLiteral("Verdana"));
    EXPECT_TRUE(g->linkcode->toPlainText().contains(QStringLiteral("face=\"Verdana\"")));

    // Page 3 with and without a comment; page 4's title twice.
    type(g->inimagecom, QStringLiteral("Sun"));
    EXPECT_EQ(g->inimagecode->toPlainText(), QStringLiteral("<p align=\"Left\"><img src=\"\" alt=\"Sun\"></p>"));
    type(g->headtitle, QStringLiteral("top"));
    // The title serves both as the anchor's name and as the visible text.
    EXPECT_EQ(g->headcode->toPlainText(), QStringLiteral("<p align=\"Left\"><a name=\"top\"><font face=\"Arial\" "
                                                         "size=\"10\" color=\"Black\">top</font></a></p>"));
    type(g->intextcolor, QStringLiteral("Red"));
    EXPECT_TRUE(g->intextcode->toPlainText().contains(QStringLiteral("color=\"Red\"")));

    // The form alignment is taken at the next press only.
    const QString form = g->formcode->toPlainText();
    type(g->formalign, QStringLiteral("center"));
    // The code must be unchanged after typing alone; the press that follows is what brings the new
    // alignment in.
    EXPECT_EQ(g->formcode->toPlainText(), form);
    QTest::mouseClick(g->dxButton18, Qt::LeftButton);
    EXPECT_TRUE(g->formcode->toPlainText().contains(QStringLiteral("<div align=\"center\"><p><input type=\"button\"")));
    QTest::mouseClick(g->dxButton11, Qt::LeftButton);
    // The field was filled by the Line Break button earlier, so an exact match shows that a press
    // replaces the code and does not add to it.
    EXPECT_EQ(g->linecode->toPlainText(), QStringLiteral("<hr>"));
}

// Closes the window and shows it again, to tell the pages rebuilt from their fields from those
// that keep what stands in them.
TEST_F(GeneratorTest, EachShowingRebuildsPagesZeroAndTwoToFourOnly)
{
    g->show();
    type(g->linktext, QStringLiteral("Home"));
    QTest::mouseClick(g->dxButton10, Qt::LeftButton);
    QTest::mouseClick(g->dxButton14, Qt::LeftButton);
    QPlainTextEdit* all[] = {g->codepagec, g->linkcode, g->intextcode, g->inimagecode,
                             g->headcode,  g->linecode, g->formcode};
    const QStringList built = codes();
    // The same marker text goes into all seven codes. A page that is rebuilt loses it, one that is
    // left alone keeps it, so the two cases cannot be confused.
    for (QPlainTextEdit* c : all)
        c->setPlainText(QStringLiteral("edited"));
    QTest::mouseClick(g->dxButton1, Qt::LeftButton);
    EXPECT_FALSE(g->isVisible());
    g->show();
    const QStringList after = codes();
    for (int page : {0, 2, 3, 4})
        EXPECT_EQ(after[page], built[page]) << page;
    for (int page : {1, 5, 6})
        EXPECT_EQ(after[page], QStringLiteral("edited")) << page;
    // Closing does not reset the fields, although the link page's code was not rebuilt from them.
    EXPECT_EQ(g->linktext->text(), QStringLiteral("Home"));
}

// When the document ends in a line break, the code is added with a break behind it; when it does
// not, a break goes in front and none behind. Either way the code begins on a line of its own.
TEST_F(GeneratorTest, InsertAppendsALineAtTheEnd)
{
    g->show();
    // Empty code still adds one line break, and a line feed inside the code becomes CR LF in the
    // document, as "one\ntwo" shows.
    const struct {
        std::string document;
        QString code;
        std::string result;
    } cases[] = {
        {"<p>a</p>\r\n", QStringLiteral("<br>"), "<p>a</p>\r\n<br>\r\n"},
        {"<p>a</p>", QStringLiteral("<br>"), "<p>a</p>\r\n<br>"},
        {"<p>a</p>\r\n", QString(), "<p>a</p>\r\n\r\n"},
        {"<p>a</p>", QString(), "<p>a</p>\r\n"},
        {"<p>a</p>\r\n", QStringLiteral("one\ntwo"), "<p>a</p>\r\none\r\ntwo\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes(path("site/a.htm"), c.document);
        form->LoadDocument(path("site/a.htm"));
        // The marker must be empty before the insert, or the "1" expected afterwards could be left
        // from the case before.
        ASSERT_EQ(form->marker(), QString());
        // The caret in the middle does not matter.
        pane->collapseSelectionAt(2);
        g->linecode->setPlainText(c.code);
        QTest::mouseClick(g->dxButton12, Qt::LeftButton);
        EXPECT_EQ(paneText(), c.result) << c.document;
        EXPECT_EQ(form->marker(), QStringLiteral("1"));
        // The caret stands behind the code; the new text is coloured.
        const std::string code = c.code.toStdString();
        // The caret stops before the break that follows the code. For the first case the result
        // has 16 bytes, less 2 gives 14; for the second it has 14 and nothing is taken off, as no
        // break follows.
        const long end = static_cast<long>(c.result.size()) -
                         (c.document.back() == '\n' && !code.empty() ? 2 : 0);
        // The caret is checked for code of one line only; empty code and code with a line feed are
        // left out.
        if (!code.empty() && code.find('\n') == std::string::npos) {
            EXPECT_EQ(pane->caretPos(), end) << c.document;
        }
        // The expected styles are worked out from the pane's whole text, so old and new parts are
        // both compared.
        EXPECT_EQ(paneStyles(pane), expectedStyles(paneText(), "HTML"));
        EXPECT_TRUE(g->isVisible());
        EXPECT_EQ(g->linecode->toPlainText(), c.code);
    }
}

// toPlainText would turn the non-breaking space into a plain one and U+2028 into a line feed, so
// Insert has to read the field in another way to pass.
TEST_F(GeneratorTest, InsertTakesTheCodeFieldsCharactersAsTheyAre)
{
    g->show();
    writeBytes(path("site/a.htm"), "<p>a</p>\r\n");
    form->LoadDocument(path("site/a.htm"));
    // The line breaks page has to be in front, since a field on a hidden page cannot take the
    // focus.
    g->PageControl1->setCurrentIndex(5);
    g->linecode->clear();
    g->linecode->setFocus();
    // A non-breaking space, a line separator (U+2028), a line break.
    QTest::keyClicks(g->linecode, "a");
    // The character is sent as the text of a key event with an unknown key, because it has no key
    // of its own for keyClick.
    QTest::sendKeyEvent(QTest::Press, g->linecode, Qt::Key_unknown, QString(QChar(0x00A0)), Qt::NoModifier);
    QTest::keyClicks(g->linecode, "b");
    QTest::sendKeyEvent(QTest::Press, g->linecode, Qt::Key_unknown, QString(QChar(0x2028)), Qt::NoModifier);
    QTest::keyClicks(g->linecode, "c");
    QTest::keyClick(g->linecode, Qt::Key_Return);
    QTest::keyClicks(g->linecode, "d");
    QTest::mouseClick(g->dxButton12, Qt::LeftButton);
    // Only the Return becomes CR LF; the other two arrive as their UTF-8 bytes. The literal is
    // split because b and c are hex digits and would otherwise be read as part of the escape
    // before them.
    EXPECT_EQ(paneText(), "<p>a</p>\r\na\xC2\xA0" "b\xE2\x80\xA8" "c\r\nd\r\n");
}

TEST_F(GeneratorTest, InsertIsUndoneInOneStep)
{
    g->show();
    writeBytes(path("site/a.htm"), "<p>a</p>\r\n");
    form->LoadDocument(path("site/a.htm"));
    // The text page has code as soon as the window is shown, so nothing needs to be typed first.
    QTest::mouseClick(g->dxButton6, Qt::LeftButton);
    // Guards the undo check: if the insert did nothing, the text would equal the original with or
    // without a working undo.
    EXPECT_NE(paneText(), "<p>a</p>\r\n");
    form->EditUndo1Execute();
    EXPECT_EQ(paneText(), "<p>a</p>\r\n");
    form->EditRedo1Execute();
    // One redo must bring back the code together with its line break.
    EXPECT_EQ(paneText(), "<p>a</p>\r\n" + g->intextcode->toPlainText().toStdString() + "\r\n");
}

// Pages 5, 6 and 1 are filled first, so that each button has code to insert and one wired to
// another page's code would show up.
TEST_F(GeneratorTest, EveryInsertButtonTakesItsOwnPage)
{
    g->show();
    QTest::mouseClick(g->dxButton10, Qt::LeftButton);
    QTest::mouseClick(g->dxButton15, Qt::LeftButton);
    type(g->linkurl, QStringLiteral("a.htm"));
    const std::pair<QPushButton*, QPlainTextEdit*> inserts[] = {
        {g->dxButton2, g->codepagec}, {g->dxButton4, g->linkcode},  {g->dxButton6, g->intextcode},
        {g->dxButton8, g->inimagecode}, {g->dxButton9, g->headcode}, {g->dxButton12, g->linecode},
        {g->dxButton19, g->formcode}};
    for (const auto& [button, code] : inserts) {
        form->setMarker(QString());  // New asks nothing
        form->Action1Execute();
        // Read after New and before the press, so the check does not depend on what a new document
        // holds, only on the code and a break being added behind it.
        const std::string before = paneText();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(paneText(), before + code->toPlainText().toStdString() + "\r\n")
            << button->objectName().toStdString();
    }
}
