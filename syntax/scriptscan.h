#pragma once
// Small pieces shared by the script converters' scanners.
#include "syntax/scanner.h"

#include <string_view>

namespace vorn::scan {

// Whitespace that a space token runs over: blanks, tabs and control bytes,
// never a line end or the terminating NUL.
inline constexpr bool isBlank(std::uint8_t c) { return (c >= 1 && c <= 9) || c == 11 || c == 12 || (c >= 14 && c <= 32); }

inline constexpr bool isHexDigit(std::uint8_t c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// A table that is true for NUL, CR, LF and the given bytes: where a comment
// or string stops on its line.
inline constexpr ByteTable stopsAt(std::string_view bytes)
{
    ByteTable t{};
    t[0] = t['\r'] = t['\n'] = 1;
    for (char c : bytes)
        t[static_cast<std::uint8_t>(c)] = 1;
    return t;
}

// The first position from p whose byte is in stop (the NUL always is).
inline std::ptrdiff_t skipTo(const char* s, std::ptrdiff_t p, const ByteTable& stop)
{
    while (!stop[at(s, p)])
        ++p;
    return p;
}

// From p, the position past the first pair of bytes "first second" on this
// line (closed is then true), or of the line end. firstStop is
// stopsAt(first).
inline std::ptrdiff_t skipPastPair(const char* s, std::ptrdiff_t p, const ByteTable& firstStop,
                                   std::uint8_t second, bool& closed)
{
    for (;; ++p) {
        p = skipTo(s, p, firstStop);
        if (isLineEndOrNul(at(s, p))) {
            closed = false;
            return p;
        }
        if (at(s, p + 1) == second) {
            closed = true;
            return p + 2;
        }
    }
}

inline constexpr ByteTable kLineEnd = stopsAt("");
inline constexpr ByteTable kQuoteOrBackslashStop = stopsAt("\"\\");
inline constexpr ByteTable kStarStop = stopsAt("*");
inline constexpr ByteTable kApostropheStop = stopsAt("'");
inline constexpr ByteTable kQuoteStop = stopsAt("\"");

// The rest of a double-quoted string from p, where a backslash right before
// a quote keeps it from closing: the position past the closing quote
// (closed is then true), or of the line end.
inline std::ptrdiff_t skipPastQuote(const char* s, std::ptrdiff_t p, bool& closed)
{
    for (;;) {
        p = skipTo(s, p, kQuoteOrBackslashStop);
        const std::uint8_t c = at(s, p);
        if (c == '\\') {
            p += at(s, p + 1) == '"' ? 2 : 1;
            continue;
        }
        closed = c == '"';
        return closed ? p + 1 : p;
    }
}

} // namespace vorn::scan
