/*
 * Builds a tabbed window that turns field values into HTML snippets and passes the chosen snippet
 * to the editor host for appending. A helper lays out each page during construction; signals are
 * connected only afterwards, so the default texts generate nothing yet. From then on, a change to
 * a connected field makes its page's rebuild method read the fields and overwrite the code pane,
 * while the line break and form snippets come from button clicks. Insert reads the code pane, not
 * the fields, so edits typed there reach the host. The "^" buttons open dialogs only once
 * connectPickers has run.
 */
#include "codegen/form5.h"

#include "codegen/templates.h"
#include "host/editorhost.h"
#include "platform/keyboard.h"
#include "projects/pickers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorn {

namespace {

// Both overloads return UTF-8. For an editable list, currentText() is what stands in its edit
// line, so a typed font name counts even when no list entry matches it.
std::string text(const QLineEdit* e) { return e->text().toStdString(); }
std::string text(const QComboBox* c) { return c->currentText().toStdString(); }

// One page: rows of label and field, then the code and its Insert button.
class PageBuilder {
public:
    // The builder only borrows its pointers: addTab and addLayout give the page and grid their Qt
    // owners, so a builder can go out of scope while its page lives on. The grid enters the column
    // first and therefore stays on top, even if fields are added after a button row.
    PageBuilder(QTabWidget* tabs, const char* caption) : page_(new QWidget), grid_(new QGridLayout)
    {
        auto* column = new QVBoxLayout(page_);
        column->addLayout(grid_);
        column_ = column;
        tabs->addTab(page_, QString::fromUtf8(caption));
    }
    QWidget* page() const { return page_; }

    // Places a widget in a new grid row and returns it for the form to keep. A caller may pass its
    // own widget as f when it needs setup first; otherwise one is created on the page. Types other
    // than QLineEdit must offer setEditText.
    template <class Field>
    Field* field(const char* name, const char* label, const char* initial, Field* f = nullptr)
    {
        if (!f)
            f = new Field(page_);
        f->setObjectName(QLatin1String(name));
        if constexpr (std::is_same_v<Field, QLineEdit>)
            f->setText(QString::fromUtf8(initial));
        else
            f->setEditText(QString::fromUtf8(initial));
        // An empty QGridLayout already reports one row, so the first field lands in row 1 and the
        // unused row 0 takes no height. Each later field goes one row below the last.
        const int row = grid_->rowCount();
        if (label && *label) {
            auto* l = new QLabel(QString::fromUtf8(label), page_);
            l->setBuddy(f);
            grid_->addWidget(l, row, 0);
            // The trim keeps layout blanks out of the spoken name: the label "Align " gives
            // "Align". Without a label, the object name stands in.
            f->setAccessibleName(l->text().trimmed());
        } else {
            f->setAccessibleName(QLatin1String(name));
        }
        grid_->addWidget(f, row, 1);
        return f;
    }
    QComboBox* fontList(const char* name, const char* label)
    {
        auto* c = new QComboBox(page_);
        // Must come before field() is called, because setEditText does nothing on a list that is
        // not editable, and the completer also belongs to the edit line. NoInsert keeps Enter from
        // adding typed text to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // What the user types stays as typed: no completion replaces it.
        c->setCompleter(nullptr);
        field<QComboBox>(name, label, "Arial", c);
        // With no label, field() has just used the object name as accessible name; this replaces
        // it. The edit line is a widget of its own and takes the focus, so it gets the final name
        // too, which is why the copy comes last.
        if (!label)
            c->setAccessibleName(QStringLiteral("Font"));
        c->lineEdit()->setAccessibleName(c->accessibleName());
        c->view()->setAccessibleName(QStringLiteral("Font names"));
        return c;
    }
    // A "^" button at the end of the last field's row.
    QPushButton* picker(const char* name, const char* what)
    {
        auto* b = new QPushButton(QStringLiteral("^"), page_);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString::fromUtf8(what));
        b->setFixedWidth(24);
        // The last row is rowCount() - 1, so this must be called right after the field it serves.
        // On the colors page the sixth field sits in row 6, rowCount() is then 7, and the button
        // goes to row 6, column 2.
        grid_->addWidget(b, grid_->rowCount() - 1, 2);
        return b;
    }
    QPushButton* button(const char* name, const char* caption, QHBoxLayout* row)
    {
        auto* b = new QPushButton(QString::fromUtf8(caption), page_);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    }
    QPlainTextEdit* code(const char* name, const char* label)
    {
        auto* l = new QLabel(QString::fromUtf8(label), page_);
        auto* c = new QPlainTextEdit(page_);
        c->setObjectName(QLatin1String(name));
        // Tab moves on to Insert rather than typing a tab into the code.
        c->setTabChangesFocus(true);
        l->setBuddy(c);
        c->setAccessibleName(l->text());
        column_->addWidget(l);
        // Stretch 1 gives the code pane the height left over when the window grows.
        column_->addWidget(c, 1);
        return c;
    }
    QPushButton* insert(const char* name)
    {
        auto* row = new QHBoxLayout;
        row->addStretch();
        column_->addLayout(row);
        return button(name, "Insert", row);
    }
    // Adds an empty button row below whatever the column holds so far, so call it before code() to
    // get the buttons above the code pane.
    QHBoxLayout* row()
    {
        auto* r = new QHBoxLayout;
        column_->addLayout(r);
        return r;
    }

private:
    QWidget* page_;
    QGridLayout* grid_;
    QVBoxLayout* column_;
};

} // namespace

