/*
 * Drives the main window and the preview without a user and turns the outcome into two PNG files
 * and an exit code. A zero timer starts the work inside the event loop, the preview's load signal
 * carries it on, and a last timer takes the pictures and exits.
 */
#include "app/screenshot.h"

#include "editor/form1.h"
#include "editor/preview.h"
#include "app/windows.h"
#include "platform/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace vorn {

void takeScreenshots(EditorWindows& windows, const QString& dir, const QString& page)
{
    QDir().mkpath(dir);
    TForm1* main = windows.Form1;
    TForm4* preview = windows.Form4;
    QTimer::singleShot(0, main, [=] {
        guarded([&] {
            main->setWorkingOffline(true);  // no network for a picture
            if (!page.isEmpty())
                main->LoadDocument(page);
            preview->show();
            // Connected before the click below starts the load, so its end cannot be missed. The
            // success flag is ignored: a failed load is pictured too.
            QObject::connect(preview->WebBrowser1, &QWebEngineView::loadFinished, preview, [=](bool) {
                // Give the page a moment to paint after loading.
                QTimer::singleShot(700, preview, [=] {
                    bool ok = main->grab().save(dir + QStringLiteral("/vornpro-main.png"));
                    // save() stands before ok, so the second picture is written even when the
                    // first failed.
                    ok = preview->grab().save(dir + QStringLiteral("/vornpro-preview.png")) && ok;
                    std::fprintf(stderr, "%s\n", ok ? "screenshots written" : "could not write the screenshots");
                    QCoreApplication::exit(ok ? 0 : 1);
                });
            });
            main->dxButton2Click();
        });
    });
}

} // namespace vorn
