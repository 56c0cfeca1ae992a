/*
 * Builds the manager panel's three pages and turns clicks in them into requests to the editor
 * behind host_. A snippet from a tool button, a push button or a quick code list goes through
 * insertSnippet, which puts it in the scratch field Edit1 and hands it to the host. A file chosen
 * in the file list, like the frames template, replaces the document after AskToSave agrees. A
 * refresh of the file list takes two steps, joined by Timer1 and refreshFolder_. connectPeers must
 * have run before the first show, because FormShow reads the path fields of lists_.
 */
#include "manager/manager.h"

#include "host/editorhost.h"
#include "manager/quickcode.h"
#include "platform/application.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

// Resources of a static library are registered by hand.
static void initManagerResources()
{
    // Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace;
    // this wrapper therefore stands above vorn.
    Q_INIT_RESOURCE(manager);
}

namespace vorn {

namespace {

QLabel* heading(const QString& text, QWidget* parent, bool bold)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    if (bold)
        f.setBold(true);
    else
        f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    return l;
}

template <class W>
W* named(W* w, const char* object, const QString& accessible)
{
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
    return w;
}

} // namespace

QString quickCodeFolder()
{
    return dataFolder() + QStringLiteral("qcode/");
}

QString userQuickCodeFolder()
{
    return fromPath(userListFolder(programFolder(), toPath(quickCodeFolder())));
}

// Position is the key: entry i belongs to kTools[i] in createInsertOptions and to ToolButton[i],
// so the two tables must be reordered together.
const char* const Tfrmmanager::kToolTexts[6] = {
    "<div align=\"left\"></div>", "<div align=\"center\"></div>", "<div align=\"right\"></div>",
    "<b></b>",                    "<i></i>",                      "<u></u>",
};

// Tied by position to kButtons in createInsertOptions, whose faces are labels and not the inserted
// text: index 6 shows "TM" and inserts "&#8482;".
const char* const Tfrmmanager::kButtonTexts[10] = {
    "<br>", "&nbsp", "&#8220;", "&#8221;", "&copy;", "&reg;", "&#8482;", "&#8222;", "&lt", "&gt",
};

// host is kept as a plain pointer and has to outlive the panel. The create functions return pages
// without a parent; addTab gives them to PageControl1, which then owns them.
Tfrmmanager::Tfrmmanager(TEditorHost* host) : host_(host)
{
    // Comes before the pages are built, because createInsertOptions looks up its fallback icons
    // under ":/manager/icons/".
    initManagerResources();
    setObjectName(QStringLiteral("frmmanager"));
    setWindowTitle(QStringLiteral("Vorn Manager"));
    setWindowFlags(Qt::Tool);
    resize(300, 420);

    PageControl1 = named(new QTabWidget(this), "PageControl1", QStringLiteral("Vorn Manager pages"));
    PageControl1->setTabPosition(QTabWidget::West);
    TabSheet1 = createFileManager();
    TabSheet2 = createQuickCode();
    TabSheet3 = createInsertOptions();
    PageControl1->addTab(TabSheet1, QStringLiteral("File Manager"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Quick Code"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Insert/Options"));
    PageControl1->setCurrentWidget(TabSheet2);

    dxButton1 = named(new QPushButton(QStringLiteral("Close"), this), "dxButton1", QStringLiteral("Close"));
    connect(dxButton1, &QPushButton::clicked, this, &Tfrmmanager::dxButton1Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(dxButton1);

    // Outside the client area, not in the layout: it only carries text to
    // the clipboard.
    Edit1 = named(new QLineEdit(this), "Edit1", QStringLiteral("Snippet"));
    Edit1->setGeometry(-400, -400, 120, 21);
    Edit1->setFocusPolicy(Qt::NoFocus);  // out of the Tab order; setFocus still reaches it
    // A snippet may be long (a data: URI); the field's default limit would cut it.
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    // Escape as "Close"; Ctrl+Tab and the like turn the pages.
    closeOnEscape(this, [this] { dxButton1Click(); });
    turnPagesByKeys(this, PageControl1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Tfrmmanager::Timer1Timer);
}

QWidget* Tfrmmanager::createFileManager()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* label = heading(QStringLiteral("Webpages/scripts in your Project"), page, false);
    FileListBox1 = named(new FileListBox(QStringLiteral("*.htm;*.html;*.php?;*.asp;*.java;*.vbs;*.xml;*.pas;*.txt;*.js"),
                                         page),
                         "FileListBox1", label->text());
    label->setBuddy(FileListBox1);
    dxButton4 = named(new QPushButton(QStringLiteral("Refresh List"), page), "dxButton4",
                      QStringLiteral("Refresh List"));
    // Enter and a double-click both activate: one handler, reached once.
    connect(FileListBox1, &QListWidget::itemActivated, this, [this] { FileListBox1DblClick(); });
    activateOnEnter(FileListBox1);
    connect(dxButton4, &QPushButton::clicked, this, &Tfrmmanager::dxButton4Click);
    auto* v = new QVBoxLayout(page);
    v->addWidget(label);
    v->addWidget(FileListBox1);
    v->addWidget(dxButton4);
    return page;
}

