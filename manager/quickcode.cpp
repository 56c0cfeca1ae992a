/*
 * Holds the windows for opening and editing quick code lists, and the helpers that move entries
 * between files and list widgets. An entry is a string of bytes: the item shows it decoded, while
 * the bytes under kBytes are what gets copied and saved. Files enter through loadListFile and
 * leave through Tfrmnewedit's dxButton6Click. A picker, on Ok, passes its choice straight to the
 * window it serves, as a path or as a loaded list. The windows reach one another through pointers
 * such as picker_, manager_ and edit_, which must be set before their buttons are used.
 */
#include "manager/quickcode.h"

#include "manager/manager.h"
#include "platform/encoding.h"
#include "platform/file_widgets.h"
#include "platform/keyboard.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

namespace vorn {

namespace {

// An item made without this role would read back as an empty entry, so lines are added through
// appendListEntry.
constexpr int kBytes = Qt::UserRole;  // an entry's own bytes

template <class W>
W* named(W* w, const char* object, const QString& accessible)
{
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
    return w;
}

QPushButton* button(const char* object, const QString& caption, QWidget* parent)
{
    return named(new QPushButton(caption, parent), object, caption);
}

QLineEdit* pathField(const char* object, const QString& accessible, QWidget* parent)
{
    auto* e = named(new QLineEdit(parent), object, accessible);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Bytes that are not valid UTF-8 are shown as Windows-1252. For example, 63 61 66 E9 ends in a
// lead byte with nothing after it, so it is displayed as "café"; turning that text back would give
// C3 A9 for the last letter, which is why the original bytes are stored as well.
void appendListEntry(QListWidget* list, const std::string& bytes)
{
    const QString text = isValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                            : QString::fromUtf8(windows1252ToUtf8(bytes));
    // Made whole before it joins the list: a change to a listed item costs
    // the list a pass over its rows.
    auto* item = new QListWidgetItem(text);
    item->setData(kBytes, QByteArray::fromStdString(bytes));
    list->addItem(item);
}

void setListEntries(QListWidget* list, const QuickCodeList& entries)
{
    list->clear();
    for (const std::string& e : entries)
        appendListEntry(list, e);
}

QuickCodeList listEntries(const QListWidget* list)
{
    QuickCodeList entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->data(kBytes).toByteArray().toStdString());
    return entries;
}

// The file is read before setListEntries clears anything, so a read that raises leaves the old
// entries in place.
void loadListFile(QListWidget* list, const QString& path)
{
    setListEntries(list, readQuickCodeList(toPath(path)));
}

// "Open List1/List2"

Tfrmopenlists::Tfrmopenlists()
{
    setObjectName(QStringLiteral("frmopenlists"));
    setWindowTitle(QStringLiteral("Open List1/List2"));
    setModal(false);
    Edit1 = pathField("Edit1", QStringLiteral("List 1"), this);
    Edit2 = pathField("Edit2", QStringLiteral("List 2"), this);
    dxButton1 = named(new QPushButton(QStringLiteral("Browse"), this), "dxButton1", QStringLiteral("Browse List 1"));
    dxButton2 = named(new QPushButton(QStringLiteral("Browse"), this), "dxButton2", QStringLiteral("Browse List 2"));
    dxButton3 = button("dxButton3", QStringLiteral("Ok"), this);
    auto* label1 = new QLabel(QStringLiteral("List 1"), this);
    auto* label2 = new QLabel(QStringLiteral("List 2"), this);
    label1->setBuddy(Edit1);
    label2->setBuddy(Edit2);
    Edit1->setMinimumWidth(320);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(dxButton1, 0, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(dxButton2, 1, 2);
    // Row by row: each field, then its Browse button.
    setTabOrder(Edit1, dxButton1);
    setTabOrder(dxButton1, Edit2);
    setTabOrder(Edit2, dxButton2);
    setTabOrder(dxButton2, dxButton3);
    grid->addWidget(dxButton3, 2, 2);

    connect(dxButton1, &QPushButton::clicked, this, &Tfrmopenlists::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &Tfrmopenlists::dxButton2Click);
    connect(dxButton3, &QPushButton::clicked, this, &Tfrmopenlists::dxButton3Click);
}

void Tfrmopenlists::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// A path chosen earlier is kept. Filling an empty field also has an effect outside this window:
// Tfrmmanager::FormShow takes a non-empty field as a sign to leave its list alone.
void Tfrmopenlists::FormShow()
{
    if (Edit1->text().isEmpty())
        Edit1->setText(quickCodeFolder() + QStringLiteral("html1.qzl"));
    if (Edit2->text().isEmpty())
        Edit2->setText(quickCodeFolder() + QStringLiteral("html2.qzl"));
}

void Tfrmopenlists::dxButton1Click()
{
    // The mode text is both the picker's title and the key its dxButton1Click compares, so the
    // literals must match there to the letter. It is set before exec(), which returns once the
    // picker has closed.
    picker_->setMode(QStringLiteral("Open List1"));
    picker_->exec();
}

void Tfrmopenlists::dxButton2Click()
{
    picker_->setMode(QStringLiteral("Open List2"));
    picker_->exec();
}

// Choosing a path in a picker changes just the field; the panel's lists are replaced here. If a
// load raises, close() is not reached and the window stays open, possibly with list 1 already
// replaced.
void Tfrmopenlists::dxButton3Click()
{
    loadListFile(manager_->ListBox1, Edit1->text());
    loadListFile(manager_->ListBox2, Edit2->text());
    close();
}

// The pickers

TQuickCodePicker::TQuickCodePicker(const char* object, const QString& caption, const QString& mask)
{
    setObjectName(QLatin1String(object));
    setWindowTitle(caption);
    setModal(true);
    FileListBox1 = named(new FileListBox(mask, this), "FileListBox1", QStringLiteral("Lists"));
    // A list saved under a name starting with "." must be found again.
    FileListBox1->setShowHidden(true);
    Edit1 = pathField("Edit1", QStringLiteral("Chosen list"), this);
    dxButton1 = button("dxButton1", QStringLiteral("Ok"), this);
    dxButton2 = button("dxButton2", QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dxButton1);
    buttons->addWidget(dxButton2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(FileListBox1);
    v->addWidget(Edit1);
    v->addLayout(buttons);
    resize(360, 300);
    connect(FileListBox1, &FileListBox::clicked, this, &TQuickCodePicker::FileListBox1Change);
    connect(dxButton1, &QPushButton::clicked, this, [this] { dxButton1Click(); });
    connect(dxButton2, &QPushButton::clicked, this, &TQuickCodePicker::dxButton2Click);
    // Enter or a double-click on a list: chosen, as with "Ok".
    connect(FileListBox1, &QListWidget::itemActivated, this, [this] { dxButton1->click(); });
    activateOnEnter(FileListBox1);
}

void TQuickCodePicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Runs at each opening, because a picker is kept and shown again: without the reset the last
// choice would still stand in Edit1, which is where Ok takes its path from.
void TQuickCodePicker::FormShow()
{
    // Read afresh, nothing chosen yet.
    FileListBox1->setDirectory(userQuickCodeFolder(), quickCodeFolder());
    FileListBox1->selectQuietly(-1);
    Edit1->clear();
}

void TQuickCodePicker::FileListBox1Change()
{
    Edit1->setText(FileListBox1->fileName());
}

void TQuickCodePicker::dxButton2Click()
{
    reject();
}

Tfrmopenlist1list2::Tfrmopenlist1list2()
    : TQuickCodePicker("frmopenlist1list2", QStringLiteral("Open "), QStringLiteral("*.qzl;*.qzu"))
{
}

void Tfrmopenlist1list2::setMode(const QString& mode)
{
    mode_ = mode;
    setWindowTitle(mode);
}

// Hands over the path without reading the file; that waits for Ok in the Open window. A mode that
// matches neither literal changes no field, yet the picker still closes as accepted.
void Tfrmopenlist1list2::dxButton1Click()
{
    if (mode_ == QLatin1String("Open List1"))
        lists_->Edit1->setText(Edit1->text());
    else if (mode_ == QLatin1String("Open List2"))
        lists_->Edit2->setText(Edit1->text());
    accept();
}

Tfrmexcodlist1::Tfrmexcodlist1()
    : TQuickCodePicker("frmexcodlist1", QStringLiteral("Open existing code list"), QStringLiteral("*.qzl;*.qzu"))
{
    // No title-bar buttons: Ok or Cancel close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void Tfrmexcodlist1::dxButton1Click()
{
    loadListFile(edit_->ListBox1, Edit1->text());
    accept();
}

Tfrmoecodlist::Tfrmoecodlist()
    : TQuickCodePicker("frmoecodlist", QStringLiteral("Open User list"), QStringLiteral("*.qzu"))
{
}

// The disabled name field is a flag: dxButton6Click then takes its text as the full path to write
// back to, not as a new name. It is set after the load, so a read that raises changes neither list
// nor field.
void Tfrmoecodlist::dxButton1Click()
{
    loadListFile(edit_->ListBox2, Edit1->text());
    edit_->LabeledEdit1->setText(Edit1->text());
    edit_->LabeledEdit1->setEnabled(false);
    accept();
}

// "New/Edit Quick Code Window"

Tfrmnewedit::Tfrmnewedit()
{
    setObjectName(QStringLiteral("frmnewedit"));
    setWindowTitle(QStringLiteral("New/Edit Quick Code Window"));
    setModal(false);
    auto* existing = new QLabel(QStringLiteral("Existing list"), this);
    ListBox1 = named(new QListWidget(this), "ListBox1", existing->text());
    existing->setBuddy(ListBox1);
    Edit1 = named(new QLineEdit(this), "Edit1", QStringLiteral("Line to add"));
    ListBox2 = named(new QListWidget(this), "ListBox2", QStringLiteral("Your list"));
    auto* nameLabel = new QLabel(QStringLiteral("Give your list a name!"), this);
    LabeledEdit1 = named(new QLineEdit(this), "LabeledEdit1", nameLabel->text());
    nameLabel->setBuddy(LabeledEdit1);
    dxButton1 = named(new QPushButton(QStringLiteral(">>"), this), "dxButton1", QStringLiteral("Add line"));
    dxButton2 = named(new QPushButton(QStringLiteral("All >>"), this), "dxButton2", QStringLiteral("Add all"));
    dxButton3 = button("dxButton3", QStringLiteral("Open"), this);
    dxButton4 = button("dxButton4", QStringLiteral("Open/Edit"), this);
    dxButton5 = button("dxButton5", QStringLiteral("New"), this);
    dxButton6 = button("dxButton6", QStringLiteral("Save and Close"), this);

    // Column by column, top to bottom.
    for (auto [a, b] : {std::pair<QWidget*, QWidget*>{ListBox1, dxButton3}, {dxButton3, Edit1}, {Edit1, dxButton2},
                        {dxButton2, dxButton1}, {dxButton1, LabeledEdit1}, {LabeledEdit1, ListBox2},
                        {ListBox2, dxButton5}, {dxButton5, dxButton4}, {dxButton4, dxButton6}})
        setTabOrder(a, b);
    auto* left = new QVBoxLayout;
    left->addWidget(existing);
    left->addWidget(ListBox1);
    left->addWidget(dxButton3);
    left->addWidget(Edit1);
    // The two stretches push the buttons down: "All >>" sits about halfway, ">>" at the bottom
    // beside Edit1, whose line it adds.
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(dxButton2);
    middle->addStretch();
    middle->addWidget(dxButton1);
    auto* right = new QVBoxLayout;
    right->addWidget(nameLabel);
    right->addWidget(LabeledEdit1);
    right->addWidget(ListBox2);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(dxButton5);
    rightButtons->addWidget(dxButton4);
    rightButtons->addWidget(dxButton6);
    right->addLayout(rightButtons);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addLayout(middle);
    row->addLayout(right);

    connect(dxButton1, &QPushButton::clicked, this, &Tfrmnewedit::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &Tfrmnewedit::dxButton2Click);
    connect(dxButton3, &QPushButton::clicked, this, &Tfrmnewedit::dxButton3Click);
    connect(dxButton4, &QPushButton::clicked, this, &Tfrmnewedit::dxButton4Click);
    connect(dxButton5, &QPushButton::clicked, this, &Tfrmnewedit::dxButton5Click);
    connect(dxButton6, &QPushButton::clicked, this, &Tfrmnewedit::dxButton6Click);
    connect(ListBox1, &QListWidget::itemActivated, this, [this] { ListBox1DblClick(); });
    connect(ListBox2, &QListWidget::itemActivated, this, [this] { ListBox2DblClick(); });
    activateOnEnter(ListBox1);
    activateOnEnter(ListBox2);
}

void Tfrmnewedit::dxButton3Click()
{
    existing_->exec();
}

// Copies the stored bytes rather than the shown text, so a Windows-1252 entry is saved as it was
// read. The line stays in ListBox1 and may be added again.
void Tfrmnewedit::ListBox1DblClick()
{
    if (QListWidgetItem* item = ListBox1->currentItem())
        appendListEntry(ListBox2, item->data(kBytes).toByteArray().toStdString());
}

// Appends without looking for duplicates: with three entries on the left and an empty list on the
// right, two presses leave six.
void Tfrmnewedit::dxButton2Click()
{
    for (const std::string& e : listEntries(ListBox1))
        appendListEntry(ListBox2, e);
}

void Tfrmnewedit::dxButton1Click()
{
    // One line: a pasted line break would split the entry when read back.
    QString line = Edit1->text();
    // Each character is replaced by itself, so a pasted CR LF pair becomes two spaces. Edit1 keeps
    // what was typed, as line is a copy.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QChar(0));
    appendListEntry(ListBox2, line.toUtf8().toStdString());
}

// takeItem ends the list's ownership of the item, so it has to be deleted here. The file stays as
// it is until the next save.
void Tfrmnewedit::ListBox2DblClick()
{
    if (QListWidgetItem* item = ListBox2->currentItem())
        delete ListBox2->takeItem(ListBox2->row(item));
}

void Tfrmnewedit::dxButton4Click()
{
    user_->exec();
}

// Enabling the name field is what makes the next save treat its text as a new name; clearing it
// alone would leave the full-path branch in use.
void Tfrmnewedit::dxButton5Click()
{
    ListBox2->clear();
    LabeledEdit1->setEnabled(true);
    LabeledEdit1->clear();
}

// With the name field enabled, its text is a name that userListPath combines with the user's
// folder; after Open/Edit it is disabled and holds the path the list came from, which is written
// again. isEnabled() is also false for a child of a disabled window, so disabling the whole window
// would pick the second way.
void Tfrmnewedit::dxButton6Click()
{
    std::string path;
    if (LabeledEdit1->isEnabled()) {
        // Without a name nothing is written, and the window stays open with its lines.
        if (LabeledEdit1->text().isEmpty())
            return;
        path = userListPath(toPath(userQuickCodeFolder()), toPath(LabeledEdit1->text()));
    } else {
        path = toPath(LabeledEdit1->text());
    }
    // Written before closing, so if the write raises, the window and its entries remain for
    // another try.
    writeQuickCodeList(path, listEntries(ListBox2));
    close();
}

} // namespace vorn
