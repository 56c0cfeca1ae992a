/*
 * Builds the main editor window and runs its file commands. The constructor creates the text pane
 * and the helpers that work on it, then the actions, the menus and the bars in that order, since
 * each of these steps uses what an earlier one made. The other windows arrive later through
 * connectPeers, which must run before a command reaches for them. New and Open pass through
 * AskToSave first, and New, Open and both saves then bring the file name, the marker and the
 * recovery data into line with the document.
 */
#include "editor/form1.h"
#include "editor/panewriter.h"
#include "platform/application.h"

#include "editor/finddialog.h"
#include "editor/flowrow.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "syntax/closetag.h"
#include "syntax/converters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractItemView>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace vorn {

namespace {

// Captions and patterns alternate, separated by bars, and semicolons part the patterns of one
// entry. toQtFilter converts the string when the dialog is opened, so a new entry must keep this
// pairing.
const QString kOpenFilter = QStringLiteral(
    "Html Files (*.html, *.htm)|*.htm;*.html|PHP Script (*.php)|*.php;*.php?|Java Script (*.JAVA, *.js)|"
    "*.Java;*.js|Vb Script (*.vbs)|*.vbs|Pascal Files (*.pas)|*.pas|Text Files (*.txt)|*.txt|XML Files "
    "(*.xml)|*.xml|All files (*.*)|*.*");
// Unlike the open list, this one has separate entries for .htm and .html.
const QString kSaveFilter = QStringLiteral(
    "Htm Files(*.htm)|*.htm|Html Files(*.html)|*.html|PHP Script (*.php)|*.php|Java Script (*.java, *.js)|"
    "*.Java;*.js|Vb Script (*.vbs)|*.vbs|Pascal Files (*.pas)|*.pas|Text Files (*.txt)|*.txt|XML Files "
    "(*.xml)|*.xml|All Files (*.*)|*.*");

} // namespace

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vorn Web Editor 3.0 Pro"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(792, 304);
    move(212, 0);

    // The pane comes first because the document, the page writer and the handlers below all take
    // its pointer.
    Edit1 = new TEditPane(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Editor"));
    setCentralWidget(Edit1);
    // Text scrolled into view before the idle pass reached it is coloured first.
    Edit1->setStyleNeededHandler([this](long position) {
        colourer_.colour(*Edit1, passedSyntax_.toStdString(), static_cast<std::size_t>(position) + kColourAhead);
    });

    document_ = new TDocument(Edit1, this);
    // The hidden label mirrors the document's marker. It takes the present text directly, since
    // the signal reports only later changes.
    lblsaved = new QLabel(document_->marker(), this);
    lblsaved->setObjectName(QStringLiteral("lblsaved"));
    lblsaved->hide();
    connect(document_, &TDocument::markerChanged, lblsaved, &QLabel::setText);
    recovery_ = new TRecovery(this);
    pageWriter_ = new TPaneWriter(Edit1, this);
    // The preview goes to the page only once the writer reports it written. pageTarget_ is read at
    // that moment and not when the write began.
    connect(pageWriter_, &TPaneWriter::written, this, [this] { peers_.preview->navigatePage(pageTarget_); });
    connect(pageWriter_, &TPaneWriter::failed, this, &Application::showError);
    // An edit dropped the page: the automatic preview comes again a second
    // after typing stops, but a click on "Update preview" must not be lost.
    connect(pageWriter_, &TPaneWriter::dropped, this, [this] {
        // The zero delay starts the new write from the event loop, after the writer has finished
        // emitting this signal, and not from inside it.
        if (pageByButton_)
            QTimer::singleShot(0, this, [this] { WritePreviewPage(updatePreviewTarget()); });
    });
    project_ = new TProject(this);
    prodir1 = new QLabel(this);
    prodir1->setObjectName(QStringLiteral("prodir1"));
    prodir1->hide();
    connect(project_, &TProject::folderChanged, prodir1, &QLabel::setText);
    graphicdir = new QLineEdit(this);
    graphicdir->setObjectName(QStringLiteral("graphicdir"));
    graphicdir->setReadOnly(true);
    graphicdir->setAccessibleName(QStringLiteral("Graphic browser folder"));
    graphicdir->hide();
    pixopath1 = new QLineEdit(this);
    pixopath1->setObjectName(QStringLiteral("pixopath1"));
    pixopath1->setReadOnly(true);
    pixopath1->setAccessibleName(QStringLiteral("Thumbnail creator folder"));
    pixopath1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    ColourTimer = new QTimer(this);
    ColourTimer->setObjectName(QStringLiteral("ColourTimer"));
    // An interval of 0 fires whenever the event loop has nothing else waiting, so colourRest works
    // in the pauses between key presses and repaints.
    ColourTimer->setInterval(0);
    connect(ColourTimer, &QTimer::timeout, this, &TForm1::colourRest);

    createActions();
    createMenus();
    createBars();

    StatusPanel0 = new QLabel(document_->fileName());
    StatusPanel0->setMinimumWidth(500);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(QStringLiteral("Line 0 of 0"));
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(100);
    StatusEncoding = new QLabel;
    StatusEncoding->setObjectName(QStringLiteral("StatusEncoding"));
    StatusHint = new QLabel;
    StatusHint->setObjectName(QStringLiteral("StatusHint"));
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1);
    // The stretch of 1 gives the hint panel the width that the other panels leave over.
    statusBar()->addWidget(StatusHint, 1);
    statusBar()->addPermanentWidget(StatusEncoding);
    statusBar()->setFixedHeight(19);
    connect(document_, &TDocument::fileNameChanged, StatusPanel0, &QLabel::setText);
    connect(document_, &TDocument::encodingChanged, this, &TForm1::showEncoding);

    FindDialog1 = new TFindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    connect(FindDialog1, &TFindDialog::findNext, this, &TForm1::FindDialog1Find);
    shareShortcuts(FindDialog1);
    ReplaceDialog1 = new TReplaceDialog(this);
    ReplaceDialog1->setObjectName(QStringLiteral("ReplaceDialog1"));
    connect(ReplaceDialog1, &TReplaceDialog::findNext, this, &TForm1::ReplaceDialog1Find);
    connect(ReplaceDialog1, &TReplaceDialog::replace, this, &TForm1::ReplaceDialog1Replace);
    connect(ReplaceDialog1, &TReplaceDialog::replaceAll, this, &TForm1::ReplaceDialog1ReplaceAll);
    shareShortcuts(ReplaceDialog1);

    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the pane's own coordinates, while exec wants it in screen
    // coordinates.
    connect(Edit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Edit1->mapToGlobal(at)); });
    connect(Edit1, &QsciScintilla::selectionChanged, this, &TForm1::Edit1SelectionChange);
    // A caret move without a selection sends no selectionChanged, so both signals lead to the same
    // handler.
    connect(Edit1, &QsciScintilla::cursorPositionChanged, this, &TForm1::Edit1SelectionChange);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Entering the menu bar records the widget that had the focus, but a move from one menu
        // bar to another does not overwrite it. The early return also skips updateFindEnabled, so
        // opening a menu leaves the enabled state as it was for the widget being left.
        if (qobject_cast<QMenuBar*>(now)) {
            if (!qobject_cast<QMenuBar*>(old))
                focusBeforeMenuBar_ = old;
            return;
        }
        updateFindEnabled();
    });

    // The design content: the new-page template, coloured.
    std::string text;
    for (const char* line : kNewPageTemplate)
        text.append(line).append("\r\n");
    Edit1->setBytes(text);
    Edit1->setChangeHandler([this] { Edit1Change(); });
    // Runs in the pane's service and returns the text that closes the open element, or an empty
    // string when there is nothing to add. The check box and the syntax are read on each call, so
    // a change to either counts from the next call on.
    Edit1->setTagCloser([this](std::string_view before) -> std::string {
        if (!CheckBox3->isChecked())
            return {};
        // The converter the text is coloured with decides: any name that is
        // not a syntax colours as HTML.
        const std::string syntax = synlist->currentText().toStdString();
        const bool html = isHtmlSyntax(syntax);
        if (!html && syntax != "XML")
            return {};
        return elementToClose(before, html);
    });
    RecolourPane(PassKind::Edit1Change);
    // No preview may come due yet, because the preview window is only handed over later, in
    // connectPeers.
    stopPreviewDelay();
    // The marker is "1" for the template shown at start, "0" after New, and empty after a load or
    // a save.
    setMarker(QStringLiteral("1"));
    // encodingChanged reports only later changes, so the panel is filled once by hand.
    showEncoding();
}