// The host is stored as a raw pointer and used without a check on Insert, so it must not be null
// and must outlive the form's use. The order of the page blocks below fixes the tab indexes that
// imagePicked switches on.
TForm5::TForm5(TEditorHost* host) : host_(host)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Vorn Web HTML Code Generator 1.2"));
    setWindowFlags(Qt::Window);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Pages"));
    layout->addWidget(PageControl1);

    {
        PageBuilder p(PageControl1, "Page Colors");
        colorback = p.field<QLineEdit>("colorback", "Background Color", "White");
        colortext = p.field<QLineEdit>("colortext", "Text Color", "Black");
        colorlink = p.field<QLineEdit>("colorlink", "Link Color", "Blue");
        colorvlink = p.field<QLineEdit>("colorvlink", "Visited Link", "Darkblue");
        coloralink = p.field<QLineEdit>("coloralink", "Active Link", "Yellow");
        backimage1 = p.field<QLineEdit>("backimage1", "Background image:", "");
        dxButton3 = p.picker("dxButton3", "Pick background image");
        codepagec = p.code("codepagec", "Code:");
        dxButton2 = p.insert("dxButton2");
    }
    {
        PageBuilder p(PageControl1, "Insert Link");
        facefontlink = p.fontList("facefontlink", "Font:");
        facesize = p.field<QLineEdit>("facesize", "Font Size:", "10");
        linkalign = p.field<QLineEdit>("linkalign", "Align", "Left");
        linktext = p.field<QLineEdit>("linktext", "Text:", "");
        imagelink = p.field<QLineEdit>("imagelink", "Image:", "");
        dxButton5 = p.picker("dxButton5", "Pick link image");
        linkurl = p.field<QLineEdit>("linkurl", "URL:", "");
        dxButton20 = p.picker("dxButton20", "Pick link page");
        linkcode = p.code("linkcode", "Code:");
        dxButton4 = p.insert("dxButton4");
    }
    {
        PageBuilder p(PageControl1, "Insert Text");
        intextfonts = p.fontList("intextfonts", "Font");
        intextsize = p.field<QLineEdit>("intextsize", "Size:", "10");
        intextcolor = p.field<QLineEdit>("intextcolor", "Color", "White");
        intextalign = p.field<QLineEdit>("intextalign", "Align ", "Left");
        intextcode = p.code("intextcode", "Code:");
        dxButton6 = p.insert("dxButton6");
    }
    {
        PageBuilder p(PageControl1, "Insert Image");
        inimagealign = p.field<QLineEdit>("inimagealign", "Align", "Left");
        inimage = p.field<QLineEdit>("inimage", "Image", "");
        dxButton7 = p.picker("dxButton7", "Pick image");
        inimagecom = p.field<QLineEdit>("inimagecom", "Comment", "");
        inimagecode = p.code("inimagecode", "Code");
        dxButton8 = p.insert("dxButton8");
    }
    {
        PageBuilder p(PageControl1, "Insert Bookmark/Headline");
        headfonts = p.fontList("headfonts", nullptr);
        headfonts->setAccessibleName(QStringLiteral("Font"));
        headsize = p.field<QLineEdit>("headsize", "Size", "10");
        headcolor = p.field<QLineEdit>("headcolor", "Color", "Black");
        headalign = p.field<QLineEdit>("headalign", "Align", "Left");
        headtitle = p.field<QLineEdit>("headtitle", "Title", "");
        headcode = p.code("headcode", "Code");
        dxButton9 = p.insert("dxButton9");
    }
    {
        PageBuilder p(PageControl1, "Line breaks");
        QHBoxLayout* row = p.row();
        dxButton10 = p.button("dxButton10", "Line Break", row);
        dxButton11 = p.button("dxButton11", "Horizontal Line", row);
        row->addStretch();
        linecode = p.code("linecode", "Code");
        dxButton12 = p.insert("dxButton12");
    }
    {
        PageBuilder p(PageControl1, "Form Field");
        formalign = p.field<QLineEdit>("formalign", "Align", "Left");
        QHBoxLayout* row1 = p.row();
        dxButton13 = p.button("dxButton13", "One-Line Text Box", row1);
        dxButton14 = p.button("dxButton14", "Scrolling Text Box", row1);
        dxButton15 = p.button("dxButton15", "Check Box", row1);
        QHBoxLayout* row2 = p.row();
        dxButton16 = p.button("dxButton16", "Radio Button", row2);
        dxButton17 = p.button("dxButton17", "Drop Down Menu", row2);
        dxButton18 = p.button("dxButton18", "Push Button", row2);
        formcode = p.code("formcode", "Code");
        dxButton19 = p.insert("dxButton19");
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    dxButton1 = new QPushButton(QStringLiteral("Close"), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    bottom->addWidget(dxButton1);
    layout->addLayout(bottom);
    // Close hides the window instead of destroying it, so the fields keep their texts for the next
    // showing. Escape clicks the same button and so takes the same path.
    connect(dxButton1, &QPushButton::clicked, this, &QWidget::hide);
    closeOnEscape(this, [this] { dxButton1->click(); });
    turnPagesByKeys(this, PageControl1);

    // A change of any field rebuilds its own page; a text set by another
    // window counts as a change.
    auto onChange = [this](std::initializer_list<QLineEdit*> edits, std::initializer_list<QComboBox*> lists,
                           void (TForm5::*rebuild)()) {
        for (QLineEdit* e : edits)
            connect(e, &QLineEdit::textChanged, this, rebuild);
        for (QComboBox* c : lists)
            connect(c, &QComboBox::editTextChanged, this, rebuild);
    };
    // The rebuild methods take no arguments; Qt drops the signal's text, and each method reads its
    // page's fields afresh.
    onChange({colorback, colortext, colorlink, colorvlink, coloralink, backimage1}, {}, &TForm5::rebuildPageColors);
    onChange({facesize, linkalign, linktext, imagelink, linkurl}, {facefontlink}, &TForm5::rebuildLink);
    onChange({intextsize, intextcolor, intextalign}, {intextfonts}, &TForm5::rebuildText);
    onChange({inimagealign, inimage, inimagecom}, {}, &TForm5::rebuildImage);
    onChange({headsize, headcolor, headalign, headtitle}, {headfonts}, &TForm5::rebuildHeadline);


    const std::pair<QPushButton*, QPlainTextEdit*> inserts[] = {
        {dxButton2, codepagec}, {dxButton4, linkcode},  {dxButton6, intextcode}, {dxButton8, inimagecode},
        {dxButton9, headcode},  {dxButton12, linecode}, {dxButton19, formcode}};
    // The lambda copies the pane pointer by init-capture, since the array and its bindings end
    // with the constructor while the connection stays.
    for (const auto& [button, code] : inserts)
        connect(button, &QPushButton::clicked, this, [this, code = code] { insertCode(code); });

    connect(dxButton10, &QPushButton::clicked, this,
            [this] { linecode->setPlainText(QString::fromLatin1(codegen::kLineBreak)); });
    connect(dxButton11, &QPushButton::clicked, this,
            [this] { linecode->setPlainText(QString::fromLatin1(codegen::kHorizontalLine)); });
    // The alignment field has no change connection: its text is read at the click, so a new
    // alignment shows up in the code only when a form button is pressed again.
    const std::pair<QPushButton*, codegen::FormField> forms[] = {
        {dxButton13, codegen::FormField::OneLineText},  {dxButton14, codegen::FormField::ScrollingText},
        {dxButton15, codegen::FormField::CheckBox},     {dxButton16, codegen::FormField::RadioButton},
        {dxButton17, codegen::FormField::DropDownMenu}, {dxButton18, codegen::FormField::PushButton}};
    for (const auto& [button, kind] : forms)
        connect(button, &QPushButton::clicked, this, [this, kind = kind] {
            formcode->setPlainText(QString::fromStdString(codegen::formCode(kind, text(formalign))));
        });
}

void TForm5::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each showing from hidden; not when the window manager restores it.
    if (!e->spontaneous())
        FormShow();
}

