#include "editor/form1.h"

#include "editor/finddialog.h"
#include "editor/laterwindows.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/smallwindows.h"
#include "editor/windows.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace vorn {

const char* const kNewPageTemplate[6] = {
    "<html>",
    "",
    "<head>",
    "<title>New Page</title>",
    "<meta name=\"GENERATOR\" content=\"Vorn Web Editor 3.0 Pro\">",
    "</head>",
};

namespace {

const QString kOpenFilter = QStringLiteral(
    "Html Files (*.html, *.htm)|*.htm;*.html|PHP Script (*.php)|*.php;*.php?|Java Script (*.JAVA, *.js)|"
    "*.Java;*.js|Vb Script (*.vbs)|*.vbs|Pascal Files (*.pas)|*.pas|Text Files (*.txt)|*.txt|XML Files "
    "(*.xml)|*.xml|All files (*.*)|*.*");
const QString kSaveFilter = QStringLiteral(
    "Htm Files(*.htm)|*.htm|Html Files(*.html)|*.html|PHP Script (*.php)|*.php|Java Script (*.java, *.js)|"
    "*.Java;*.js|Vb Script (*.vbs)|*.vbs|Pascal Files (*.pas)|*.pas|Text Files (*.txt)|*.txt|XML Files "
    "(*.xml)|*.xml|All Files (*.*)|*.*");

// Every file name survives the trip through a QString, valid UTF-8 or not.
std::string local(const QString& path)
{
    return toPath(path);
}

QString fromLocal(const std::string& path)
{
    return fromPath(path);
}

// The memory stream of a pass, writing into a buffer whose room outlives it.
class PassStream final : public TStream {
public:
    PassStream(std::string& buffer, std::size_t textSize) : buffer_(buffer)
    {
        buffer_.clear();
        // Converters write two to three times the text. Room that is never
        // written costs no memory, so ask for plenty rather than grow by
        // copying; a much larger room left by a longer document is given back.
        const std::size_t want = textSize * 4 + 4096;
        if (buffer_.capacity() > 2 * want + (std::size_t{1} << 20))
            std::string().swap(buffer_);
        buffer_.reserve(want);
    }
    using TStream::Write;
    void Write(const char* data, std::size_t count) override { buffer_.append(data, count); }

private:
    std::string& buffer_;
};

QString applicationTitle()
{
    if (auto* app = Application::instance())
        return app->title();
    return kApplicationTitle;
}

} // namespace

QIcon TForm1::ImageList1(const QString& name)
{
    // The desktop's icon theme first; Qt's own pixmaps where the theme has none.
    static const struct {
        const char* name;
        QStyle::StandardPixmap fallback;
    } kIcons[] = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"document-save-as", QStyle::SP_DriveFDIcon},
        {"folder", QStyle::SP_DirIcon},
        {"application-exit", QStyle::SP_DialogCloseButton},
        {"edit-undo", QStyle::SP_ArrowBack},
        {"edit-redo", QStyle::SP_ArrowForward},
        {"edit-copy", QStyle::SP_FileDialogDetailedView},
        {"edit-cut", QStyle::SP_DialogDiscardButton},
        {"edit-paste", QStyle::SP_FileDialogContentsView},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"image-x-generic", QStyle::SP_DesktopIcon},
        {"applications-graphics", QStyle::SP_ComputerIcon},
        {"help-contents", QStyle::SP_DialogHelpButton},
        {"help-about", QStyle::SP_MessageBoxInformation},
        {"applications-development", QStyle::SP_FileDialogListView},
        {"document-print-preview", QStyle::SP_FileDialogInfoView},
        {"view-list-tree", QStyle::SP_DirOpenIcon},
        {"go-previous", QStyle::SP_ArrowBack},
        {"go-next", QStyle::SP_ArrowForward},
    };
    for (const auto& icon : kIcons)
        if (name == QLatin1String(icon.name))
            return QIcon::fromTheme(name, QApplication::style()->standardIcon(icon.fallback));
    return QIcon::fromTheme(name);
}

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vorn Web Editor 3.0 Pro"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(792, 304);
    move(212, 0);

    Edit1 = new TEditPane(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    setCentralWidget(Edit1);

    lblsaved = new QLabel(QStringLiteral("1"), this);
    lblsaved->setObjectName(QStringLiteral("lblsaved"));
    lblsaved->hide();
    prodir1 = new QLabel(this);
    prodir1->setObjectName(QStringLiteral("prodir1"));
    prodir1->hide();
    graphicdir = new QLineEdit(this);
    graphicdir->setReadOnly(true);
    graphicdir->hide();
    pixopath1 = new QLineEdit(this);
    pixopath1->setReadOnly(true);
    pixopath1->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    createActions();
    createMenus();
    createBars();

    StatusPanel0 = new QLabel(kUntitled);
    StatusPanel0->setMinimumWidth(500);
    StatusPanel1 = new QLabel(QStringLiteral("Line 0 of 0"));
    StatusPanel1->setMinimumWidth(100);
    StatusEncoding = new QLabel;
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1);
    statusBar()->addPermanentWidget(StatusEncoding);
    statusBar()->setFixedHeight(19);

    FindDialog1 = new TFindDialog(this);
    connect(FindDialog1, &TFindDialog::findNext, this, &TForm1::FindDialog1Find);
    shareShortcuts(FindDialog1);

    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Edit1->mapToGlobal(at)); });
    connect(Edit1, &QsciScintilla::selectionChanged, this, &TForm1::Edit1SelectionChange);
    connect(Edit1, &QsciScintilla::cursorPositionChanged, this, &TForm1::Edit1SelectionChange);
    connect(qApp, &QApplication::focusChanged, this, &TForm1::updateFindEnabled);

    // The design content: the new-page template, coloured.
    std::string text;
    for (const char* line : kNewPageTemplate)
        text.append(line).append("\r\n");
    Edit1->setBytes(text);
    Edit1->setChangeHandler([this] { Edit1Change(); });
    RecolourPane(PassKind::Edit1Change);
    Timer1->stop();
    setMarker(QStringLiteral("1"));
    showEncoding();
}

