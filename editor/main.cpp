// vornpro: the editor.
#include "editor/form1.h"
#include "editor/preview.h"
#include "editor/rootsandbox.h"
#include "editor/screenshot.h"
#include "editor/windows.h"
#include "platform/application.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    vorn::disableWebSandboxForRoot(::geteuid(), std::cerr);
    // Must come before app: Qt WebEngine takes custom URL schemes only until the application
    // object exists.
    vorn::registerPreviewScheme();
    vorn::Application app(argc, argv, vorn::kApplicationTitle);
    // Closing a window must not end the program; closed(), sent once shutdown went through, does.
    app.setQuitOnLastWindowClosed(false);
    // Built after app, since widgets need it, and so destroyed before it.
    vorn::EditorWindows windows;
    QObject::connect(windows.Form1, &vorn::TForm1::closed, &app, &QCoreApplication::quit);
    windows.Form1->show();
    // An unset page variable reaches takeScreenshots as a null QString.
    if (const char* dir = std::getenv("VORN_SCREENSHOT_DIR"))
        vorn::takeScreenshots(windows, QString::fromLocal8Bit(dir),
                              QString::fromLocal8Bit(std::getenv("VORN_SCREENSHOT_PAGE")));
    return app.exec();
}