TForm1::~TForm1()
{
    // QWidget's own destructor closes the window, which moves the focus and
    // lets the pane report its caret once more: by then this is no TForm1,
    // and its handlers must not run on what is left of it.
    disconnect(qApp, nullptr, this, nullptr);
    // This also cuts the lambdas connected above, because they were given this window as their
    // context object.
    disconnect(Edit1, nullptr, this, nullptr);
    // The handler is a stored callback and not a signal connection, so the disconnect calls above
    // do not reach it.
    Edit1->setStyleNeededHandler({});  // it colours with this window's colourer
}

bool TForm1::event(QEvent* e)
{
    // The status bar's own message would hide the file name and the line
    // display; the long hints get a panel of their own instead.
    if (e->type() == QEvent::StatusTip) {
        StatusHint->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // The panel now holds a tip, so the flag that ties it to a replace message no longer
        // applies. Returning true keeps QMainWindow from passing the tip on to the status bar.
        hintSaysReplaced_ = false;
        return true;
    }
    return QMainWindow::event(e);
}

void TForm1::createActions()
{
    // Creates one action and stores it through the reference in the member pointer. An empty icon,
    // key or hint, or a null handler, skips that step. The actions made with a null handler get
    // their connections further down, so a new one without a handler needs a connect there too.
    auto make = [this](QAction*& a, const char* name, const QString& caption, const QString& icon,
                       const QKeySequence& key, const QString& hint, void (TForm1::*handler)()) {
        a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!icon.isEmpty())
            a->setIcon(ImageList1(icon));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (!hint.isEmpty()) {
            // "short|long": the short part as tool tip, the long one for the status line.
            const int bar = hint.indexOf(QLatin1Char('|'));
            // "Open|Opens an existing file" has its bar at 4: the tool tip becomes "Open" and the
            // status tip "Opens an existing file". Without a bar both get the whole hint.
            a->setToolTip(bar < 0 ? hint : hint.left(bar));
            a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
            a->setWhatsThis(hint);
        }
        if (handler)
            connect(a, &QAction::triggered, this, handler);
    };
    make(Action1, "Action1", QStringLiteral("&New"), QStringLiteral("document-new"), {},
         QStringLiteral("Create a new file!"), &TForm1::Action1Execute);
    make(Action2, "Action2", QStringLiteral("&Save"), QStringLiteral("document-save"), QKeySequence(Qt::Key_F2),
         QStringLiteral("Save your file"), &TForm1::Action2Execute);
    make(FileOpen1, "FileOpen1", QStringLiteral("&Open..."), QStringLiteral("document-open"),
         QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Open|Opens an existing file"),
         &TForm1::FileOpen1Execute);
    make(FileSaveAs1, "FileSaveAs1", QStringLiteral("Save &As..."), QStringLiteral("document-save-as"), {},
         QStringLiteral("Save As|Saves the active file with a new name"), &TForm1::FileSaveAs1Execute);
    make(Action7, "Action7", QStringLiteral("&Projects"), QStringLiteral("folder"), {}, {}, nullptr);
    make(FileExit1, "FileExit1", QStringLiteral("E&xit"), QStringLiteral("application-exit"), {},
         QStringLiteral("Exit|Quits the application"), nullptr);
    make(EditUndo1, "EditUndo1", QStringLiteral("&Undo"), QStringLiteral("edit-undo"),
         QKeySequence(Qt::CTRL | Qt::Key_Z), {}, &TForm1::EditUndo1Execute);
    make(EditRedo1, "EditRedo1", QStringLiteral("&Redo"), QStringLiteral("edit-redo"),
         QKeySequence(Qt::CTRL | Qt::Key_Y), {}, &TForm1::EditRedo1Execute);
    make(EditCopy1, "EditCopy1", QStringLiteral("&Copy"), QStringLiteral("edit-copy"),
         QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
         &TForm1::EditCopy1Execute);
    make(EditCut1, "EditCut1", QStringLiteral("Cu&t"), QStringLiteral("edit-cut"),
         QKeySequence(Qt::CTRL | Qt::Key_X), QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
         &TForm1::EditCut1Execute);
    make(EditPaste1, "EditPaste1", QStringLiteral("&Paste"), QStringLiteral("edit-paste"),
         QKeySequence(Qt::CTRL | Qt::Key_V), QStringLiteral("Paste|Inserts Clipboard contents"),
         &TForm1::EditPaste1Execute);
    make(SearchFind1, "SearchFind1", QStringLiteral("&Find..."), QStringLiteral("edit-find"),
         QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Find|Finds the specified text"),
         &TForm1::SearchFind1Execute);
    make(SearchReplace1, "SearchReplace1", QStringLiteral("&Replace..."), QStringLiteral("edit-find-replace"),
         QKeySequence(Qt::CTRL | Qt::Key_H), QStringLiteral("Replace|Replaces the specified text with other text"),
         &TForm1::SearchReplace1Execute);
    make(Action9, "Action9", QStringLiteral("Vorn Web Thumbnail Creator"), QStringLiteral("image-x-generic"), {}, {},
         &TForm1::Action9Execute);
    make(mengraphic, "mengraphic", QStringLiteral("Vorn Web Graphic Browser"),
         QStringLiteral("applications-graphics"), {}, {}, &TForm1::mengraphicExecute);
    make(Action3, "Action3", QStringLiteral("&Help"), QStringLiteral("help-contents"), {}, {}, nullptr);
    make(Action4, "Action4", QStringLiteral("&About"), QStringLiteral("help-about"), {}, {}, nullptr);
    make(Action6, "Action6", QStringLiteral("Code Generator - F10"), QStringLiteral("applications-development"),
         QKeySequence(Qt::Key_F10), {}, nullptr);
    make(Action5, "Action5", QStringLiteral("Show Preview Window - F1"), QStringLiteral("document-print-preview"),
         QKeySequence(Qt::Key_F1), {}, nullptr);
    make(Action8, "Action8", QStringLiteral("Show Vorn Manager - F11"), QStringLiteral("view-list-tree"),
         QKeySequence(Qt::Key_F11), {}, nullptr);
    Action9->setEnabled(false);
    mengraphic->setEnabled(false);
    // The window itself holds every command, so that its short-cut works
    // while the button or menu showing it is out of sight (a tool bar
    // button pushed into the overflow of a narrow window).
    addActions(commands());

    connect(FileExit1, &QAction::triggered, this, &TForm1::quit);
    connect(Action7, &QAction::triggered, this, [this] {
        // The shell may be absent, in which case the command does nothing.
        if (peers_.shell)
            peers_.shell->showProjects();
    });
    connect(Action3, &QAction::triggered, this, [this] { bringUp(peers_.help); });
    connect(Action4, &QAction::triggered, this, [this] {
        QDialog* about = peers_.about;
        // With the main window's centre at (600, 400) and a dialog of 300 by 200, whose own centre
        // is (149, 99), the dialog moves to (451, 301).
        about->move(frameGeometry().center() - about->rect().center());  // centred on the main window
        about->exec();
    });
    connect(Action6, &QAction::triggered, this, [this] {
        if (peers_.shell)
            peers_.shell->showCodeGenerator();
    });
    connect(Action5, &QAction::triggered, this, [this] { bringUp(peers_.preview); });
    connect(Action8, &QAction::triggered, this, [this] {
        if (peers_.shell)
            peers_.shell->showManager();
    });
}

