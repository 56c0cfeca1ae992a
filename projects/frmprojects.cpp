#include "projects/frmprojects.h"

#include "host/editorhost.h"
#include "platform/errors.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "projects/projectstore.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace vorn {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a field or list must not create, delete or quit.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& label)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(label);
    return e;
}

} // namespace

Tfrmprojects::Tfrmprojects(TEditorHost* host)
    : host_(host), startTemplate_(fromPath(programFolder() + "data/index.htm"))
{
    setObjectName(QStringLiteral("frmprojects"));
    setWindowTitle(QStringLiteral("Projects"));
    // No title-bar buttons: the window is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setAccessibleName(QStringLiteral("Projects"));
    layout->addWidget(PageControl1);

    // "New Project".
    auto* create = new QWidget;
    auto* grid = new QGridLayout(create);
    auto* titleLabel = new QLabel(QStringLiteral("Project Title:"), create);
    projecttitle = edit(create, "projecttitle", QStringLiteral("Project Title:"));
    projecttitle->setText(QStringLiteral("New Project"));
    titleLabel->setBuddy(projecttitle);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(projecttitle, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("The directory you choose must be empty!"), create), 1, 0, 1, 2);
    Drive1 = new DriveComboBox(create);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Dir1 = new DirectoryListBox(create);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    grid->addWidget(Drive1, 2, 0, 1, 2);
    grid->addWidget(Dir1, 3, 0, 1, 2);
    Edit1 = edit(create, "Edit1", QStringLiteral("Project folder"));
    grid->addWidget(Edit1, 4, 0, 1, 2);
    dxButton2 = button(create, "dxButton2", "Create New Project");
    grid->addWidget(dxButton2, 5, 1);
    PageControl1->addTab(create, QStringLiteral("New Project"));

    // "Open Project".
    auto* open = new QWidget;
    auto* column = new QVBoxLayout(open);
    auto* openLabel = new QLabel(QStringLiteral("Open Project:"), open);
    FileListBox1 = new FileListBox(QStringLiteral("*.vorn"), open);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setAccessibleName(QStringLiteral("Open Project:"));
    // A project titled "" is the file ".vorn": list it too.
    FileListBox1->setShowHidden(true);
    openLabel->setBuddy(FileListBox1);
    Edit2 = edit(open, "Edit2", QStringLiteral("Project folder"));
    Edit2->setReadOnly(true);
    column->addWidget(openLabel);
    column->addWidget(FileListBox1, 1);
    column->addWidget(Edit2);
    auto* openRow = new QHBoxLayout;
    dxButton3 = button(open, "dxButton3", "Open Project");
    dxButton4 = button(open, "dxButton4", "Delete project");
    openRow->addWidget(dxButton3);
    openRow->addWidget(dxButton4);
    openRow->addStretch();
    column->addLayout(openRow);
    PageControl1->addTab(open, QStringLiteral("Open Project"));

    auto* bottom = new QHBoxLayout;
    dxButton1 = button(this, "dxButton1", "Close");
    dxButton5 = button(this, "dxButton5", "Quit Vorn Web Editor");
    bottom->addStretch();
    bottom->addWidget(dxButton1);
    bottom->addWidget(dxButton5);
    layout->addLayout(bottom);

    // The folder list starts in the current folder; the field stays empty
    // until a folder is chosen or typed.
    const QString start = QDir::currentPath();
    Drive1->selectDriveOf(start);
    Dir1->setDirectory(start);

    connect(Drive1, &DriveComboBox::changed, this, &Tfrmprojects::Drive1Change);
    connect(Dir1, &DirectoryListBox::changed, this, &Tfrmprojects::Dir1Change);
    connect(dxButton2, &QPushButton::clicked, this, &Tfrmprojects::dxButton2Click);
    connect(FileListBox1, &FileListBox::clicked, this, &Tfrmprojects::FileListBox1Click);
    connect(dxButton3, &QPushButton::clicked, this, &Tfrmprojects::dxButton3Click);
    // Enter or a double-click on a project opens it, as "Open Project" does.
    connect(FileListBox1, &QListWidget::itemActivated, this, [this] { dxButton3->click(); });
    activateOnEnter(FileListBox1);
    turnPagesByKeys(this, PageControl1);
    connect(dxButton4, &QPushButton::clicked, this, &Tfrmprojects::dxButton4Click);
    connect(dxButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(dxButton5, &QPushButton::clicked, this, &Tfrmprojects::dxButton5Click);
}

