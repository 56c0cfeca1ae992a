#include "app/settings.h"

#include "app/startsettings.h"

#include "editor/form1.h"
#include "codegen/form5.h"
#include "projects/frmprojects.h"
#include "projects/pickers.h"
#include "editor/preview.h"
#include "app/windows.h"
#include "manager/manager.h"
#include "manager/quickcode.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vorn {

namespace {

constexpr std::string_view kOptions = "Vorn options";
constexpr std::string_view kManager = "Vorn Manager options";
constexpr std::string_view kInterface = "Vorn Interface";

QSize frameExtra(const QWidget* w)
{
    return w->frameGeometry().size() - w->geometry().size();
}

QSize atLeastSmallest(const QWidget* w, QSize s)
{
    return QSize(std::max({s.width(), w->minimumWidth(), w->minimumSizeHint().width(), 1}),
                 std::max({s.height(), w->minimumHeight(), w->minimumSizeHint().height(), 1}));
}

// A window's frame is known only once the window is on the screen: the outer
// size read from the settings is set again then, less the frame.
class OuterSizeKeeper : public QObject {
public:
    OuterSizeKeeper(QWidget* w, QSize outer) : QObject(w), outer_(outer) { w->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            auto* w = static_cast<QWidget*>(o);
            const QSize extra = frameExtra(w);
            if (extra != QSize(0, 0)) {
                w->removeEventFilter(this);
                deleteLater();
                w->resize(atLeastSmallest(w, outer_ - extra));
            }
        }
        return false;
    }

private:
    QSize outer_;
};

void keepOuterSize(QWidget* w)
{
    if (frameExtra(w) == QSize(0, 0))
        new OuterSizeKeeper(w, w->size());
}

void showWindow(QWidget* w)
{
    w->show();
    w->raise();
}

// A restored quick code list: loaded into its manager list when the file is
// still there; otherwise the field stays empty and the manager loads its
// built-in list, as on a first run.
void restoreList(QLineEdit* field, QListWidget* list, const std::string& path)
{
    if (path.empty() || !fileExists(path))
        return;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    try {
        loadListFile(list, name);
    } catch (const Error&) {
        return;
    }
    field->setText(name);
}

std::string flag(bool on)
{
    return on ? "1" : "0";
}

std::string flag(const QCheckBox* box)
{
    return flag(box->isChecked());
}

} // namespace

std::string settingsFile()
{
    return settingsPath(programFolder());
}

void setOuterHeight(QWidget* w, int height)
{
    w->resize(atLeastSmallest(w, QSize(w->width(), height - frameExtra(w).height())));
}

void setOuterWidth(QWidget* w, int width)
{
    w->resize(atLeastSmallest(w, QSize(width - frameExtra(w).width(), w->height())));
}

// move() places a top-level window by its frame.
void setOuterLeft(QWidget* w, int left) { w->move(left, w->y()); }
void setOuterTop(QWidget* w, int top) { w->move(w->x(), top); }

void keepOnScreen(QWidget* w)
{
    const QRect r = w->frameGeometry();
    QScreen* nearest = nullptr;
    long long best = LLONG_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (g.intersects(r))
            return;
        // Distance from the window to the screen, along each axis.
        const long long dx = std::max({0LL, 0LL + g.left() - r.right(), 0LL + r.left() - g.right()});
        const long long dy = std::max({0LL, 0LL + g.top() - r.bottom(), 0LL + r.top() - g.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = s;
        }
    }
    if (!nearest)
        return;
    const QRect g = nearest->geometry();
    const int x = std::clamp(r.left(), g.left(), std::max(g.left(), g.right() + 1 - r.width()));
    const int y = std::clamp(r.top(), g.top(), std::max(g.top(), g.bottom() + 1 - r.height()));
    w->move(x, y);
}

