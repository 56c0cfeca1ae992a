#pragma once
// The suite's drive picker, folder list and file list, on the platform's
// mapping: drives are the mounted volumes, masks match without regard to case.
#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace vorn {

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    QString drive() const { return currentText(); }
    // Picks the volume that holds path.
    void selectDriveOf(const QString& path);
signals:
    void changed();
};

// The folder's ancestors, then its sub-folders; activating an entry
// (double-click or Enter) opens it.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);
    QString directory() const { return dir_; }
    void setDirectory(const QString& path);
signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void rebuild();
    QString dir_;
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    FileListBox(const QString& mask, QWidget* parent = nullptr);
    QString directory() const { return dir_; }
    // Lists the folder's files; with also (another folder), its files too,
    // all sorted by name, a name of the first folder hiding the same in also.
    void setDirectory(const QString& path, const QString& also = {});
    // Full path of entry i, or of the selected entry.
    QString filePath(int i) const;
    QString fileName() const;
    // Selects entry i without raising the click handler.
    void selectQuietly(int i);
    // Lists names starting with '.' too (read at the next setDirectory).
    void setShowHidden(bool on) { showHidden_ = on; }
signals:
    // The user selected an entry, or clicked the one already selected.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString dir_;
    QString mask_;
    bool quiet_ = false;
    int pressedSelected_ = -1; // the selected row, when a press landed on it
    bool showHidden_ = false;
};

// Paths as the file system has them: UTF-8, with each byte that is not part of
// valid UTF-8 carried through the QString as U+DC80..U+DCFF, so every name
// survives the round trip.
std::string toPath(const QString& path);
QString fromPath(const std::string& path);

// The folder of the shipped data (help pages, frame template, quick code
// folder): the program folder's "data/" unless a test has pointed it elsewhere.
QString dataFolder();
// Points dataFolder() at folder (with its trailing '/'); empty restores it.
void setDataFolder(const QString& folder);

} // namespace vorn