// Takes over the pointers to the other windows and hooks up their signals. The preview and
// notSaved are used at once and must be set, while shell is tested before each use here. Call it
// once: a second call would connect the signals again, and each request would then be handled
// twice.
void TForm1::connectPeers(const TMainWindowPeers& peers)
{
    peers_ = peers;
    // The dialog saves through the same command as the menu, so an untitled document leads on to
    // Save As.
    peers_.notSaved->setSave([this] { Action2Execute(); });
    connect(peers_.preview, &TForm4::mainWindowRequested, this, [this] { bringUp(this); });
    // Once the start page is on its way, a preview still waiting out its delay must not replace
    // it.
    connect(peers_.preview, &TForm4::startPageComing, this, &TForm1::stopPreviewDelay);
    connect(peers_.preview, &TForm4::codeGeneratorRequested, this, [this] {
        if (peers_.shell)
            peers_.shell->showCodeGenerator();
    });
}

void TForm1::createMenus()
{
    // The menu bar shares its row with the four boxes; in a narrow window the
    // boxes that do not fit wrap onto a second line. They are the row's
    // children, not the menu bar's: a menu bar shows screen readers only
    // its menus, so boxes inside it could not be reached.
    auto* menuRow = new QWidget(this);
    menuRow->setObjectName(QStringLiteral("MenuRow"));
    MainMenu1 = new QMenuBar(menuRow);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    // The menus, the pop-up menu and the buttons share the same QAction objects, so disabling an
    // action greys it in each place that shows it.
    file->addActions({Action1, Action2, FileOpen1, FileSaveAs1, Action7});
    file->addSeparator();
    file->addAction(FileExit1);
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    edit->addActions({EditUndo1, EditRedo1});
    edit->addSeparator();
    edit->addActions({EditCopy1, EditCut1, EditPaste1});
    MainMenu1->addMenu(QStringLiteral("&Search"))->addActions({SearchFind1, SearchReplace1});
    MainMenu1->addMenu(QStringLiteral("&Tools"))->addActions({Action9, mengraphic});
    MainMenu1->addMenu(QStringLiteral("&Help"))->addActions({Action3, Action4});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({EditCopy1, EditCut1, EditPaste1});

    auto* row = new TFlowRow(menuRow);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(MainMenu1);
    Check1 = new QCheckBox(QStringLiteral("Automatic Preview"), menuRow);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Working offline"), menuRow);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Word Wrap"), menuRow);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Close Tags"), menuRow);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    CheckBox3->setToolTip(QStringLiteral("Typing </ in HTML and XML closes the element open there"));
    row->addWidget(Check1);
    row->addWidget(CheckBox1);
    row->addWidget(CheckBox2);
    row->addWidget(CheckBox3);
    // The menu widget is a plain QWidget that holds the bar, so later code must go through
    // MainMenu1. QMainWindow::menuBar() would find no menu bar there and create a new one.
    setMenuWidget(menuRow);
    // clicked fires for the user's clicks but not for setChecked, so code that sets a box must do
    // the matching work itself. CheckBox3 needs no handler, as the tag closer reads it directly.
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
}