void applySettings(EditorWindows& w, const std::string& file)
{
    // One read of the file; an unreadable file reads as an empty one, and so
    // does one far larger than any settings file (or a pipe, or a device).
    std::string text;
    try {
        text = readFile(file, kMaxProfileBytes);
    } catch (const Error&) {
    }
    QRect screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens |= s->geometry();
    const StartSettings s =
        readStartSettings(text, Desktop{screens.left(), screens.top(), screens.width(), screens.height()});

    TForm1* main = w.Form1;
    TForm4* preview = w.Form4;
    Tfrmmanager* manager = w.frmmanager;
    // A window that grows to its layout's minimum only when it first shows
    // is then placed by its client area, not its frame: under X11 the
    // manager came up a title bar higher than saved, and crept up at every
    // start. Each takes its size first.
    for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(preview),
                            static_cast<QWidget*>(manager)})
        if (QLayout* layout = window->layout())
            layout->activate();
    setOuterHeight(main, s.main.height);
    setOuterWidth(main, s.main.width);
    setOuterLeft(main, s.main.left);
    setOuterTop(main, s.main.top);
    setOuterHeight(preview, s.preview.height);
    setOuterWidth(preview, s.preview.width);
    setOuterLeft(preview, s.preview.left);
    setOuterTop(preview, s.preview.top);
    setOuterLeft(manager, s.managerLeft);
    setOuterTop(manager, s.managerTop);
    keepOuterSize(main);
    keepOuterSize(preview);
    for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(preview),
                            static_cast<QWidget*>(manager)})
        keepOnScreen(window);

    // The manager's page and lists, before the panel may show.
    // A file without the key keeps the panel's own first page.
    if (s.tab && *s.tab >= 0 && *s.tab < manager->PageControl1->count())
        manager->PageControl1->setCurrentIndex(*s.tab);
    restoreList(w.frmopenlists->Edit1, manager->ListBox1, s.qlist1);
    restoreList(w.frmopenlists->Edit2, manager->ListBox2, s.qlist2);

    main->setAutomaticPreview(s.automaticPreview);
    main->setWordWrap(s.wordWrap);
    main->setCloseTags(s.closeTags);
    main->setWorkingOffline(s.workingOffline);
    manager->showprcheck->setChecked(s.showProjects);
    if (s.showProjects) {
        w.frmprojects->exec();
        if (main->quitting())
            return;
    }
    manager->showmanagercheck->setChecked(s.showManager);
    if (s.showManager)
        showWindow(manager);
    manager->showpreviewcheck->setChecked(s.showPreview);
    if (s.showPreview)
        showWindow(preview);
    main->setMarker(QString());
}

void writeSettings(EditorWindows& w, const std::string& file)
{
    const TForm1* main = w.Form1;
    const Tfrmmanager* manager = w.frmmanager;
    const QRect m = main->frameGeometry();
    const QRect p = w.Form4->frameGeometry();
    const QRect g = manager->frameGeometry();
    auto text = [](const QLineEdit* field) { return QFile::encodeName(field->text()).toStdString(); };
    struct Key {
        std::string_view section, key;
        std::string value;
    };
    const Key keys[] = {
        {kOptions, "Automatic Preview", flag(main->automaticPreview())},
        {kOptions, "Word Wrap", flag(main->wordWrap())},
        {kOptions, "Working Offline", flag(main->workingOffline())},
        {kOptions, "Close Tags", flag(main->closeTags())},
        {kOptions, "Show Project Start", flag(manager->showprcheck)},
        {kOptions, "Show Manager Start", flag(manager->showmanagercheck)},
        {kOptions, "Show Preview Start", flag(manager->showpreviewcheck)},
        {kManager, "Tab", std::to_string(manager->PageControl1->currentIndex())},
        {kManager, "Qlist1", text(w.frmopenlists->Edit1)},
        {kManager, "Qlist2", text(w.frmopenlists->Edit2)},
        {kInterface, "Height", std::to_string(m.height())},
        {kInterface, "Width", std::to_string(m.width())},
        {kInterface, "Left", std::to_string(m.x())},
        {kInterface, "Top", std::to_string(m.y())},
        {kInterface, "Height Pr", std::to_string(p.height())},
        {kInterface, "Width Pr", std::to_string(p.width())},
        {kInterface, "Left Pr", std::to_string(p.x())},
        {kInterface, "Top Pr", std::to_string(p.y())},
        {kInterface, "Left Manager", std::to_string(g.x())},
        {kInterface, "Top Manager", std::to_string(g.y())},
    };
    // Key by key, as the profile functions write: a failure leaves the keys
    // before it written.
    for (const Key& k : keys)
        writeProfileString(file, k.section, k.key, k.value);
}

} // namespace vorn