TForm1::~TForm1() = default;

void TForm1::createActions()
{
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
    make(Action7, "Action7", QStringLiteral("Projects"), QStringLiteral("folder"), {}, {}, nullptr);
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

    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(Action7, &QAction::triggered, this, [] { windows().frmprojects->showFromMenu(); });
    connect(Action3, &QAction::triggered, this, [] {
        auto* help = windows().frmhelp1;
        help->show();
        help->raise();
    });
    connect(Action4, &QAction::triggered, this, [this] {
        QDialog* about = windows().Form2;
        about->move(frameGeometry().center() - about->rect().center());  // centred on the main window
        about->exec();
    });
    connect(Action6, &QAction::triggered, this, [] {
        auto* w = windows().Form5;
        w->show();
        w->raise();
        w->activateWindow();
    });
    connect(Action5, &QAction::triggered, this, [] {
        auto* w = windows().Form4;
        w->show();
        w->raise();
        w->activateWindow();
    });
    connect(Action8, &QAction::triggered, this, [] {
        auto* w = windows().frmmanager;
        w->show();
        w->raise();
    });
}

void TForm1::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({Action1, Action2, FileOpen1, FileSaveAs1, Action7});
    file->addSeparator();
    file->addAction(FileExit1);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({EditUndo1, EditRedo1});
    edit->addSeparator();
    edit->addActions({EditCopy1, EditCut1, EditPaste1});
    menuBar()->addMenu(QStringLiteral("&Search"))->addAction(SearchFind1);
    menuBar()->addMenu(QStringLiteral("&Tools"))->addActions({Action9, mengraphic});
    menuBar()->addMenu(QStringLiteral("&Help"))->addActions({Action3, Action4});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({EditCopy1, EditCut1, EditPaste1});

    // The three boxes in the menu bar's row.
    auto* boxes = new QWidget(menuBar());
    auto* row = new QHBoxLayout(boxes);
    row->setContentsMargins(8, 0, 4, 0);
    Check1 = new QCheckBox(QStringLiteral("Automatic Preview"), boxes);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Working offline"), boxes);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Word Wrap"), boxes);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    row->addWidget(Check1);
    row->addWidget(CheckBox1);
    row->addWidget(CheckBox2);
    menuBar()->setCornerWidget(boxes, Qt::TopRightCorner);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
}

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
    for (const auto& b : bar1) {
        auto* button = new QToolButton(ToolBar1);
        button->setDefaultAction(b.action);
        button->setText(QString::fromUtf8(b.caption));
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
    gotoline1 = new QPushButton(QStringLiteral("Goto "), ToolBar2);
    gotoline1->setObjectName(QStringLiteral("gotoline1"));
    gotoline1->setFixedWidth(41);
    synlist = new QComboBox(ToolBar2);
    synlist->setObjectName(QStringLiteral("synlist"));
    synlist->setEditable(true);
    synlist->setInsertPolicy(QComboBox::NoInsert);
    for (const SyntaxEntry& e : syntaxTable())
        synlist->addItem(QString::fromLatin1(e.name.data(), static_cast<qsizetype>(e.name.size())));
    synlist->setEditText(QStringLiteral("HTML"));
    synlist->setFixedWidth(113);
    synlist->setToolTip(QStringLiteral("Choose what syntax you will use!"));
    dxButton2 = new QPushButton(QStringLiteral("Update preview"), ToolBar2);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton2->setFixedWidth(97);
    ToolBar2->addWidget(lineedit);
    ToolBar2->addWidget(gotoline1);
    ToolBar2->addWidget(synlist);
    ToolBar2->addWidget(dxButton2);
    connect(gotoline1, &QPushButton::clicked, this, &TForm1::gotoline1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TForm1::dxButton2Click);
    // Only the user's changes: a pick from the list, or typing into it.
    connect(synlist, &QComboBox::textActivated, this, [this] { synlistChange(); });
    connect(synlist->lineEdit(), &QLineEdit::textEdited, this, [this] { synlistChange(); });
}

