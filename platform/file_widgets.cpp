#include "platform/file_widgets.h"

#include "platform/folder_list.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>

namespace vorn {

std::string toPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    for (const std::string& root : vorn::driveRoots())
        addItem(fromPath(root));
    connect(this, &QComboBox::currentIndexChanged, this, &DriveComboBox::changed);
}

void DriveComboBox::selectDriveOf(const QString& path)
{
    const std::string p = vorn::withTrailingSep(toPath(path));
    int best = 0;
    std::size_t bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const std::string root = toPath(itemText(i));
        if (p.compare(0, root.size(), root) == 0 && root.size() > bestLength)
            best = i, bestLength = root.size();
    }
    QSignalBlocker quiet(this);
    setCurrentIndex(best);
}

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString path = item->data(Qt::UserRole).toString();
        if (path != dir_)
            setDirectory(path);
    });
}

void DirectoryListBox::setDirectory(const QString& path)
{
    dir_ = QDir::cleanPath(QDir(path).absolutePath());
    rebuild();
    emit changed();
}

void DirectoryListBox::rebuild()
{
    clear();
    const QStringList parts = dir_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString sofar = QStringLiteral("/");
    auto add = [this](const QString& text, const QString& path, int depth) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + text, this);
        item->setData(Qt::UserRole, path);
        return item;
    };
    QListWidgetItem* current = add(QStringLiteral("/"), sofar, 0);
    for (int i = 0; i < parts.size(); ++i) {
        sofar = QDir::cleanPath(sofar + QLatin1Char('/') + parts[i]);
        current = add(parts[i], sofar, i + 1);
    }
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);
    setCurrentItem(current);
    for (const std::string& name : listFolders(toPath(dir_)))
        add(fromPath(name), QDir::cleanPath(dir_ + QLatin1Char('/') + fromPath(name)),
            static_cast<int>(parts.size()) + 1);
}

FileListBox::FileListBox(const QString& mask, QWidget* parent) : QListWidget(parent), mask_(mask)
{
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!quiet_ && row >= 0)
            emit clicked();
    });
    // A click on the selected entry changes no selection, yet is a click.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int r = row(item);
        if (r >= 0 && r == pressedSelected_)
            emit clicked();
        pressedSelected_ = -1;
    });
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    const QListWidgetItem* under = itemAt(event->position().toPoint());
    pressedSelected_ = under && row(under) == currentRow() ? currentRow() : -1;
    QListWidget::mousePressEvent(event);
}

void FileListBox::setDirectory(const QString& path)
{
    dir_ = path;
    quiet_ = true;
    clear();
    for (const std::string& name : listFiles(toPath(path), toPath(mask_))) {
        auto* entry = new QListWidgetItem(fromPath(name), this);
        entry->setData(Qt::UserRole, QByteArray::fromStdString(name)); // the name's own bytes
    }
    quiet_ = false;
}

QString FileListBox::filePath(int i) const
{
    return fromPath(vorn::joinPath(toPath(dir_), item(i)->data(Qt::UserRole).toByteArray().toStdString()));
}

QString FileListBox::fileName() const
{
    return currentRow() < 0 ? QString() : filePath(currentRow());
}

void FileListBox::selectQuietly(int i)
{
    quiet_ = true;
    setCurrentRow(i);
    quiet_ = false;
}

} // namespace vorn
