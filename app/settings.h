#pragma once
// The settings file "vornpro.ini": options, window places and the manager's
// choices carried from one run to the next.
#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace vorn {

class EditorWindows;

// "vornpro.ini" in the program folder, or in the user's config folder when the
// program folder is the system's, or the file $VORN_SETTINGS names (tests give
// every editor a file of its own).
std::string settingsFile();

// Outer (frame) geometry, one value at a time, as the settings apply it. A size
// below the window's smallest is raised to that.
void setOuterHeight(QWidget* w, int height);
void setOuterWidth(QWidget* w, int width);
void setOuterLeft(QWidget* w, int left);
void setOuterTop(QWidget* w, int top);
// Moves a window that lies entirely outside every screen (a monitor since
// unplugged) onto the nearest screen; one still partly on a screen stays.
void keepOnScreen(QWidget* w);

// Start-up with a settings file: reads the keys (readStartSettings), applies
// the window places in their order, then applies the flags (the projects window
// modally, then the manager panel and the preview as they ask) and clears the
// modified marker. The manager's page and quick code lists are restored.
void applySettings(EditorWindows& w, const std::string& file);

// Shutdown: writes the twenty keys in their order. Fails with
// "Unable to write to %s"; the keys written before the failure stay.
void writeSettings(EditorWindows& w, const std::string& file);

} // namespace vorn
