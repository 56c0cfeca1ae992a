/*
 * Builds four small windows in code and holds the little logic they have. The splash runs on a
 * timer started in its constructor, and a flag carries the news of its expiry to showModal(). The
 * save prompt runs a callback handed to it beforehand, then ends with accept or reject as its
 * answer. The help window loads its index page again whenever the program shows it, so hiding and
 * showing it starts the help afresh.
 */
#include "editor/smallwindows.h"

#include "platform/application.h"
#include "platform/file_widgets.h"
#include "platform/keyboard.h"
#include "platform/logo.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

namespace vorn {

namespace {

// The size is taken from the text and font of this moment, so a caller that changes the font
// afterwards has to call adjustSize() again. The parent owns the label.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int pixels, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// rect().center() is the middle of the window counted from its own corner, so the difference is
// where that corner goes. The size must be set first: a 253 by 76 window has its middle at (126,
// 37), and a desktop centre of (959, 539) puts it at (833, 502).
void centreOnDesktop(QWidget* w)
{
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About Vorn Web Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(332, 210);
    Label1 = label(this, QStringLiteral("Vorn Web Editor Pro"), 32, 16, 32);
    QFont times = Label1->font();
    times.setFamily(QStringLiteral("Times New Roman"));
    Label1->setFont(times);
    Label1->adjustSize();
    Label2 = label(this, QStringLiteral("Version:"), 40, 64, 16);
    // The number keeps its place unless this system's font makes "Version:"
    // wider than the room before it.
    Label3 = label(this, QStringLiteral("3.0.2"), std::max(104, Label2->geometry().right() + 1 + 8), 65, 13, true);
    auto* group = new QGroupBox(this);
    group->setGeometry(32, 96, 273, 65);
    Label5 = label(group, QString(), 16, 24, 11);
}

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Vorn Web Editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(330, 135);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(pal);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Vorn logo"));
    Image1->setPixmap(QPixmap::fromImage(renderLogo(QSize(89, 121))));
    Image1->setGeometry(8, 8, 89, 121);
    for (QLabel* l : {label(this, QStringLiteral("Vorn Web Editor Pro"), 120, 48, 19),
                      label(this, QStringLiteral("3.0 "), 192, 80, 19)}) {
        QFont f = l->font();
        f.setFamily(QStringLiteral("MS Sans Serif"));
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white"));
        l->adjustSize();
    }
    centreOnDesktop(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    // The six seconds count from here, not from when the window appears, so they can run out
    // before showModal() is called.
    Timer1->start();
}

void TForm3::Timer1Timer()
{
    // A QTimer repeats unless told otherwise; stopping it makes this a single event.
    Timer1->stop();
    // close() ends a running exec(), but leaves no trace on a window not yet shown; the flag tells
    // showModal() about that case.
    expired_ = true;
    close();
}

void TForm3::showModal()
{
    // After expiry the timer is stopped, so nothing would end exec() by itself.
    if (!expired_)
        exec();
}

Tfrmnotsaved::Tfrmnotsaved()
{
    setObjectName(QStringLiteral("frmnotsaved"));
    setWindowTitle(QStringLiteral("File Save"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(253, 76);
    setModal(true);
    auto* question = label(this, QStringLiteral("Do you want to save this file?"), 16, 8, 13, true);
    question->setObjectName(QStringLiteral("Label1"));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 32, 237, 2);
    dxButton1 = new QPushButton(QStringLiteral("Yes"), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    dxButton1->setGeometry(48, 42, 75, 25);
    dxButton2 = new QPushButton(QStringLiteral("No"), this);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton2->setGeometry(132, 42, 75, 25);
    connect(dxButton1, &QPushButton::clicked, this, &Tfrmnotsaved::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &Tfrmnotsaved::dxButton2Click);
    centreOnDesktop(this);
}

void Tfrmnotsaved::dxButton1Click()
{
    // A failed write is reported here; the prompt still closes, and the
    // command that asked learns that nothing was saved.
    guarded([this] {
        // Calling an empty std::function throws; without a callback, "Yes" only closes the prompt.
        if (save_)
            save_();
    });
    accept();
}

void Tfrmnotsaved::dxButton2Click()
{
    reject();
}

// Modifiers are compared whole, so Ctrl+Y or Shift+N is no answer and goes on to QDialog, which
// also turns Escape into reject().
void Tfrmnotsaved::keyPressEvent(QKeyEvent* e)
{
    // Y and N answer, as in any yes-or-no message box.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Y)
            return dxButton1->click();
        if (e->key() == Qt::Key_N)
            return dxButton2->click();
    }
    QDialog::keyPressEvent(e);
}

Tfrmhelp1::Tfrmhelp1()
{
    setObjectName(QStringLiteral("frmhelp1"));
    setWindowTitle(QStringLiteral("Help Vorn Web Editor"));
    resize(707, 496);
    centreOnDesktop(this);
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("Help page"));
    setCentralWidget(WebBrowser1);
    // Hiding keeps the window and its web view alive; the next show is not spontaneous, so it
    // loads the index again.
    closeOnEscape(this, [this] { hide(); });
}

QString Tfrmhelp1::helpIndexPath()
{
    return dataFolder() + QStringLiteral("help/index.htm");
}

void Tfrmhelp1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Shown after being hidden; a restore from minimised keeps the page read.
    if (!e->spontaneous())
        FormShow();
}

void Tfrmhelp1::FormShow()
{
    // The help pages are plain files in the browser's default profile: the
    // preview's offline switch and its site folder do not reach them.
    WebBrowser1->load(QUrl::fromLocalFile(helpIndexPath()));
}

} // namespace vorn
