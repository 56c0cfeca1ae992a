/*
 * Two dialogs let the user pick a file for the open project and hand its project-relative
 * reference to the listeners of picked. Each time one is shown, showEvent runs FormShow, which
 * lets requireProject enable or disable Ok and then points the lists at the project. A changed
 * selection recomputes the read-only fields, and Ok emits the text of the reference field, so that
 * field carries the choice from the list to the caller. The image dialog also copies the picture
 * into the project's "images" folder before it emits; the site dialog copies nothing.
 */
#include "projects/pickers.h"

#include "host/editorhost.h"
#include "platform/dialogs.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorn {

namespace {

// Auto-default stays on, as Qt sets it for buttons inside a dialog, so Enter can press one; the
// projects dialog switches it off for its own buttons.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* readOnly(QWidget* parent, const char* name, const char* label, QGridLayout* grid)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    auto* l = new QLabel(QString::fromUtf8(label), parent);
    l->setBuddy(e);
    e->setAccessibleName(l->text());
    // Read once, before either widget is added: adding the label grows the count, and the field
    // would land a row below it. An empty QGridLayout already reports one row, so the first pair
    // goes to row 1 and the next to row 2.
    const int row = grid->rowCount();
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

} // namespace

// Ok is set both ways on each call, so a dialog shown again after a project was opened gets its
// button back. Both FormShow methods ignore the result and test the project folder themselves.
bool requireProject(const TEditorHost& host, QWidget* window, QPushButton* ok)
{
    const bool open = !host.projectFolder().isEmpty();
    if (!open)
        Dialogs::instance().message(window, QMessageBox::Warning, QStringLiteral("Warning"),
                                    QStringLiteral("You must open/create a project to use this function."));
    ok->setEnabled(open);
    return open;
}

// Insert image.

