#include "marker/dirnote_form.h"

#include "marker/marker.h"
#include "platform/paths.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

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
    RichEdit1->clear();
    const QString folder = QString::fromLocal8Bit(vorn::programFolder());
    RichEdit1->appendPlainText(folder);
    try {
        vorn::writeMarker(vorn::markerPath(vorn::kThumbMarker), RichEdit1->toPlainText().toLocal8Bit().toStdString());
    } catch (...) {
        // The window has no close button and closes only after a write, so a
        // failed write ends the program once the error box has been shown.
        QCoreApplication::exit(1);
        throw;
    }
    close();
}

} // namespace dirnote