// Reloads the installed fonts into the three lists, then regenerates four pages, which fills their
// panes from the defaults on the first showing. Text typed into those four panes is replaced on
// each later showing. The link page is not among them; its code follows changes to its own fields.
void TForm5::FormShow()
{
    const QStringList families = QFontDatabase::families();
    for (QComboBox* list : {facefontlink, intextfonts, headfonts}) {
        // Refilling is no change of the field: its text stays.
        const QSignalBlocker quiet(list);
        // Clearing empties the edit line, and adding items to an empty list selects the first one,
        // so the text is saved before and put back after. "Arial" therefore stays even where that
        // font is not installed.
        const QString kept = list->currentText();
        list->clear();
        list->addItems(families);
        list->setEditText(kept);
    }
    rebuildPageColors();
    rebuildText();
    rebuildImage();
    rebuildHeadline();
}

// Like the other rebuild methods, this replaces the whole pane, including hand edits. The values
// are strings passed by position, so swapping two would still compile but put a value in the wrong
// attribute.
void TForm5::rebuildPageColors()
{
    codepagec->setPlainText(QString::fromStdString(codegen::pageColorsCode(
        {text(colorback), text(colortext), text(colorlink), text(colorvlink), text(coloralink), text(backimage1)})));
}

void TForm5::rebuildLink()
{
    linkcode->setPlainText(QString::fromStdString(codegen::linkCode(
        {text(facefontlink), text(facesize), text(linkalign), text(linktext), text(imagelink), text(linkurl)})));
}

