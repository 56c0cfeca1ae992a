#pragma once
// The packaging step: a program file followed by a ZIP archive that carries
// another program, with offsets that count from the start of the whole file.
#include <string>
#include <string_view>

namespace vorn::updater {

// The bytes of stub followed by an archive with one deflated entry named
// entryName holding content (mode: the entry's permission bits).
std::string packBytes(std::string_view stub, std::string_view entryName, std::string_view content,
                      unsigned mode = 0755);

// Writes output from the files stub and program; output gets stub's mode.
// Fails with "Cannot open file %s" or "Cannot create file %s".
void packFiles(const std::string& stub, const std::string& program, std::string_view entryName,
               const std::string& output);

} // namespace vorn::updater
