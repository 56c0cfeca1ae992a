#pragma once
// The web engine refuses to start as root with its sandbox on and ends the
// whole process, so an editor started by root (sudo, a container) would die at
// once. The program turns the sandbox off itself in that case, before the
// engine starts: that is, before the application object is created.
#include <cstdlib>
#include <ostream>

namespace vorn {

inline constexpr const char* kWebSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";

// When euid is root and the variable is not set, sets it to 1, says so on err
// and returns true. Whatever the user set is left as it is.
inline bool disableWebSandboxForRoot(unsigned euid, std::ostream& err)
{
    if (euid != 0 || std::getenv(kWebSandboxVariable) != nullptr)
        return false;
    ::setenv(kWebSandboxVariable, "1", 1);
    err << "vornpro: running as root, so the preview's web engine runs without its sandbox ("
        << kWebSandboxVariable << "=1)\n";
    return true;
}

} // namespace vorn