void TForm5::rebuildText()
{
    intextcode->setPlainText(QString::fromStdString(
        codegen::textCode({text(intextfonts), text(intextsize), text(intextcolor), text(intextalign)})));
}

void TForm5::rebuildImage()
{
    inimagecode->setPlainText(
        QString::fromStdString(codegen::imageCode({text(inimagealign), text(inimage), text(inimagecom)})));
}

void TForm5::rebuildHeadline()
{
    headcode->setPlainText(QString::fromStdString(codegen::headlineCode(
        {text(headfonts), text(headsize), text(headcolor), text(headalign), text(headtitle)})));
}

// Sends the pane's current content to the host as UTF-8. The separator goes before each block
// except the first, so blocks "a" and "b" give "a", CR LF, "b" with no trailing break. An empty
// document still has one block, so an empty pane sends an empty string.
void TForm5::insertCode(QPlainTextEdit* code)
{
    // Block by block: toPlainText() would turn non-breaking spaces into
    // blanks and line separators (U+2028) into line breaks. The field's
    // lines become the document's CR LF lines.
    QString lines;
    for (QTextBlock b = code->document()->begin(); b.isValid(); b = b.next()) {
        if (b != code->document()->begin())
            lines += QStringLiteral("\r\n");
        lines += b.text();
    }
    host_->AppendLineAtEnd(lines.toStdString());
}

// Call this once: a second call would double the connections and open each dialog again after it
// closes. One image dialog serves three buttons, so its result goes through imagePicked to find
// the field, while the page dialog has a single target and writes straight to the URL field.
void TForm5::connectPickers(TImageInsert* image, TForm8* site)
{
    for (QPushButton* b : {dxButton3, dxButton5, dxButton7})
        connect(b, &QPushButton::clicked, image, &QDialog::exec);
    connect(dxButton20, &QPushButton::clicked, site, &QDialog::exec);
    connect(image, &TImageInsert::picked, this, &TForm5::imagePicked);
    connect(site, &TForm8::picked, linkurl, &QLineEdit::setText);
}

// The target depends on the page showing when the signal arrives, not on the button pressed.
// Indexes follow the constructor's page order: 0 is colors, 1 is link, 3 is image. Adding or
// moving a page before these means changing the cases. On other pages the reference is dropped.
// Setting a different text triggers textChanged, which rebuilds that page's code.
void TForm5::imagePicked(const QString& reference)
{
    switch (PageControl1->currentIndex()) {
    case 0:
        backimage1->setText(reference);
        break;
    case 1:
        imagelink->setText(reference);
        break;
    case 3:
        inimage->setText(reference);
        break;
    default:
        break;
    }
}

} // namespace vorn
