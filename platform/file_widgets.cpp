/*
 * Converts between QStrings and the raw bytes of paths, and builds the drive, folder and file
 * lists on that conversion. Text shown or stored by the widgets comes from fromPath and goes back
 * through toPath before it reaches the file system, so the two must stay inverses for file names.
 * The folder and file lists refill themselves in setDirectory and keep each row's path in item
 * data, apart from its label. The widgets do not call one another; their owner links them through
 * changed() and clicked(). The data folder at the end is one process-wide setting.
 */
#include "platform/file_widgets.h"

#include "platform/folder_list.h"
#include "platform/paths.h"

#include <QAbstractItemView>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>

namespace vorn {

// File names are bytes. Valid UTF-8 decodes as usual; every byte that is not
// part of a valid sequence becomes the lone surrogate U+DC80 + (byte - 0x80),
// and turns back into that byte, so a name the locale cannot decode still
// names its file after a trip through a QString (a list entry, an edit field).
std::string toPath(const QString& path)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    // Appends one code point as UTF-8. U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and
    // 0x80 | 0x29 gives 0xA9.
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        // Pairs must be tested before escaped bytes, because the low half of a real pair can lie
        // in the escape range: U+1F480 is D83D DC80, and its second unit is no escape for byte
        // 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            put(QChar::surrogateToUcs4(u, path[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);  // an escaped byte
        } else if (QChar::isSurrogate(u)) {
            // Any other lone surrogate stands for no byte, so it becomes U+FFFD and does not
            // survive the round trip.
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

QString fromPath(const std::string& path)
{
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(path.data());
    const std::size_t n = path.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        // len stays 0 for a byte that cannot start a sequence, which makes ok false below. min is
        // the smallest code point that needs len bytes: C0 AF decodes to 0x2F, under 0x80, and is
        // refused as overlong.
        std::size_t len = 0;
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, c = b & 0x07, min = 0x10000;
        }
        // The length test guards the loop, which would otherwise read past the end on a cut-off
        // sequence.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        ok = ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) {
            // Only this one byte is escaped and decoding resumes at the next, so E9 41 gives
            // U+DCE9 and then "A". Encoded surrogates must come this way too: ED B2 80 taken as
            // U+DC80 would turn back into the single byte 80.
            out += QChar(static_cast<char16_t>(0xDC00 + b));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(static_cast<char16_t>(c));
        }
        i += len;
    }
    return out;
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    view()->setAccessibleName(QStringLiteral("Drives"));
    for (const std::string& root : vorn::driveRoots())
        addItem(fromPath(root));
    // Connected after the list is filled, so the index change caused by the first entry raises no
    // changed().
    connect(this, &QComboBox::currentIndexChanged, this, &DriveComboBox::changed);
}

void DriveComboBox::selectDriveOf(const QString& path)
{
    const std::string p = vorn::withTrailingSep(toPath(path));
    int best = 0;
    std::size_t bestLength = 0;
    // The longest root that begins the path wins: for "/mnt/a/", the roots "/" and "/mnt/" both
    // match, and length 5 beats 1. With no match, entry 0 is picked.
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
        // Copied out of the item first, because setDirectory rebuilds the list and deletes the
        // item. Stored paths and dir_ are both cleaned, so comparing them as text is enough to
        // ignore the folder already open.
        const QString path = item->data(Qt::UserRole).toString();
        if (path != dir_)
            setDirectory(path);
    });
}

void DirectoryListBox::keyPressEvent(QKeyEvent* e)
{
    QListWidget::keyPressEvent(e);
    // Enter opens the folder and is used up: in a dialog it would also
    // click the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        e->accept();
}

void DirectoryListBox::setDirectory(const QString& path)
{
    // Not QDir(path): it would turn a name that is not valid UTF-8 into U+FFFD.
    dir_ = QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    // The rows are rebuilt before the signal, so a handler of changed() finds them in step with
    // directory(). The signal comes on every call, even for the same folder.
    rebuild();
    emit changed();
}

