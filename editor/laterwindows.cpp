#include "editor/laterwindows.h"

namespace vorn {

namespace {
void name(QWidget* w, const char* object, const char* caption)
{
    w->setObjectName(QLatin1String(object));
    w->setWindowTitle(QString::fromUtf8(caption));
}
} // namespace

TForm5::TForm5()
{
    name(this, "Form5", "Vorn Web HTML Code Generator 1.2");
    setWindowFlags(Qt::Window);
}

TImageInsert::TImageInsert() { name(this, "ImageInsert", "Insert image"); }

Tfrmprojects::Tfrmprojects() { name(this, "frmprojects", "Projects"); }

void Tfrmprojects::showFromMenu()
{
    setModal(false);
    show();
    raise();
}

TForm8::TForm8() { name(this, "Form8", "Choose site"); }

Tfrmmanager::Tfrmmanager()
{
    name(this, "frmmanager", "Vorn Manager");
    setWindowFlags(Qt::Tool);
}

void Tfrmmanager::pointFileList(const QString& folder)
{
    folder_ = folder;
}

Tfrmnewedit::Tfrmnewedit() { name(this, "frmnewedit", "New/Edit Quick Code Window"); }

Tfrmexcodlist1::Tfrmexcodlist1() { name(this, "frmexcodlist1", "Open existing code list"); }

Tfrmoecodlist::Tfrmoecodlist() { name(this, "frmoecodlist", "Open User list"); }

Tfrmopenlists::Tfrmopenlists() { name(this, "frmopenlists", "Open List1/List2"); }

Tfrmopenlist1list2::Tfrmopenlist1list2() { name(this, "frmopenlist1list2", "Open "); }

} // namespace vorn
