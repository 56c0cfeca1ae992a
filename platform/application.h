#pragma once
// The application object of every program. An exception that leaves an event
// handler is shown in the general error box, titled with the application
// title, and the program carries on.
#include <QApplication>

namespace vorn {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv, const QString& title);

    // The application title ("Vorn Web Editor 3.0 Pro", "Oskvar dirnote", ...).
    QString title() const { return title_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows text in the general error box.
    static void showError(const QString& text);

    static Application* instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

private:
    QString title_;
};

// Runs fn and shows any exception in the general error box; for code that runs
// outside an event handler (start-up before the loop).
template <class F>
void guarded(F&& fn);

} // namespace vorn

#include <exception>
#include <QString>
template <class F>
void vorn::guarded(F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Application::showError(QString::fromLocal8Bit(e.what()));
    }
}
