#pragma once
// Extracting the appended archive into the install folder, safely: every
// entry is checked before anything is written, each file is inflated into a
// temporary file beside its target and checked, and only when all of them are
// good are they renamed over their targets. An old program that is running or
// read-only is replaced that way, and an update that fails or is cut off
// leaves it as it was.
#include "updater/archive.h"

#include <string>

namespace vorn::updater {

// A path that opens the running program's own file, even after the file was
// renamed or replaced; empty where the system offers none (the caller then
// uses the path the program was started from).
std::string ownProgramFile();

// Extracts every entry of the archive at the end of programFile into folder,
// which must exist. Names are checked to stay below folder, folders on the way
// are created, links already in the folder are never followed. Files get the
// mode the archive records (permission bits only), else 0755, less the umask.
// Fails with vorn::Error: the archive faults of readDirectory and
// inflateEntry, "Cannot create file %s" and "Unable to write to %s" for a
// target that cannot be written; nothing is replaced then.
void extractAppended(const std::string& programFile, const std::string& folder, const Limits& limits = {});

// The same on any source; label names it in error texts.
void extractArchive(const ByteSource& src, std::string_view label, const std::string& folder,
                    const Limits& limits = {});

} // namespace vorn::updater
