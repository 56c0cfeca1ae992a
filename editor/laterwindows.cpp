/*
 * Gives the manager panel and the quick code dialogs their object names and captions through one
 * helper, and keeps the folder the manager was last pointed at.
 */
#include "editor/laterwindows.h"

namespace vorn {

namespace {
void name(QWidget* w, const char* object, const char* caption)
{
    w->setObjectName(QLatin1String(object));
    w->setWindowTitle(QString::fromUtf8(caption));
}
} // namespace

Tfrmmanager::Tfrmmanager()
{
    name(this, "frmmanager", "Vorn Manager");
    // setWindowFlags hides a window already on screen, so the flag is set here, before the first
    // show.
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