void TForm1::shareShortcuts(QWidget* window, const QList<QAction*>& except)
{
    for (QAction* a : {Action1, Action2, FileOpen1, FileSaveAs1, Action7, FileExit1, EditUndo1, EditRedo1,
                       EditCopy1, EditCut1, EditPaste1, SearchFind1, Action9, mengraphic, Action3, Action4,
                       Action6, Action5, Action8})
        if (!a->shortcut().isEmpty() && !except.contains(a))
            window->addAction(a);
}

void TForm1::setCurrentFileName(const QString& name)
{
    currentFileName_ = name;
    StatusPanel0->setText(name);
}

QString TForm1::marker() const
{
    return lblsaved->text();
}

void TForm1::setMarker(const QString& value)
{
    lblsaved->setText(value);
}

void TForm1::showEncoding()
{
    StatusEncoding->setText(QString::fromLatin1(encodingName(encoding_)));
}

std::string TForm1::documentBytes() const
{
    return fromPane(Edit1->bytes(), encoding_);
}

void TForm1::writeDocument(const QString& path)
{
    writeFile(local(path), documentBytes());
}

QString TForm1::dialogStartFolder(const QString& project)
{
    // With no project open this is the root folder.
    return project + QLatin1Char('/');
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        guarded([this] { FormShow(); });
    }
}

void TForm1::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
    emit closed();
}

void TForm1::FormShow()
{
    setCurrentFileName(kUntitled);
    Timer1->stop();
    windows().Form4->navigateStartPage();
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    setMarker(QString());
}

void TForm1::FormClose()
{
    AskToSave();
}

void TForm1::AskToSave()
{
    if (marker() == QLatin1String("1"))
        windows().frmnotsaved->exec();
}

void TForm1::Action1Execute()
{
    AskToSave();
    setCurrentFileName(kUntitled);
    encoding_ = TextEncoding::Utf8;
    showEncoding();
    Edit1->setBytes({});
    Edit1->runPendingChange();
    for (const char* line : kNewPageTemplate) {
        Edit1->appendBytes(std::string(line) + "\r\n");
        Edit1->runPendingChange();
    }
    Edit1->clearHistory();
    Edit1->setFocus();
    Timer1->stop();
    windows().Form4->navigateStartPage();
    StatusPanel0->setText(currentFileName_);
    setMarker(QStringLiteral("0"));
    PointFileList();
}

void TForm1::FileOpen1Execute()
{
    AskToSave();
    const QString path =
        Dialogs::instance().openFileName(this, QStringLiteral("Open"), dialogStartFolder(prodir1->text()),
                                         toQtFilter(kOpenFilter));
    if (path.isEmpty())
        return;
    LoadDocument(path);
}

void TForm1::LoadDocument(const QString& path)
{
    {
        // The file's bytes are let go before the pass: a long document
        // should not be held three times over.
        const std::string bytes = readFile(local(path));
        encoding_ = detectEncoding(bytes);
        if (encoding_ == TextEncoding::Utf8)
            Edit1->setBytes(bytes);
        else
            Edit1->setBytes(windows1252ToUtf8(bytes));
    }
    showEncoding();
    Edit1->runPendingChange();
    setCurrentFileName(path);
    setMarker(QString());
    PointFileList();
    if (auto syntax = SyntaxForFile(path))
        synlist->setEditText(*syntax);
    synlistChange();
    setMarker(QString());
}

