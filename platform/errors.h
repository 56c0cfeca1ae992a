#pragma once
// Errors raised by library code. Their texts are the platform's messages,
// shown as they stand in the general error box.
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the first "%s" of pattern with arg (arg is never read as a pattern),
// a NUL in arg written as "\0".
std::string formatMessage(std::string_view pattern, std::string_view arg);

[[noreturn]] void raise(std::string_view pattern, std::string_view arg);
// The same with a second line that says why, for what is refused on sight.
[[noreturn]] void raise(std::string_view pattern, std::string_view arg, std::string_view reason);

inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view kUnableToWrite = "Unable to write to %s";
inline constexpr std::string_view kNotAnInteger = "'%s' is not a valid integer value";

// Decimal integer in the 32-bit signed range; leading blanks and a sign are
// allowed. Anything else fails with "'%s' is not a valid integer value".
int strToInt(std::string_view text);

} // namespace vorn
