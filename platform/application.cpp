/*
 * Sets up the application object and turns exceptions from event handlers into error boxes, which
 * go through the active Dialogs instance.
 */
#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/logo.h"

#include <exception>

namespace vorn {

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(argc, argv), title_(title)
{
    // Not the display name: on X11 Qt would append that to every window title.
    setApplicationName(title);
    setWindowIcon(logoIcon());
}

void Application::showError(const QString& text)
{
    // instance() is null when the running application is not of this class, or there is none.
    const QString title = instance() ? instance()->title() : QCoreApplication::applicationName();
    Dialogs::instance().message(QApplication::activeWindow(), QMessageBox::Critical, title, text);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        // Exceptions must stop here, since Qt does not support them passing through its event
        // loop.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace vorn
