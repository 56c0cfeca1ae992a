#pragma once
// Starting another program on its own: no arguments, no waiting, nothing back.
#include <string>

namespace vorn {

// Starts the program file at path in a process of its own, detached from this
// one (it outlives the editor and is never a zombie of it), with the working
// folder and environment of this process. A path without a separator is looked
// up in PATH. When the program cannot be started, fails with the system's own
// message for the reason ("No such file or directory", "Permission denied").
void startDetachedProgram(const std::string& path);

} // namespace vorn
