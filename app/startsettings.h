#pragma once
// What the editor takes from its settings file at start-up, read and checked
// without any window: every value that comes out is one the windows can take
// as it is, whatever bytes the file holds.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A flag as read: only exactly "1" is on.
bool flagOn(std::string_view value);

// The area the screens cover together.
struct Desktop {
    int left = 0, top = 0, width = 0, height = 0;
};

// A window's outer (frame) place. A missing key reads as 0, as a value that
// does not parse does.
struct WindowPlace {
    int height = 0, width = 0, left = 0, top = 0;
};

struct StartSettings {
    bool automaticPreview = false;
    bool wordWrap = false;
    bool closeTags = true;  // files written before the key existed keep it on
    bool workingOffline = false;
    bool showProjects = false;
    bool showPreview = false;
    bool showManager = false;
    std::optional<int> tab;  // the manager's page; none without the key
    // The quick code lists to restore; "" where the value cannot name a file
    // of its own (not absolute, or holding a NUL).
    std::string qlist1, qlist2;
    WindowPlace main, preview;
    int managerLeft = 0, managerTop = 0;
};

// Reads the keys from a settings file's text. Sizes are held to 0 ... the
// desktop's width or height (0: the window's smallest); a window may lie at
// most one desktop's width or height beyond its edges, enough for any window
// still partly on it, and the ones further out are moved onto a screen when
// shown. So every place fits the window system's coordinates, and no window
// asks for more pixels than the screens have.
StartSettings readStartSettings(std::string_view text, const Desktop& desktop);

} // namespace vorn
