/*
 * Adds keyboard behaviour to Qt widgets from outside, with event filters and shortcuts instead of
 * subclasses. Each filter or shortcut is a child of the widget it serves and is deleted with it,
 * so callers keep nothing. Page turning and Escape both go through onKeys.
 */
#include "platform/keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>
#include <QWidget>

namespace vorn {

namespace {

class EnterActivates : public QObject {
public:
    explicit EnterActivates(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Enter and
        // the like go on to the view.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (view_->currentIndex().isValid())
            emit view_->activated(view_->currentIndex());
        // Swallowed with or without a current item, so the view does not emit activated a second
        // time and a surrounding dialog does not press its default button.
        return true;
    }

private:
    QAbstractItemView* view_;
};

class FocusReturn : public QObject {
public:
    explicit FocusReturn(QDialog* dialog) : QObject(dialog) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Spontaneous events come from the window system, as when the user minimises the dialog,
        // and are no opening or closing.
        if (e->spontaneous())
            return false;
        if (e->type() == QEvent::Show) {
            // Show arrives before the dialog becomes active, so this is still the window the user
            // came from.
            window_ = QApplication::activeWindow();
            control_ = window_ && window_ != o ? window_->focusWidget() : nullptr;
            if (window_ == o)
                window_ = nullptr;
        } else if (e->type() == QEvent::Hide && window_ && window_->isVisible()) {
            window_->activateWindow();
            if (control_)
                control_->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    // Turns null if the widget is deleted while the dialog is open, and the return is then
    // skipped.
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

} // namespace

void returnFocusWhenClosed(QDialog* dialog)
{
    dialog->installEventFilter(new FocusReturn(dialog));
}

void activateOnEnter(QAbstractItemView* view)
{
    view->installEventFilter(new EnterActivates(view));
}

void onKeys(QWidget* window, const QKeySequence& keys, std::function<void()> run)
{
    auto* s = new QShortcut(keys, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, window, std::move(run));
}

void bringUp(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void focusFirstControl(QWidget* container)
{
    QWidget* w = container;
    // The focus chain is a ring that also runs through widgets outside container, hence the
    // ancestor test; back at container, nothing suitable was found.
    while ((w = w->nextInFocusChain()) != container) {
        if (container->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            // As Tab would leave it, also when it had the focus already: typing replaces the text.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
            return;
        }
    }
}

void turnPagesByKeys(QWidget* window, QTabWidget* pages)
{
    auto turn = [pages](int by) {
        const int n = pages->count();
        // Adding n keeps the dividend from going negative: from page 0 of 3, by = -1 gives (0 - 1
        // + 3) % 3 = 2.
        pages->setCurrentIndex((pages->currentIndex() + by + n) % n);
        // Only after the switch, since focusFirstControl passes over widgets that are not visible.
        focusFirstControl(pages->currentWidget());
    };
    onKeys(window, QKeySequence::NextChild, [turn] { turn(1); });
    onKeys(window, QKeySequence(Qt::CTRL | Qt::Key_PageDown), [turn] { turn(1); });
    onKeys(window, QKeySequence::PreviousChild, [turn] { turn(-1); });
    onKeys(window, QKeySequence(Qt::CTRL | Qt::Key_PageUp), [turn] { turn(-1); });
}

void closeOnEscape(QWidget* window, std::function<void()> close)
{
    onKeys(window, QKeySequence(Qt::Key_Escape), std::move(close));
}

} // namespace vorn
