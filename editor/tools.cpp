// Starting the outside programs from the Tools menu.
#include "editor/form1.h"
#include "platform/file_widgets.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QLineEdit>

namespace vorn {

void TForm1::FileRun1Execute(const QString& program)
{
    startDetachedProgram(toPath(program));
}

void TForm1::Action9Execute()
{
    // Folder and program name are joined with no separator, so the folder text has to end in a
    // slash. The same holds for mengraphicExecute().
    FileRun1Execute(pixopath1->text() + QString::fromStdString(programFileName("pixo")));
}

void TForm1::mengraphicExecute()
{
    FileRun1Execute(graphicdir->text() + QString::fromStdString(programFileName("vovodav")));
}

} // namespace vorn
