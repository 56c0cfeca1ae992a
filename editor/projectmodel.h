#pragma once
// TProject: the open web project as the main window holds it. prodir1 shows
// its folder.
#include <QObject>
#include <QString>

namespace vorn {

class TProject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The project's folder without a trailing separator; empty while none is open.
    QString folder() const { return folder_; }
    void setFolder(const QString& folder)
    {
        if (folder == folder_)
            return;
        folder_ = folder;
        emit folderChanged(folder);
    }

signals:
    void folderChanged(const QString& folder);

private:
    QString folder_;
};

} // namespace vorn
