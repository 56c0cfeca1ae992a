#include "marker/dirnote_form.h"

#include "marker/marker.h"
#include "platform/paths.h"
#include "platform/application.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace dirnote {

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("dirnote"));
    setFixedSize(115, 40);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Label1 = new QLabel(QStringLiteral("Please wait.."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignCenter);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1500);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    try {
        // The folder stays bytes from the link to the file; the buffer only shows it.
        const std::string folder = vorn::programFolderFromLink(selfLink);
        RichEdit1->clear();
        RichEdit1->appendPlainText(QString::fromLocal8Bit(folder));
        vorn::writeMarker(vorn::markerPath(vorn::kThumbMarker), folder);
    } catch (const std::exception& e) {
        // The window has no close button and closes only after a write, so a
        // failed step ends the program, but only once the error box is closed:
        // asking the application to end first would end the box's own loop too.
        vorn::Application::showError(QString::fromLocal8Bit(e.what()));
        QCoreApplication::exit(1);
        return;
    }
    close();
}

} // namespace dirnote