// Needs the actions and the menu bar to exist already: the buttons take the former as their
// default actions, and the Alt letters are compared with the latter's titles.
void TForm1::createBars()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        QAction* action;
        const char* caption;
    } bar1[] = {{Action6, "&Code Generator - F10"},
                {Action5, "&Show Preview Window - F1"},
                {Action8, "S&how Vorn Manager - F11"}};
    // The menu titles keep their Alt letters: a button that shares one
    // would take every other press of it, so the button gives its letter up
    // (its F key remains).
    QList<QKeySequence> menuLetters;
    for (QAction* menu : MainMenu1->actions())
        menuLetters << QKeySequence::mnemonic(menu->text());
    for (const auto& b : bar1) {
        auto* button = new QToolButton(ToolBar1);
        button->setDefaultAction(b.action);
        QString caption = QString::fromUtf8(b.caption);
        // "&Show Preview Window" loses its mark to Search and "S&how Vorn Manager" to Help, while
        // no menu uses C, so "&Code Generator" keeps its letter.
        if (menuLetters.contains(QKeySequence::mnemonic(caption)))
            caption.remove(caption.indexOf(QLatin1Char('&')), 1);
        // setDefaultAction has copied the action's own caption to the button, so the button's text
        // must be set after it.
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ToolBar1->addWidget(button);
    }
    addToolBarBreak();

    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    lineedit = new QLineEdit(QStringLiteral("0"), ToolBar2);
    lineedit->setObjectName(QStringLiteral("lineedit"));
    lineedit->setFixedWidth(49);
    lineedit->setAccessibleName(QStringLiteral("Line number"));
    gotoline1 = new QPushButton(QStringLiteral("Goto "), ToolBar2);
    gotoline1->setObjectName(QStringLiteral("gotoline1"));
    gotoline1->setFixedWidth(41);
    synlist = new QComboBox(ToolBar2);
    synlist->setObjectName(QStringLiteral("synlist"));
    synlist->setEditable(true);
    // Names typed by the user are used but not added to the list.
    synlist->setInsertPolicy(QComboBox::NoInsert);
    // Names match exactly: a completer would turn a typed "php" into "PHP".
    synlist->setCompleter(nullptr);
    // The name is passed with its length, so it need not end in a null character.
    for (const SyntaxEntry& e : syntaxTable())
        synlist->addItem(QString::fromLatin1(e.name.data(), static_cast<qsizetype>(e.name.size())));
    // Only the text in the edit field changes here and not the chosen index, so the syntax is to
    // be read with currentText().
    synlist->setEditText(QStringLiteral("HTML"));
    synlist->setFixedWidth(113);
    synlist->setToolTip(QStringLiteral("Choose what syntax you will use!"));
    synlist->setAccessibleName(QStringLiteral("Syntax"));
    synlist->lineEdit()->setAccessibleName(QStringLiteral("Syntax"));
    synlist->view()->setAccessibleName(QStringLiteral("Syntax names"));
    dxButton2 = new QPushButton(QStringLiteral("Update preview"), ToolBar2);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton2->setFixedWidth(97);
    ToolBar2->addWidget(lineedit);
    ToolBar2->addWidget(gotoline1);
    ToolBar2->addWidget(synlist);
    ToolBar2->addWidget(dxButton2);
    // The bars' overflow buttons, which Qt leaves unnamed.
    for (QToolBar* bar : {ToolBar1, ToolBar2})
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QStringLiteral("More commands"));
    // Tab in reading order: the boxes of the menu row, the bars, then the pane.
    QList<QWidget*> order{Check1, CheckBox1, CheckBox2, CheckBox3};
    // The overflow button is a QToolButton too, but it has no default action and so stays out of
    // the order.
    for (QToolButton* b : ToolBar1->findChildren<QToolButton*>())
        if (b->defaultAction())
            order << b;
    order << lineedit << gotoline1 << synlist << dxButton2 << Edit1;
    // setTabOrder links only two widgets at a time, so the chain is built pair by pair from the
    // front.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(gotoline1, &QPushButton::clicked, this, &TForm1::gotoline1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TForm1::dxButton2Click);
    // Only the user's changes: a pick from the list, or typing into it.
    connect(synlist, &QComboBox::textActivated, this, &TForm1::synlistPicked);
    connect(synlist->lineEdit(), &QLineEdit::textEdited, this, &TForm1::synlistTyped);
}

