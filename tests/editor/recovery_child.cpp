// A real editor process for the recovery tests and trials, started as the
// program starts (termination handlers included) and typed into from inside,
// since nothing can type into an offscreen window from outside.
//   recovery_child type [--open FILE] [--save] HEX   types the UTF-8 text HEX,
//       saves if asked, prints "typed <pane bytes in hex>" and keeps running
//   recovery_child stream SEED                        types a text made from SEED
//       for ever, a key every 10 to 60 ms with a pause now and then, printing
//       the count and the time in ms after each key
//   recovery_child recover                            starts (offered journals
//       are taken: unattended answers Yes), prints "pane <hex>" and
//       "file <name>" or "none", and ends, keeping any journal
#include "editor/form1.h"
#include "editor/pane.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/smallwindows.h"
#include "app/windows.h"
#include "platform/application.h"

#include <QAction>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <random>

namespace {

void typeText(QWidget* pane, const QString& text)
{
    for (const QChar c : text) {
        // keyClicks aborts on text beyond ASCII.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClicks(pane, QString(c));
        else
            QTest::sendKeyEvent(QTest::Press, pane, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The text the stream mode types: letters, blanks and some non-ASCII, no line ends.
QString streamText(unsigned seed, int count)
{
    static const QString alphabet = QStringLiteral("abcdefghij klmnop<>/=\"\u00e9\u20ac");
    std::mt19937 gen(seed);
    QString out;
    for (int i = 0; i < count; ++i)
        out += alphabet[static_cast<qsizetype>(gen() % static_cast<unsigned>(alphabet.size()))];
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORN_UNATTENDED", "1");
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;

    if (args[0] == QLatin1String("text") && args.size() == 3) {
        // For the trial script: what the stream mode typed for its first N keys.
        say(streamText(args[1].toUInt(), args[2].toInt()).toUtf8().toHex());
        return 0;
    }

    vorn::EditorWindows windows;
    vorn::installTerminationHandlers(windows.Form1->recovery());
    windows.Form3->Timer1->start(0);  // no splash wait
    vorn::TForm1* form = windows.Form1;
    form->startUp();
    auto* pane = form->findChild<vorn::TEditPane*>(QStringLiteral("Edit1"));

    if (args[0] == QLatin1String("recover")) {
        const bool taken = form->marker() == QLatin1String("1");
        say("pane " + QByteArray::fromStdString(pane->text8()).toHex());
        say(taken ? "file " + form->CurrentFileName().toUtf8() : QByteArray("none"));
        return 0;
    }

    pane->setFocus();
    if (args[0] == QLatin1String("type")) {
        QString open;
        bool save = false;
        for (int i = 1; i + 1 < args.size(); ++i) {
            if (args[i] == QLatin1String("--open"))
                open = args[++i];
            else if (args[i] == QLatin1String("--save"))
                save = true;
        }
        if (!open.isEmpty())
            form->LoadDocument(open);
        pane->collapseSelectionAt(0);
        typeText(pane, QString::fromUtf8(QByteArray::fromHex(args.last().toLatin1())));
        if (save)
            form->findChild<QAction*>(QStringLiteral("Action2"))->trigger();  // File > Save
        say("typed " + QByteArray::fromStdString(pane->text8()).toHex());
        return app.exec();
    }
    if (args[0] == QLatin1String("stream") && args.size() == 2) {
        const QString text = streamText(args[1].toUInt(), 100000);
        std::mt19937 gen(args[1].toUInt() + 1);
        pane->collapseSelectionAt(0);
        int typed = 0;
        QTimer next;
        next.setSingleShot(true);
        QObject::connect(&next, &QTimer::timeout, [&] {
            typeText(pane, text.mid(typed, 1));
            say(QByteArray::number(++typed) + ' ' + QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
            // Mostly quick keys, now and then a pause as a person makes.
            next.start(gen() % 40 == 0 ? 300 + static_cast<int>(gen() % 2700) : 10 + static_cast<int>(gen() % 51));
        });
        next.start(0);
        return app.exec();
    }
    return 2;
}
