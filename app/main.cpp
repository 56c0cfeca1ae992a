// vornpro: the editor.
#include "editor/form1.h"
#include "editor/preview.h"
#include "editor/recovery.h"
#include "editor/rootsandbox.h"
#include "app/screenshot.h"
#include "app/windows.h"
#include "platform/application.h"
#include "platform/cli.h"

#include <QDir>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace {

const vorn::ProgramInfo kInfo{
    "vornpro", "Vorn Web Editor Pro: a source editor for web pages and scripts.", "3.0.2", "[FILE]",
    "Opens FILE as the document once the editor has started.\n"
    "The settings file is vornpro.ini beside the program, or\n"
    "$XDG_CONFIG_HOME/vornpro/vornpro.ini when the program folder is the system's;\n"
    "VORN_SETTINGS names another.\n"
    "Unsaved work is journalled in $XDG_STATE_HOME/vornpro/recovery (else\n"
    "~/.local/state/vornpro/recovery) and offered back at the next start.\n"
    "\n"
    "      --recover-list  list the recovery journals (file, time, size) and exit\n"};

} // namespace

int main(int argc, char** argv)
{
    // A status of zero or more is the exit code and ends the run here; a negative one lets
    // start-up go on. No application object exists yet, so this path builds no window.
    if (const int status = vorn::answerInfoOptions(argc, argv, kInfo, std::cout); status >= 0)
        return status;
    // Counts only as the sole argument. With anything after it the option loop below meets it,
    // calls it unknown and returns 2.
    if (argc == 2 && std::string_view(argv[1]) == "--recover-list") {
        vorn::printRecoveryList(std::cout);
        return 0;
    }
    vorn::disableWebSandboxForRoot(::geteuid(), std::cerr);
    // Qt WebEngine accepts custom URL schemes only before the application object is built, so this
    // stays above app.
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);
    // The splash and the projects window can close before the main window shows, which would
    // otherwise end the program. Form1's closed signal, connected below, quits instead.
    app.setQuitOnLastWindowClosed(false);

    // Qt has taken its own options out by now.
    QString file;
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The last plain argument wins: "a.html b.html" opens b.html. "--" takes the next argument as
    // the file even if it starts with a dash, and stops reading. A lone "-" counts as a file name,
    // while a "--" with nothing after it is refused as unknown.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--") && i + 1 < args.size()) {
            file = args[i + 1];
            break;
        }
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            std::cerr << "vornpro: unknown option " << a.toLocal8Bit().constData() << "\n"
                      << "Try 'vornpro --help'.\n";
            return 2;
        }
        file = a;
    }
    if (!file.isEmpty())
        file = QDir::current().absoluteFilePath(file);

    // Declared after app, so the windows are destroyed before it; Qt widgets must not outlive the
    // application object.
    vorn::EditorWindows windows;
    QObject::connect(windows.Form1, &vorn::TForm1::closed, &app, &QCoreApplication::quit);
    vorn::installTerminationHandlers(windows.Form1->recovery());
    // Start-up runs inside the event loop: the splash and the projects window
    // are modal, and the main window shows when start-up has finished.
    QTimer::singleShot(0, windows.Form1, [&windows, file] { windows.Form1->startUp(file); });
    if (const char* dir = std::getenv("VORN_SCREENSHOT_DIR"))
        vorn::takeScreenshots(windows, QString::fromLocal8Bit(dir),
                              QString::fromLocal8Bit(std::getenv("VORN_SCREENSHOT_PAGE")));
    return app.exec();
}
