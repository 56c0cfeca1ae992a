#pragma once
#include <QString>

namespace vorn {

class EditorWindows;

// Opens page, previews it, and writes PNGs of the main window and the
// preview into dir; then ends the program.
void takeScreenshots(EditorWindows& windows, const QString& dir, const QString& page);

} // namespace vorn
