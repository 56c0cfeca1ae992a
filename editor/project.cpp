// The open project as the main window holds it, and where the manager's file
// list points.
#include "editor/form1.h"
#include "platform/file_widgets.h"
#include "platform/files.h"
#include "platform/paths.h"


namespace vorn {

void TForm1::setProject(const QString& folder, const QString& caption)
{
    project_->setFolder(folder);
    setWindowTitle(caption);
}

QString TForm1::syntaxName() const
{
    return synlist->currentText();
}

QString TForm1::dialogStartFolder() const
{
    // With no project open this is the root folder.
    return projectFolder() + QLatin1Char('/');
}

void TForm1::PointFileList()
{
    QString folder;
    if (!projectFolder().isEmpty())
        folder = fromPath(withTrailingSep(toPath(projectFolder())));
    else if (!document_->untitled())
        folder = fromPath(folderOf(toPath(CurrentFileName())));
    else
        folder = fromPath(programFolder());
    fileListFolder_ = folder;
    if (peers_.shell)
        peers_.shell->pointFileList(folder);
}

} // namespace vorn