// The lists start empty here; FormShow or Ok in the Open window fills them.
QWidget* Tfrmmanager::createQuickCode()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* label = heading(QStringLiteral("Quick Code"), page, true);
    ListBox1 = named(new QListWidget(page), "ListBox1", QStringLiteral("Quick code list 1"));
    ListBox2 = named(new QListWidget(page), "ListBox2", QStringLiteral("Quick code list 2"));
    dxButton2 = named(new QPushButton(QStringLiteral("Open"), page), "dxButton2", QStringLiteral("Open"));
    dxButton3 = named(new QPushButton(QStringLiteral("New/Edit"), page), "dxButton3", QStringLiteral("New/Edit"));
    connect(ListBox1, &QListWidget::itemActivated, this, [this] { ListBox1DblClick(); });
    connect(ListBox2, &QListWidget::itemActivated, this, [this] { ListBox2DblClick(); });
    activateOnEnter(ListBox1);
    activateOnEnter(ListBox2);
    connect(dxButton2, &QPushButton::clicked, this, &Tfrmmanager::dxButton2Click);
    connect(dxButton3, &QPushButton::clicked, this, &Tfrmmanager::dxButton3Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dxButton2);
    buttons->addWidget(dxButton3);
    auto* v = new QVBoxLayout(page);
    v->addWidget(label);
    v->addWidget(ListBox1, 2);  // the upper list is the smaller
    v->addWidget(ListBox2, 3);
    v->addLayout(buttons);
    return page;
}

QWidget* Tfrmmanager::createInsertOptions()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("Insert Menu"), page, true));

    static const struct {
        const char* theme;
        const char* name;
    } kTools[6] = {
        {"format-justify-left", "Align left"},  {"format-justify-center", "Centre"},
        {"format-justify-right", "Align right"}, {"format-text-bold", "Bold"},
        {"format-text-italic", "Italic"},       {"format-text-underline", "Underline"},
    };
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // The bar's overflow button, which Qt leaves unnamed.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More commands"));
    bar->setIconSize(QSize(16, 16));
    for (int i = 0; i < 6; ++i) {
        const QString theme = QLatin1String(kTools[i].theme);
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
        // The desktop theme's icon is preferred; without one, the built-in picture of the same
        // name is used, for example ":/manager/icons/format-text-bold.png".
        b->setIcon(QIcon::fromTheme(theme, QIcon(QStringLiteral(":/manager/icons/%1.png").arg(theme))));
        b->setAccessibleName(QLatin1String(kTools[i].name));
        b->setToolTip(QString::fromUtf8(kToolTexts[i]));
        connect(b, &QToolButton::clicked, this, [this, i] { ToolButtonClick(i); });
        bar->addWidget(b);
        ToolButton[i] = b;
    }
    v->addWidget(bar);

    static const struct {
        const char* face;
        const char* name;
    } kButtons[10] = {
        {"<br>", "Line break"},
        {"nbsp", "Non-breaking space"},
        {"<\"", "Opening double quote"},
        {"\">", "Closing double quote"},
        {"Copyright", "Copyright"},
        {"Reg Mark", "Registered mark"},
        {"TM", "Trade mark"},
        {"''", "Low double quote"},
        {"<", "Less-than sign"},
        {">", "Greater-than sign"},
    };
    auto* group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kButtons[i].face), group);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setAccessibleName(QLatin1String(kButtons[i].name));
        b->setToolTip(QString::fromUtf8(kButtonTexts[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
        // Two buttons to a row: i = 7 lands in row 3, column 1, and the ten fill rows 0 to 4.
        grid->addWidget(b, i / 2, i % 2);
        Button[i] = b;
    }
    v->addWidget(group);

    Button11 = named(new QPushButton(QStringLiteral("Frames"), page), "Button11", QStringLiteral("Frames"));
    connect(Button11, &QPushButton::clicked, this, &Tfrmmanager::Button11Click);
    v->addWidget(Button11);

    v->addWidget(heading(QStringLiteral("Options menu"), page, true));
    auto* options = new QGroupBox(page);
    options->setObjectName(QStringLiteral("GroupBox2"));
    auto* ov = new QVBoxLayout(options);
    // c is a reference to the member pointer, so one call both creates the box and stores it in
    // the class.
    auto box = [&](QCheckBox*& c, const char* name, const char* caption) {
        c = named(new QCheckBox(QString::fromUtf8(caption), options), name, QString::fromUtf8(caption));
        c->setChecked(true);
        ov->addWidget(c);
    };
    box(showprcheck, "showprcheck", "Show Projects at start");
    box(showmanagercheck, "showmanagercheck", "Show  Vorn Manager at start");
    box(showpreviewcheck, "showpreviewcheck", "Show Preview at start");
    v->addWidget(options);
    v->addStretch();
    return page;
}

void Tfrmmanager::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // From hidden to shown by the program, not a window manager's restore.
    if (!e->spontaneous())
        guarded([this] { FormShow(); });
}