// The one list of commands, used for the window's own short-cuts and by shareShortcuts. An action
// left out of it would lose its key in the dialogs, and in the main window while its button is
// hidden.
QList<QAction*> TForm1::commands() const
{
    return {Action1, Action2,   FileOpen1,   FileSaveAs1, Action7,    FileExit1, EditUndo1,
            EditRedo1, EditCopy1, EditCut1, EditPaste1, SearchFind1, SearchReplace1, Action9, mengraphic,
            Action3, Action4,   Action6,     Action5,     Action8};
}

// A short-cut works only in the window that holds its action, so the commands are added to the
// other window as well. Keys that the window already uses are left out, because Qt triggers
// neither of two actions that claim the same key. Call it after the window has made its own
// actions, since later ones are not seen.
void TForm1::shareShortcuts(QWidget* window)
{
    QList<QKeySequence> own;
    for (const QAction* a : window->findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            own.append(a->shortcut());
    for (QAction* a : commands())
        if (!a->shortcut().isEmpty() && !own.contains(a->shortcut()))
            window->addAction(a);
}

void TForm1::showEncoding()
{
    StatusEncoding->setText(QString::fromLatin1(encodingName(document_->encoding())));
}

// Tells the caller whether it may replace the document. An unmodified document passes without a
// question, and any answer but Accepted passes with the changes unsaved. After Accepted the
// document must really be unmodified: if the user backs out of Save As it still counts as
// modified, the result is false, and the caller stops.
bool TForm1::AskToSave()
{
    if (!document_->modified())
        return true;
    const bool yes = peers_.notSaved->exec() == QDialog::Accepted;
    return !(yes && document_->modified());
}

void TForm1::Action1Execute()
{
    if (!AskToSave())
        return;
    // With the untitled name set, the next Save goes to Save As and cannot write over the file
    // that was open before.
    setCurrentFileName(kUntitled);
    document_->setEncoding(TextEncoding::Utf8);
    Edit1->setBytes({});
    Edit1->runPendingChange();
    for (const char* line : kNewPageTemplate) {
        Edit1->appendBytes(std::string(line) + "\r\n");
        Edit1->runPendingChange();
    }
    // Without this, Undo could step back through the template lines into the previous document.
    Edit1->clearHistory();
    Edit1->setFocus();
    stopPreviewDelay();
    peers_.preview->navigateStartPage();
    // The marker comes after the text changes, so that it describes the finished template and not
    // a step on the way.
    setMarker(QStringLiteral("0"));
    recovery_->clear();
    PointFileList();
}

void TForm1::FileOpen1Execute()
{
    // The question comes before the file dialog, so the user settles the old document first.
    // Cancelling the dialog afterwards leaves the text in the pane as it is.
    if (!AskToSave())
        return;
    const QString path =
        Dialogs::instance().openFileName(this, QStringLiteral("Open"), dialogStartFolder(),
                                         toQtFilter(kOpenFilter));
    if (path.isEmpty())
        return;
    LoadDocument(path);
}

// Replaces the document without asking about unsaved changes, so a caller has to go through
// AskToSave first. The file is read before the name is set: should load throw, the old name stays.
void TForm1::LoadDocument(const QString& path)
{
    document_->load(path);
    Edit1->runPendingChange();
    setCurrentFileName(path);
    setMarker(QString());
    PointFileList();
    // A file with an unknown ending keeps the syntax chosen before.
    if (auto syntax = SyntaxOfFile(path))
        synlist->setEditText(*syntax);
    // setEditText does not trigger the handlers for the user's own changes, so the switch is made
    // by hand. It is also needed when the name stays the same, because the text is new.
    synlistChange();
    // Emptied a second time because the syntax change above comes after the first, and a freshly
    // loaded file must end up with an empty marker.
    setMarker(QString());
    recovery_->clear();
}

void TForm1::Action2Execute()
{
    if (document_->untitled()) {
        // Save As does its own writing and its own documentSaved, so nothing may follow it here.
        // If the user cancels it, the document stays as it was.
        FileSaveAs1Execute();
        return;
    }
    // Writing comes first: an exception here skips documentSaved, so the marker and the recovery
    // data outlive a failed save.
    document_->write(CurrentFileName());
    documentSaved(CurrentFileName());
}

void TForm1::FileSaveAs1Execute()
{
    // The dialog asks before it gives back the name of an existing file.
    const QString path =
        Dialogs::instance().saveFileName(this, QStringLiteral("Save As"), dialogStartFolder(),
                                         toQtFilter(kSaveFilter));
    if (path.isEmpty())
        return;
    // The document takes the new name only after the write, so a write that throws leaves it under
    // the old one.
    document_->write(path);
    documentSaved(path);
}

// The common end of Save and Save As. Call it only after a successful write, because it clears the
// recovery data.
void TForm1::documentSaved(const QString& path)
{
    setCurrentFileName(path);
    setMarker(QString());
    recovery_->clear();
    PointFileList();
}

// Looks up the syntax by the last dot and what follows it: "index.php" has its dot at 5 and gives
// ".php". No dot, or an ending that the table lacks, gives nullopt, which the caller takes as a
// sign to leave the syntax alone.
std::optional<QString> TForm1::SyntaxOfFile(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const SyntaxEntry* e = syntaxForExtension(path.mid(dot).toStdString());
    if (!e)
        return std::nullopt;
    return QString::fromLatin1(e->name.data(), static_cast<qsizetype>(e->name.size()));
}

} // namespace vorn
