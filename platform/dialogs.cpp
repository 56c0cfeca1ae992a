/*
 * Puts every message box and file dialog behind one replaceable object. A request goes to the
 * installed instance if there is one, else to the unattended or the real dialogs, chosen by the
 * environment at each request. The shorthands at the end fill in the application name as title and
 * pass on to that instance. The filter conversion stands apart and only rewrites text.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace vorn {

namespace {

// Opens modal Qt dialogs, so a call returns only after the user has answered.
class RealDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        // The toolkit's dialog asks before replacing an existing file.
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString folderName(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

// Nobody at the screen: every box goes to standard error and takes its default.
class UnattendedDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        // A caller's default button is therefore the answer an unattended run acts on; it should
        // be the choice that may be taken without asking.
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        std::fflush(stderr);
        return defaultButton;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        // The empty result is what a cancelled dialog gives, so callers need no separate path for
        // unattended runs.
        std::fprintf(stderr, "%s: cancelled (unattended)\n", caption.toLocal8Bit().constData());
        return {};
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        std::fprintf(stderr, "%s: cancelled (unattended)\n", caption.toLocal8Bit().constData());
        return {};
    }
    QString folderName(QWidget*, const QString& caption, const QString&) override
    {
        std::fprintf(stderr, "%s: cancelled (unattended)\n", caption.toLocal8Bit().constData());
        return {};
    }
};

// Not owned: whoever installs an object must keep it alive until it is replaced or reset with
// nullptr.
Dialogs* g_installed = nullptr;

} // namespace

bool unattended()
{
    // Only the exact value "1" counts; "true", "01" or an empty value leave the real dialogs on.
    const char* v = std::getenv("VORN_UNATTENDED");
    return v && std::string_view(v) == "1";
}

Dialogs& Dialogs::instance()
{
    if (g_installed)
        return *g_installed;
    // Both objects are built on first use and live until the program ends, so returned references
    // stay valid.
    static RealDialogs real;
    static UnattendedDialogs none;
    return unattended() ? static_cast<Dialogs&>(none) : static_cast<Dialogs&>(real);
}

void Dialogs::setInstance(Dialogs* d)
{
    g_installed = d;
}

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    Dialogs::instance().message(parent, icon, QCoreApplication::applicationName(), text);
}

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return Dialogs::instance().message(parent, QMessageBox::Question, QCoreApplication::applicationName(),
                                       text, buttons, defaultButton);
}

// Example: "HTML files|*.htm;*.html|All files|*.*" becomes "HTML files (*.htm *.html);;All files
// (*)".
QString toQtFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList out;
    // Parts go in pairs of description and masks. A last part without a partner, such as the empty
    // one after a closing bar, is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" is every file; Qt's form for it is "*".
        masks.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt takes the masks from the parentheses, so those in the description give way to the
        // real ones: "Text (*.txt)" with "*.txt;*.log" becomes "Text (*.txt *.log)".
        QString name = parts[i];
        // The description often repeats the masks in parentheses already.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + masks + QLatin1Char(')');
        else
            name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + masks + QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace vorn
