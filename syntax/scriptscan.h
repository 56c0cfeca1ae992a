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

// The first position from p whose byte is not in set (the NUL never is).
inline std::ptrdiff_t skipOver(const char* s, std::ptrdiff_t p, const ByteTable& set)
{
    while (set[at(s, p)])
        ++p;
    return p;
}

template <bool (*In)(std::uint8_t)>
inline std::ptrdiff_t skipWhile(const char* s, std::ptrdiff_t p)
{
    while (In(at(s, p)))
        ++p;
    return p;
}

// Past the byte at p, and past the next one as well when it is one of
// seconds (never NUL).
inline std::ptrdiff_t pastOptional(const char* s, std::ptrdiff_t p, std::string_view seconds)
{
    const std::uint8_t c = at(s, ++p);
    for (char second : seconds)
        if (c == static_cast<std::uint8_t>(second))
            return p + 1;
    return p;
}

// A number from p: digits, exponent letters and dots, up to a ".." (a
// range, not part of the number).
inline std::ptrdiff_t pastDecimal(const char* s, std::ptrdiff_t p)
{
    for (;; ++p) {
        const std::uint8_t c = at(s, p);
        if (!(isDigit(c) || c == 'E' || c == 'e' || (c == '.' && at(s, p + 1) != '.')))
            return p;
    }
}

// Past the opening quote q at p, or past three of them in a row.
inline std::ptrdiff_t pastOpeningQuotes(const char* s, std::ptrdiff_t p, std::uint8_t q)
{
    return at(s, p + 1) == q && at(s, p + 2) == q ? p + 3 : p + 1;
}

// The keyword index of the identifier at p (or KeywordTable::kDefault or
// kOverflow), with p moved past the bytes the hash walked over.
template <HashWalk Hash>
inline int classifyWord(const KeywordTable& words, const char* s, std::ptrdiff_t& p)
{
    int length = 0;
    const int hash = Hash(s + p, length);
    const int word = words.Classify(s + p, hash, length);
    p += length;
    return word;
}

inline constexpr ByteTable kLineEnd = stopsAt("");
inline constexpr ByteTable kQuoteOrBackslashStop = stopsAt("\"\\");
inline constexpr ByteTable kStarStop = stopsAt("*");
inline constexpr ByteTable kApostropheStop = stopsAt("'");
inline constexpr ByteTable kQuoteStop = stopsAt("\"");

template <char Close>
inline constexpr ByteTable kStopAt = stopsAt(std::string_view(std::array<char, 1>{Close}.data(), 1));

// From p, past the first byte Close on this line, or up to the line end.
template <char Close>
inline std::ptrdiff_t pastClose(const char* s, std::ptrdiff_t p)
{
    p = skipTo(s, p, kStopAt<Close>);
    return at(s, p) == static_cast<std::uint8_t>(Close) ? p + 1 : p;
}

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
