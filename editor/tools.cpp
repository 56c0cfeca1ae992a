// Starting the outside programs from the Tools menu.
#include "editor/form1.h"
#include "editor/localpath.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QLineEdit>
#include <QProcess>

namespace vorn {

void TForm1::FileRun1Execute(const QString& program)
{
    if (!QProcess::startDetached(program, {}))
        vorn::raise(kCannotOpenFile, localPath(program));
}

void TForm1::Action9Execute()
{
    FileRun1Execute(pixopath1->text() + QString::fromStdString(programFileName("pixo")));
}

void TForm1::mengraphicExecute()
{
    FileRun1Execute(graphicdir->text() + QString::fromStdString(programFileName("vovodav")));
}

} // namespace vorn