void Tfrmprojects::showFromMenu()
{
    dxButton1->setEnabled(true);
    setModal(false);
    show();
    raise();
    activateWindow();
    focusFirstControl(PageControl1->currentWidget());
}

void Tfrmprojects::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        FormShow();
        // Shown at start-up too, where it would open on the page tabs: the
        // title is what the keyboard is for.
        focusFirstControl(PageControl1->currentWidget());
    }
}

void Tfrmprojects::FormShow()
{
    // A missing projects folder leaves the list on what it showed.
    const std::string folder = projectsFolder();
    if (folderExists(folder))
        FileListBox1->setDirectory(fromPath(folder));
}

void Tfrmprojects::Drive1Change()
{
    Dir1->setDirectory(Drive1->drive());
}

void Tfrmprojects::Dir1Change()
{
    Edit1->setText(Dir1->directory());
}

void Tfrmprojects::dxButton2Click()
{
    const QString typed = Edit1->text();
    if (typed.isEmpty())
        return;
    // Before anything is written: a relative folder would be taken from
    // wherever the editor was started.
    const std::string absolute = typedFolder(toPath(typed));
    if (absolute.empty())
        vorn::raise("Cannot create file %s", toPath(typed));
    const QString folder = fromPath(absolute);
    Edit1->setText(folder);
    // The document is replaced below: unsaved work is offered for saving first.
    if (!host_->AskToSave())
        return;
    const QString title = projecttitle->text();
    const std::string file = projectFilePath(toPath(title));
    writeProjectFile(file, toPath(folder));
    host_->setProject(folder, fromPath(projectCaption(toPath(title) + ".vorn", toPath(folder))));
    layDownSkeleton(toPath(folder), toPath(startTemplate_));
    loadStartPage(folder);
}

void Tfrmprojects::FileListBox1Click()
{
    const int row = FileListBox1->currentRow();
    if (row < 0)
        return;
    // A failed read leaves the field as it was.
    const std::string folder = readProjectFolder(toPath(FileListBox1->filePath(row)));
    Edit2->setText(fromPath(folder));
    openedName_ = FileListBox1->item(row)->text();
}

void Tfrmprojects::dxButton3Click()
{
    const QString named = Edit2->text();
    if (named.isEmpty())
        return;
    // A project file written by hand may name "~/site" or a relative folder.
    const std::string absolute = typedFolder(toPath(named));
    if (absolute.empty())
        vorn::raise("Cannot open file %s", startPageOf(toPath(named)));
    const QString folder = fromPath(absolute);
    if (!host_->AskToSave())
        return;
    host_->setProject(folder, fromPath(projectCaption(toPath(openedName_), toPath(folder))));
    loadStartPage(folder);
}

void Tfrmprojects::loadStartPage(const QString& folder)
{
    // Also when the load fails after the pane was emptied: the preview the
    // emptying scheduled would write beside a start page that is not there.
    struct StopDelay {
        TEditorHost* host;
        ~StopDelay() { host->stopPreviewDelay(); }
    } stopDelay{host_};
    host_->setFileName(fromPath(startPageOf(toPath(folder))));
    host_->LoadPaneText(host_->fileName());
    host_->stopPreviewDelay();
    host_->PointFileList();
    accept();
}

void Tfrmprojects::dxButton4Click()
{
    const int row = FileListBox1->currentRow();
    if (row < 0)
        return;
    // The project folder stays; the entry stays listed until the next opening.
    const std::string file = toPath(FileListBox1->filePath(row));
    if (std::remove(file.c_str()) != 0 && fileExists(file))
        vorn::raise("Cannot delete file %s", file);
}

void Tfrmprojects::dxButton5Click()
{
    reject();
    host_->quit();
}

} // namespace vorn