// An empty path field in the Open window means that no list was picked yet, so the default file is
// read, again at each such show. The Open window fills its empty fields when it appears; once they
// hold a path, the lists here are left as they are, even if that window was closed without Ok.
void Tfrmmanager::FormShow()
{
    host_->PointFileList();
    if (lists_->Edit1->text().isEmpty())
        loadListFile(ListBox1, quickCodeFolder() + QStringLiteral("html1.qzl"));
    if (lists_->Edit2->text().isEmpty())
        loadListFile(ListBox2, quickCodeFolder() + QStringLiteral("html2.qzl"));
}

QString Tfrmmanager::fileListFolder() const
{
    return FileListBox1->directory();
}

// Three outcomes: the folder on display is left alone, a missing folder rereads the present one,
// and another existing folder replaces it. The first test compares path text and reads nothing
// from disk, so a caller that needs a fresh read of the same folder must call setDirectory itself,
// as Timer1Timer does.
void Tfrmmanager::pointFileList(const QString& folder)
{
    if (folder == FileListBox1->directory())
        return;
    if (!folderExists(toPath(folder))) {
        // A folder that is gone: the list stays on its folder, read afresh.
        if (!FileListBox1->directory().isEmpty())
            FileListBox1->setDirectory(FileListBox1->directory());
        return;
    }
    FileListBox1->setDirectory(folder);
}

void Tfrmmanager::FileListBox1DblClick()
{
    if (FileListBox1->currentRow() < 0)
        return;
    // Taken before the question is asked, so that changes to the list during a save cannot alter
    // which file is opened.
    const QString path = FileListBox1->fileName();
    if (!host_->AskToSave())
        return;
    host_->LoadDocument(path);
}

// pointFileList ignores the folder on display, so a refresh leaves it and comes back. With the
// list on "/site/", that path goes to refreshFolder_, the list moves to the root folder, and 500
// ms later Timer1Timer returns to "/site/".
void Tfrmmanager::dxButton4Click()
{
    refreshFolder_ = FileListBox1->directory();
    pointFileList(fromPath(rootFolder()));
    Timer1->start();
}

// Second half of the refresh. A remembered folder that still exists is set directly, past
// pointFileList's check for the same folder; if it has gone, pointFileList rereads the folder the
// list is on now.
void Tfrmmanager::Timer1Timer()
{
    // A single-shot timer has already stopped at its timeout; this matters when the method is
    // called directly while a wait is still running.
    Timer1->stop();
    // Read afresh even when the list showed the root folder itself.
    if (!refreshFolder_.isEmpty() && folderExists(toPath(refreshFolder_)))
        FileListBox1->setDirectory(refreshFolder_);
    else
        pointFileList(refreshFolder_);
}

void Tfrmmanager::ToolButtonClick(int i)
{
    insertSnippet(QString::fromUtf8(kToolTexts[i]));
}

// The field is filled, selected and focused before the host is called, so whatever InsertAtCaret
// does to the focus and the clipboard has the last word.
void Tfrmmanager::insertSnippet(const QString& text)
{
    Edit1->setText(text);
    Edit1->selectAll();
    Edit1->setFocus();
    host_->InsertAtCaret(text);
}

// i runs from 0 to 9 and is not checked: Button5 passes 4, which inserts "&copy;".
void Tfrmmanager::ButtonClick(int i)
{
    insertSnippet(QString::fromUtf8(kButtonTexts[i]));
}

// LoadPaneText keeps the document's name, so the name is reset first; otherwise the frames
// template would stand under the name of the file that was open. The question comes before both,
// because a refusal must leave name and text untouched.
void Tfrmmanager::Button11Click()
{
    if (!host_->AskToSave())
        return;
    host_->setFileName(kUntitled);
    host_->LoadPaneText(dataFolder() + QStringLiteral("frametemp.htm"));
}

// Inserts the entry's displayed text, not its stored bytes, so a Windows-1252 entry arrives
// decoded. An empty list has no current item, and nothing happens.
void Tfrmmanager::ListBox1DblClick()
{
    if (QListWidgetItem* item = ListBox1->currentItem())
        insertSnippet(item->text());
}

void Tfrmmanager::ListBox2DblClick()
{
    if (QListWidgetItem* item = ListBox2->currentItem())
        insertSnippet(item->text());
}

void Tfrmmanager::dxButton2Click()
{
    bringUp(lists_);
}

void Tfrmmanager::dxButton3Click()
{
    bringUp(edit_);
}

// Hides instead of destroying, so the lists and options survive; the next show runs FormShow
// again.
void Tfrmmanager::dxButton1Click()
{
    hide();
}

} // namespace vorn