// For "/usr/lib" the rows are "/", "usr" and "lib" at depths 0, 1 and 2, then the sub-folders at
// depth 3, each depth indenting by two blanks. The label is therefore not a usable name; the full
// path is in Qt::UserRole.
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
    // A folder that cannot be read gives no names, which leaves the ancestors listed as a way out.
    for (const std::string& name : listFolders(toPath(dir_)))
        add(fromPath(name), QDir::cleanPath(dir_ + QLatin1Char('/') + fromPath(name)),
            static_cast<int>(parts.size()) + 1);
}

FileListBox::FileListBox(const QString& mask, QWidget* parent) : QListWidget(parent), mask_(mask)
{
    // Covers a selection that moves, by mouse or keyboard. Row -1, when nothing is current, is no
    // click.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!quiet_ && row >= 0)
            emit clicked();
    });
    // A click on the selected entry changes no selection, yet is a click.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Pressing a new row leaves pressedSelected_ at -1, so that click is reported once, by the
        // handler above. The item is not touched after clicked(), whose handler may refill the
        // list.
        const int r = row(item);
        if (r >= 0 && r == pressedSelected_)
            emit clicked();
        pressedSelected_ = -1;
    });
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    const QListWidgetItem* under = itemAt(event->position().toPoint());
    // Worked out before the base class sees the press, since that moves the current row to the
    // entry under the mouse and every press would then look like one on the selected row.
    pressedSelected_ = under && row(under) == currentRow() ? currentRow() : -1;
    QListWidget::mousePressEvent(event);
}

void FileListBox::setDirectory(const QString& path, const QString& also)
{
    dir_ = path;
    // Held until the list is full, so clearing and refilling raise no clicked(). This call emits
    // no signal of its own.
    quiet_ = true;
    clear();
    std::vector<std::string> names = listFiles(toPath(path), toPath(mask_), showHidden_);
    std::map<std::string, std::string> folderOf;  // name bytes to their folder
    for (const std::string& name : names)
        folderOf.emplace(name, toPath(path));
    if (!also.isEmpty() && QDir::cleanPath(also) != QDir::cleanPath(path)) {
        // emplace fails for a name already in the map, so "a.txt" in both folders is listed once
        // and keeps the first folder. Names are compared byte for byte: "A.txt" and "a.txt" both
        // stay.
        for (std::string& name : listFiles(toPath(also), toPath(mask_), showHidden_))
            if (folderOf.emplace(name, toPath(also)).second)
                names.push_back(std::move(name));
        // Each listing came sorted by itself; the joined one has to be sorted again.
        sortNames(names);
    }
    for (const std::string& name : names) {
        auto* entry = new QListWidgetItem(fromPath(name), this);
        entry->setData(Qt::UserRole, QByteArray::fromStdString(name)); // the name's own bytes
        entry->setData(Qt::UserRole + 1, QByteArray::fromStdString(folderOf[name]));
    }
    quiet_ = false;
}

QString FileListBox::filePath(int i) const
{
    // i must be an existing row, as item() gives null for any other; fileName() checks for no
    // selection before it calls this.
    const QListWidgetItem* e = item(i);
    return fromPath(vorn::joinPath(e->data(Qt::UserRole + 1).toByteArray().toStdString(),
                                   e->data(Qt::UserRole).toByteArray().toStdString()));
}

QString FileListBox::fileName() const
{
    return currentRow() < 0 ? QString() : filePath(currentRow());
}

void FileListBox::selectQuietly(int i)
{
    // Silences only clicked(); currentRowChanged still reaches whoever else listens to it.
    quiet_ = true;
    setCurrentRow(i);
    quiet_ = false;
}

namespace {
// Empty means that no other folder has been set.
QString g_dataFolder;
}

QString dataFolder()
{
    if (!g_dataFolder.isEmpty())
        return g_dataFolder;
    return fromPath(programFolder()) + QStringLiteral("data/");
}

void setDataFolder(const QString& folder)
{
    g_dataFolder = folder;
}

} // namespace vorn