void TForm1::Action2Execute()
{
    if (currentFileName_ == kUntitled) {
        FileSaveAs1Execute();
        return;
    }
    writeDocument(currentFileName_);
    setMarker(QString());
    PointFileList();
}

void TForm1::FileSaveAs1Execute()
{
    // The dialog asks before it gives back the name of an existing file.
    const QString path =
        Dialogs::instance().saveFileName(this, QStringLiteral("Save As"), dialogStartFolder(prodir1->text()),
                                         toQtFilter(kSaveFilter));
    if (path.isEmpty())
        return;
    writeDocument(path);
    setCurrentFileName(path);
    setMarker(QString());
    PointFileList();
}

void TForm1::PointFileList()
{
    QString folder;
    if (!prodir1->text().isEmpty())
        folder = QString::fromStdString(withTrailingSep(local(prodir1->text())));
    else if (currentFileName_ != kUntitled)
        folder = fromLocal(folderOf(local(currentFileName_)));
    else
        folder = fromLocal(programFolder());
    fileListFolder_ = folder;
    windows().frmmanager->pointFileList(folder);
}

std::optional<QString> TForm1::SyntaxForFile(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const SyntaxEntry* e = syntaxForExtension(path.mid(dot).toStdString());
    if (!e)
        return std::nullopt;
    return QString::fromLatin1(e->name.data(), static_cast<qsizetype>(e->name.size()));
}

void TForm1::writeCaretLine()
{
    lineedit->setText(QString::number(Edit1->lineOf(Edit1->selectionEndPos())));
}

void TForm1::Edit1SelectionChange()
{
    writeCaretLine();
    StatusPanel1->setText(QStringLiteral("Line: ") + lineedit->text() + QStringLiteral(" of ") +
                          QString::number(Edit1->lineCount()));
    Edit1->scrollToCaret();
    Edit1->setFocus();
}

void TForm1::Edit1Change()
{
    RecolourPane(PassKind::Edit1Change);
}

void TForm1::synlistChange()
{
    // The pass gives the pane the focus; a user typing a syntax name keeps
    // typing into the box, not into the document.
    const bool typing = synlist->lineEdit()->hasFocus();
    RecolourPane(PassKind::synlistChange);
    if (typing)
        synlist->lineEdit()->setFocus();
}

void TForm1::RecolourPane(PassKind kind)
{
    Edit1->changeHandled();
    writeCaretLine();
    Timer1->stop();
    const long caret = Edit1->selectionStartPos();
    if (kind == PassKind::Edit1Change)
        setMarker(QStringLiteral("1"));
    const std::string syntax = synlist->currentText().toStdString();

    // Text and syntax as in the last pass give the same styles again.
    if (Edit1->version() != passedVersion_ || syntax != passedSyntax_) {
        RtfStyles styles;
        {
            std::unique_ptr<TRTFSyntax> converter = createConverter(syntax);
            // The pane's buffer ends in a NUL and does not change during the pass.
            const std::string_view text = Edit1->bytes();
            converter->LoadText(text.data());
            PassStream stream(rtf_, text.size());
            converter->WriteRtf(stream);
            converter.reset();
            styles = readRtfStyles(rtf_, false);
        }
        Edit1->applyStyles(styles.styles, styles.colors);
        passedVersion_ = Edit1->version();
        passedSyntax_ = syntax;
    }
    // The reload of a syntax change is a change of the pane.
    if (kind == PassKind::synlistChange)
        Edit1Change();

    Edit1->collapseSelectionAt(caret);
    Edit1->scrollToCaret();
    Edit1->setFocus();
    Edit1SelectionChange();
    Timer1->start();
    Check1->setChecked(isHtmlSyntax(syntax));
    updateFindEnabled();
}

void TForm1::gotoline1Click()
{
    const int n = strToInt(lineedit->text().toStdString());
    long pos = Edit1->lineStart(n);
    if (pos < 0)  // no such line: the start or the end of the text
        pos = n < 0 ? 0 : Edit1->length();
    Edit1->collapseSelectionAt(pos);
    Edit1->scrollToCaret();
    Edit1->setFocus();
}

void TForm1::CheckBox1Click()
{
    windows().Form4->setOffline(CheckBox1->isChecked());
}