TImageInsert::TImageInsert(TEditorHost* host) : host_(host)
{
    setObjectName(QStringLiteral("ImageInsert"));
    setWindowTitle(QStringLiteral("Insert image"));
    // With no close button in the title bar, the dialog is left through Ok, Close or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* folders = new QVBoxLayout;
    Drive1 = new DriveComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Dir1 = new DirectoryListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    folders->addWidget(Drive1);
    folders->addWidget(Dir1, 1);
    File1 = new FileListBox(QStringLiteral("*.jpg;*.jpeg;*.bmp;*.gif;*.png"), this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(QStringLiteral("Pictures"));
    lists->addLayout(folders, 1);
    lists->addWidget(File1, 1);
    layout->addLayout(lists, 1);

    auto* grid = new QGridLayout;
    Edit1 = readOnly(this, "Edit1", "Picture:", grid);
    Edit2 = readOnly(this, "Edit2", "Copy to:", grid);
    Edit3 = readOnly(this, "Edit3", "Reference:", grid);
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    dxButton1 = button(this, "dxButton1", "Ok");
    dxButton2 = button(this, "dxButton2", "Close");
    bottom->addWidget(dxButton1);
    bottom->addWidget(dxButton2);
    layout->addLayout(bottom);

    // A choice runs down a chain: the drive sets Dir1, the folder in Dir1 sets File1, and the row
    // in File1 sets the three fields.
    connect(Drive1, &DriveComboBox::changed, this, &TImageInsert::Drive1Change);
    connect(Dir1, &DirectoryListBox::changed, this, &TImageInsert::Dir1Change);
    connect(File1, &FileListBox::clicked, this, &TImageInsert::File1Change);
    connect(dxButton1, &QPushButton::clicked, this, &TImageInsert::dxButton1Click);
    // Enter or a double-click on a picture: "Ok" (not while it is disabled).
    connect(File1, &QListWidget::itemActivated, this, [this] { dxButton1->click(); });
    activateOnEnter(File1);
    connect(dxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TImageInsert::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the warning from appearing again and the lists from being
    // moved.
    if (!e->spontaneous())
        FormShow();
}

void TImageInsert::FormShow()
{
    requireProject(*host_, this, dxButton1);
    const QString project = host_->projectFolder();
    if (project.isEmpty())
        return;
    const QString images = fromPath(joinPath(toPath(project), "images"));
    // Shown already: the list, its selection and the fields stay. A missing
    // folder leaves the list where it was.
    if (Dir1->directory() == QDir::cleanPath(images) || !folderExists(toPath(images)))
        return;
    // The folder is set after the drive: should selecting the drive report a change, Drive1Change
    // moves Dir1 to that drive, and the next line still ends on "images".
    Drive1->selectDriveOf(images);
    Dir1->setDirectory(images);
}

void TImageInsert::Drive1Change()
{
    Dir1->setDirectory(Drive1->drive());
}

void TImageInsert::Dir1Change()
{
    File1->setDirectory(Dir1->directory());
    // Called directly so that the fields follow the new listing without waiting for a click.
    File1Change();
}

// Only the file's own name is carried over, not its source folder. With project /home/a/site and
// /pics/old/cat.png selected, Edit2 becomes /home/a/site/images/cat.png and Edit3 images/cat.png.
// Without a selection Edit1 is empty, which dxButton1Click takes as nothing to copy.
void TImageInsert::File1Change()
{
    const int row = File1->currentRow();
    const QString name = row < 0 ? QString() : File1->item(row)->text();
    Edit1->setText(row < 0 ? QString() : File1->filePath(row));
    Edit2->setText(fromPath(joinPath(joinPath(toPath(host_->projectFolder()), "images"), toPath(name))));
    Edit3->setText(QStringLiteral("images/") + name);
}

void TImageInsert::dxButton1Click()
{
    // Never over an existing file; a failed copy is not reported and the
    // reference is handed over all the same.
    if (!Edit1->text().isEmpty())
        copyFileNew(toPath(Edit1->text()), toPath(Edit2->text()));
    // Emitted before accept, so a directly connected receiver has finished with the reference
    // before the dialog closes.
    emit picked(Edit3->text());
    accept();
}

// Choose site.

TForm8::TForm8(TEditorHost* host) : host_(host)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Choose site"));

    auto* layout = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    Button1 = button(this, "Button1", "Site");
    Button2 = button(this, "Button2", "Files");
    Label1 = new QLabel(QStringLiteral("Site"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Mode"));
    modes->addWidget(Button1);
    modes->addWidget(Button2);
    modes->addWidget(Label1, 1);
    layout->addLayout(modes);
    FileListBox1 = new FileListBox(QStringLiteral("*.*"), this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setAccessibleName(QStringLiteral("Files"));
    // All files of the site, ".htaccess" and the like included.
    FileListBox1->setShowHidden(true);
    layout->addWidget(FileListBox1, 1);
    auto* grid = new QGridLayout;
    Edit1 = readOnly(this, "Edit1", "File:", grid);
    Edit2 = readOnly(this, "Edit2", "Reference:", grid);
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    dxButton2 = button(this, "dxButton2", "Ok");
    dxButton1 = button(this, "dxButton1", "Close");
    bottom->addWidget(dxButton2);
    bottom->addWidget(dxButton1);
    layout->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
    connect(FileListBox1, &FileListBox::clicked, this, &TForm8::FileListBox1Change);
    connect(dxButton2, &QPushButton::clicked, this, &TForm8::dxButton2Click);
    // Goes through click() instead of calling the slot: click() does nothing on a disabled button,
    // so the list obeys Ok's state too.
    connect(FileListBox1, &QListWidget::itemActivated, this, [this] { dxButton2->click(); });
    activateOnEnter(FileListBox1);
    connect(dxButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm8::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// Each opening starts in Site mode, whichever mode was used last. showFolder runs without a
// project as well, so the label, the mode and the fields still agree.
void TForm8::FormShow()
{
    requireProject(*host_, this, dxButton2);
    showFolder(false);
}

void TForm8::Button1Click()
{
    showFolder(false);
}

void TForm8::Button2Click()
{
    showFolder(true);
}

void TForm8::showFolder(bool files)
{
    // Set before the refresh at the end, because FileListBox1Change builds the reference from this
    // flag.
    filesMode_ = files;
    Label1->setText(files ? QStringLiteral("Files") : QStringLiteral("Site"));
    const QString project = host_->projectFolder();
    // Without a project this would join "files" to an empty folder, so the test below checks the
    // project itself before looking on disk.
    const std::string folder = files ? joinPath(toPath(project), "files") : toPath(project);
    // No project, or a missing folder: the list stays where it was.
    if (!project.isEmpty() && folderExists(folder))
        FileListBox1->setDirectory(fromPath(folder));
    // Needed even when the list did not move, since the mode alone changes the prefix of the
    // reference.
    FileListBox1Change();
}

// In Files mode a.pdf gives "files/a.pdf"; in Site mode index.htm stays "index.htm", because the
// list then shows the project folder itself.
void TForm8::FileListBox1Change()
{
    const int row = FileListBox1->currentRow();
    const QString name = row < 0 ? QString() : FileListBox1->item(row)->text();
    Edit1->setText(row < 0 ? QString() : FileListBox1->filePath(row));
    Edit2->setText(filesMode_ ? QStringLiteral("files/") + name : name);
}

void TForm8::dxButton2Click()
{
    emit picked(Edit2->text());
    accept();
}

} // namespace vorn
