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

} // namespace vorn
