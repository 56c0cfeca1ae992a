// The shared image list of the editor's windows.
#include "editor/form1.h"

#include <QApplication>
#include <QStyle>

namespace vorn {

// Looks the name up in kIcons by exact, case-sensitive match; the row found supplies the pixmap
// for a theme without that icon. So "edit-cut" can end as SP_DialogDiscardButton.
QIcon TForm1::ImageList1(const QString& name)
{
    // The desktop's icon theme first; Qt's own pixmaps where the theme has none.
    static const struct {
        const char* name;
        // Kept as an enum value, not an icon, so each call asks the style in use at that moment
        // and the static table needs no QApplication to be built.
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
    // A name without a row gets the theme's icon or, failing that, a null QIcon, so a new icon
    // needs a row above to show on every desktop.
    return QIcon::fromTheme(name);
}

} // namespace vorn
