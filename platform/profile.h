#pragma once
// Profile (INI) files read and written as the Windows profile functions do:
// sections and keys without regard to case, every other line kept as it stands.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The most of a profile file that is read: a real one holds a few hundred
// bytes, and every key read or written goes over the whole text. A larger
// file reads as a missing one and cannot be written.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

// The value of key in section, or def when the file, section or key is missing.
// Blanks around the value are dropped, and one pair of matching quotes.
std::string readProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def = {});
// The value read as an integer: def when missing, 0 when it does not parse,
// hexadecimal after "0x"; leading digits count ("12ab" reads 12).
int readProfileInt(const std::string& file, std::string_view section,
                   std::string_view key, int def = 0);
// Replaces the key's value in place, or adds the key at the end of its section,
// or adds the section at the end of the file. Fails with "Unable to write to %s".
void writeProfileString(const std::string& file, std::string_view section,
                        std::string_view key, std::string_view value);

// The same rules on a text in memory, for callers that batch their writes.
std::string profileGet(std::string_view text, std::string_view section,
                       std::string_view key, std::string_view def, bool* found = nullptr);
std::string profileSet(std::string_view text, std::string_view section,
                       std::string_view key, std::string_view value);
int profileParseInt(std::string_view value);

} // namespace vorn