void TForm1::CheckBox2Click()
{
    Edit1->setWrapMode(CheckBox2->isChecked() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    Timer1->stop();
}

QWidget* TForm1::focusedEdit() const
{
    // With the editor inactive, the control that had the focus last.
    QWidget* w = QApplication::focusWidget();
    if (!w)
        w = focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QsciScintilla*>(w))
        return w;
    return nullptr;
}

void TForm1::updateFindEnabled()
{
    // Enabled while the focused control is an edit holding text; with no
    // focus in the editor at all, the pane counts.
    QWidget* w = focusedEdit();
    bool enabled;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        enabled = !line->text().isEmpty();
    else if (w)
        enabled = Edit1->length() > 0;
    else
        enabled = QApplication::focusWidget() == nullptr && Edit1->length() > 0;
    SearchFind1->setEnabled(enabled);
}

void TForm1::SearchFind1Execute()
{
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TForm1::FindDialog1Find()
{
    const QByteArray what = FindDialog1->findText().toUtf8();
    int flags = 0;
    if (FindDialog1->matchCase())
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (FindDialog1->wholeWord())
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    Edit1->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    long start, end;
    if (FindDialog1->down()) {
        start = Edit1->selectionEndPos();
        end = Edit1->length();
    } else {
        start = Edit1->selectionStartPos();
        end = 0;
    }
    Edit1->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    Edit1->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    const long hit = what.isEmpty() ? -1
                                    : Edit1->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                                           static_cast<uintptr_t>(what.size()), what.constData());
    if (hit < 0) {
        Dialogs::instance().message(FindDialog1, QMessageBox::Information, applicationTitle(),
                                    QStringLiteral("Text not found: \"%1\"").arg(FindDialog1->findText()));
        return;
    }
    const long hitEnd = Edit1->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    Edit1->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(hit), hitEnd);
    Edit1->scrollToCaret();
}

void TForm1::EditCopy1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->copy();
    else if (w)
        Edit1->copy();
}

void TForm1::EditCut1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->cut();
    } else if (w) {
        Edit1->cut();
        Edit1->runPendingChange();
    }
}

void TForm1::EditPaste1Execute()
{
    QWidget* w = focusedEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->paste();
    } else if (w) {
        Edit1->paste();
        Edit1->runPendingChange();
    }
}

void TForm1::EditUndo1Execute()
{
    Edit1->undo();
    Edit1->runPendingChange();
}

void TForm1::EditRedo1Execute()
{
    Edit1->redo();
    Edit1->runPendingChange();
}

QString TForm1::startPagePath()
{
    return fromLocal(programFolder()) + QStringLiteral("data/vorn.kpv");
}

QString TForm1::automaticPreviewTarget() const
{
    if (StatusPanel0->text() == kUntitled)
        return fromLocal(joinPath(tempFolder(), "temp.kpv"));
    return fromLocal(folderOf(local(StatusPanel0->text()))) + QStringLiteral("temp.kpv");
}

QString TForm1::updatePreviewTarget() const
{
    if (StatusPanel0->text() == kUntitled)
        return fromLocal(joinPath(sharedFolder(), "temp.kpv"));
    return fromLocal(folderOf(local(StatusPanel0->text()))) + QStringLiteral("temp.kpv");
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    if (!Check1->isChecked())
        return;
    WritePreviewPage(automaticPreviewTarget());
}

void TForm1::dxButton2Click()
{
    Timer1->stop();
    WritePreviewPage(updatePreviewTarget());
}

void TForm1::WritePreviewPage(const QString& target)
{
    std::string bytes;
    try {
        bytes = documentBytes();
    } catch (const Error&) {
        // A character the document's code page cannot hold is reported when
        // saving; the preview shows the text as the pane has it.
        bytes = Edit1->text8();
    }
    writeFile(local(target), bytes);
    windows().Form4->navigatePage(target);
}

void TForm1::Action9Execute()
{
    const QString program = pixopath1->text() + QString::fromStdString(programFileName("pixo"));
    if (!QProcess::startDetached(program, {}))
        vorn::raise(kCannotOpenFile, local(program));
}

void TForm1::mengraphicExecute()
{
    const QString program = graphicdir->text() + QString::fromStdString(programFileName("vovodav"));
    if (!QProcess::startDetached(program, {}))
        vorn::raise(kCannotOpenFile, local(program));
}

} // namespace vorn
