/*
 * Shows a fixed-size window and runs the update by itself, without a button press. The first show
 * event leads to FormShow, which looks up the install folder through the marker and starts the
 * timer; Timer1Timer then extracts the archive carried by the running program into that folder.
 * Extraction runs on the window's own thread, so the window does not react until it ends.
 * Exceptions from either stage end in reportFailure, while success and a missing marker close the
 * window. installFolder_ hands the folder from one stage to the other.
 */
#include "updater/updater_form.h"

#include "marker/marker.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "updater/extract.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <exception>

namespace updater {

namespace {

// No layout manages these labels, so each is sized to its text here. The parent owns and deletes
// the label.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(x, y);
    return label;
}

// The window is 492 wide and both fields are 425, so (492 - 425) / 2 gives 33 in whole pixels. A
// change to either width has to be followed here.
constexpr int kMargin = 33; // the change list and the folder field are centred

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Oskvar Software Updater"));
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    setFixedSize(492, 317);
    // The fixed size has to be set before this, since rect() supplies the half width and height to
    // subtract. Without a primary screen the window's position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, width(), 73);
    // The palette's window colour is painted only with this switched on; the same goes for
    // GroupBox1, which is one pixel high and so appears as a white line.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    Label1 = new QLabel(QStringLiteral("Oskvar Software Updater 1.0"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    titleFont.setPixelSize(19);
    Label1->setFont(titleFont);
    Label1->adjustSize();
    Label1->move(120, (Panel1->height() - Label1->height()) / 2);

    Label3 = new QLabel(QStringLiteral("This program will update the Vorn Web Editor 3.0 Pro"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setGeometry(0, 80, width(), 16);

    Label4 = makeLabel(this, "Label4", QStringLiteral("This update change the program in this way"), kMargin, 96);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(kMargin, 112, 425, 113);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText(QStringLiteral(
        "* Remove the Hint that says 'Editor' in the editor window\n"
        "* Some bug fixs\n"
        "* Updates Vorn Web Editor Pro 3.0.1 To Vorn Web Eeditor Pro 3.0.2"));

    Label5 = makeLabel(this, "Label5", QStringLiteral("Destination for the update"), kMargin, 240);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(kMargin, 256, 425, 21);
    Edit1->setReadOnly(true);

    GroupBox1 = new QFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 280, width() - 16, 1);
    GroupBox1->setAutoFillBackground(true);
    GroupBox1->setPalette(white);

    dxButton1 = new QPushButton(QStringLiteral("Update"), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    // Buttons are 75 wide with 8 between them and at the right edge: at a width of 492 this one
    // starts at 326 and dxButton2 at 409.
    dxButton1->setGeometry(width() - 2 * (75 + 8), 286, 75, 25);
    dxButton1->setEnabled(false);

    dxButton2 = new QPushButton(QStringLiteral("Close"), this);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton2->setGeometry(width() - (75 + 8), 286, 75, 25);
    // Stays disabled until the update has finished or failed; Timer1Timer and reportFailure enable
    // it.
    dxButton2->setEnabled(false);
    connect(dxButton2, &QPushButton::clicked, this, &TForm1::dxButton2Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the interval is set here. FormShow starts the timer once a folder is known.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again, for instance when a minimized window is restored. The flag is
    // set before the call, so even one arriving while FormShow runs cannot start a second update.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    std::optional<std::string> folder;
    try {
        folder = vorn::readMarker(vorn::findMarker(vorn::kEditorMarker));
    } catch (const std::exception& e) {
        // The timer is not started: there is nothing to update into.
        reportFailure(QString::fromLocal8Bit(e.what()));
        return;
    }
    // A marker that gives an empty string passes this test as well; Timer1Timer turns that case
    // into an error.
    if (folder) {
        // The bytes are kept unconverted for use in paths. The QString is for display, as decoding
        // might not preserve every byte.
        installFolder_ = *folder;
        Edit1->setText(QString::fromLocal8Bit(installFolder_));
        Timer1->start();
        return;
    }
    dxButton1->setEnabled(false);
    Label5->hide();
    Edit1->hide();
    Label3->setText(QStringLiteral("Vorn Web Editor is not installed on this computer"));
    close();
    // Closing before the event loop runs does not end it: ask once it runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::Timer1Timer()
{
    // The timer repeats by default, so it is stopped first to make this run once.
    Timer1->stop();
    dxButton1->setEnabled(false);
    dxButton2->setEnabled(false);
    Label5->hide();
    Edit1->hide();
    RichEdit1->hide();
    Label4->hide();
    Label3->setText(QStringLiteral("Updating..."));
    // Extraction holds the event loop: show the state before it starts.
    repaint();

    try {
        // Both checks throw before extraction begins, so a refused update has written nothing, and
        // their texts reach the user through the same handler as extraction faults.
        if (installFolder_.empty())
            throw vorn::Error("The marker file " + vorn::markerPath(vorn::kEditorMarker) +
                              " names no install folder");
        // A package's files are the package manager's to replace.
        if (vorn::fileExists(vorn::joinPath(installFolder_, vorn::kPackagedFile)))
            throw vorn::Error("Vorn Web Editor in " + installFolder_ +
                              " was installed by the system's package manager. Update it with the package "
                              "manager instead (for example: apt install --only-upgrade vornpro).");
        std::string self = vorn::updater::ownProgramFile();
        // An empty result means the link to the running file cannot be read; the path Qt reports
        // is used then.
        if (self.empty())
            self = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
        vorn::updater::extractAppended(self, installFolder_);
    } catch (const std::exception& e) {
        // Set before the error is shown, so that the window no longer says "Updating..." behind
        // it.
        Label3->setText(QStringLiteral("Update failed"));
        reportFailure(QString::fromLocal8Bit(e.what()));
        return;
    }

    dxButton1->setEnabled(false);
    Label5->hide();
    Edit1->hide();
    Label3->setText(QStringLiteral("Finished Vorn Web Editor Update"));
    // Reached only when extractAppended returned without throwing. The event loop is already
    // running here, so no queued quit follows close() as it does in FormShow.
    dxButton2->setEnabled(true);
    close();
}

void TForm1::dxButton2Click()
{
    close();
}

void TForm1::reportFailure(const QString& text)
{
    // Recorded before the message appears, so failed() already answers true however the window is
    // closed afterwards. When unattended, the exit with status 1 is queued because FormShow can
    // get here before the event loop runs, when a direct call would have no effect.
    failed_ = true;
    vorn::Application::showError(text);
    dxButton2->setEnabled(true);
    // Nobody is there to press "Close".
    if (vorn::unattended())
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

} // namespace updater
