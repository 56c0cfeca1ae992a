#pragma once
// What the keyboard does in the suite's windows beyond Qt's own: Enter on a
// list acts as a double-click does, Escape closes a tool window.
#include <functional>

class QAbstractItemView;
class QDialog;
class QTabWidget;
class QKeySequence;
class QWidget;

namespace vorn {

// Enter or Return on the view's current item raises the view's activation,
// the one signal a double-click raises too, and goes no further: a dialog's
// default button must not act on the same key.
void activateOnEnter(QAbstractItemView* view);

// Escape anywhere in window runs close, as the window's Close button does.
void closeOnEscape(QWidget* window, std::function<void()> close);

// Gives the focus to the first control of container that takes it by Tab.
void focusFirstControl(QWidget* container);

// Shows a top-level window, raised and active.
void bringUp(QWidget* window);

// When dialog closes, the window that was active when it came up gets the
// keyboard back, on the control that had it (window systems without a
// window manager, and dialogs without a parent, would leave it nowhere).
void returnFocusWhenClosed(QDialog* dialog);

// Ctrl+Tab and Ctrl+PgDn turn pages to the next page, Ctrl+Shift+Tab and
// Ctrl+PgUp back, from anywhere in window; the keyboard goes to the page's
// first control.
void turnPagesByKeys(QWidget* window, QTabWidget* pages);

// A short-cut that works anywhere in window.
void onKeys(QWidget* window, const QKeySequence& keys, std::function<void()> run);

} // namespace vorn
