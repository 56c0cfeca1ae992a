#pragma once
// Shared scanning pieces: byte tables, the identifier hashes and the
// keyword tables that all converters scan with.
//
// A converter keeps a pointer to the caller's zero-terminated text and a
// position; every procedure stops in front of CR, LF and NUL (only the two
// line-break procedures take CR and LF), so nothing is ever read past the
// terminating NUL: look-ahead compares byte by byte and stops at the first
// mismatch, which the NUL always is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::scan {

using ByteTable = std::array<std::uint8_t, 256>;

inline constexpr bool isLetter(std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline constexpr bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
// Blanks and control bytes that a space token runs over (tab excluded; the
// converters that take tabs too add byte 9 themselves).
inline constexpr bool isSpaceRun(std::uint8_t c)
{
    return (c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 32);
}
inline constexpr bool isLineEndOrNul(std::uint8_t c) { return c == 0 || c == '\n' || c == '\r'; }

// The byte classes every converter's class table begins with (the frame's
// Dispatch opening takes them); a converter numbers its own from cFirstOwn.
enum : std::uint8_t { cEnd, cSpace, cLineFeed, cReturn, cFirstOwn };

// A class table with NUL, the blanks and both line-break bytes in their
// shared classes and every other byte in other.
inline constexpr ByteTable baseClasses(std::uint8_t other)
{
    ByteTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = other;
    t[0] = cEnd;
    for (int c = 1; c <= 32; ++c)
        t[c] = cSpace;
    t['\n'] = cLineFeed;
    t['\r'] = cReturn;
    return t;
}

// Bytes of the word classes, for classTable and byteSet.
inline constexpr std::string_view kWordBytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
inline constexpr std::string_view kDigitBytes = "0123456789";
inline constexpr std::array<char, 129> kHighByteArray = [] {
    std::array<char, 129> a{};
    for (int i = 0; i < 129; ++i)
        a[i] = static_cast<char>(127 + i);
    return a;
}();
// DEL and the bytes above ASCII.
inline constexpr std::string_view kHighBytes{kHighByteArray.data(), kHighByteArray.size()};

// Some bytes and the class (or value) they get.
struct ByteClass {
    std::string_view bytes;
    std::uint8_t cls;
};

// t with the listed bytes in their classes; a later entry overrides an
// earlier one.
inline constexpr ByteTable withClasses(ByteTable t, std::initializer_list<ByteClass> own)
{
    for (const ByteClass& e : own)
        for (char c : e.bytes)
            t[static_cast<std::uint8_t>(c)] = e.cls;
    return t;
}

inline constexpr ByteTable classTable(std::uint8_t other, std::initializer_list<ByteClass> own)
{
    return withClasses(baseClasses(other), own);
}

// A table that is true for the listed bytes.
inline constexpr ByteTable byteSet(std::initializer_list<std::string_view> parts)
{
    ByteTable t{};
    for (std::string_view part : parts)
        for (char c : part)
            t[static_cast<std::uint8_t>(c)] = 1;
    return t;
}

// A markup text token begins at any byte but a control or "<", and stops
// at a control (NUL and line breaks included), "<" or "&".
inline constexpr bool isMarkupText(std::uint8_t c) { return c >= 32 && c != '<'; }
inline constexpr ByteTable kMarkupTextStop = [] {
    ByteTable t = byteSet({"<&"});
    for (int c = 0; c < 32; ++c)
        t[c] = 1;
    return t;
}();

// Letters 1..26 in either case, the listed bytes their values, every other
// byte 0.
inline constexpr ByteTable letterValues(std::initializer_list<ByteClass> others)
{
    ByteTable t{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = static_cast<std::uint8_t>(c - 'A' + 1);
        t[c + 32] = static_cast<std::uint8_t>(c - 'A' + 1);
    }
    return withClasses(t, others);
}

// Markup variant: "!" 123, "/" 122.
inline constexpr ByteTable kMarkupValues = letterValues({{"!", 123}, {"/", 122}});

// Script variant: "_" 31 (digits 0).
inline constexpr ByteTable kScriptValues = letterValues({{"_", 31}});

// Script variant: the bytes that may occur in an identifier.
inline constexpr ByteTable kScriptIdentifierBytes = byteSet({kWordBytes, kDigitBytes});

inline std::uint8_t at(const char* s, std::ptrdiff_t i) { return static_cast<std::uint8_t>(s[i]); }

// Identifier hashes. Each returns the hash and sets length to the number of
// bytes it walked over.

// Markup: "!", "/" and letters add their values, then digits their numbers.
inline int markupHash(const char* s, int& length)
{
    int h = 0, i = 0;
    for (std::uint8_t v; (v = kMarkupValues[at(s, i)]) != 0; ++i)
        h += v;
    for (std::uint8_t c; isDigit(c = at(s, i)); ++i)
        h += c - '0';
    length = i;
    return h;
}

// For the SQL walk: what an identifier byte adds to the hash (its value if
// it is a letter) plus one, and 0 for the bytes that end an identifier, so
// that one look-up a byte serves the test and the sum.
inline constexpr ByteTable kSqlWalk = [] {
    ByteTable t{};
    for (int c = 0; c < 256; ++c)
        if (kScriptIdentifierBytes[c])
            t[c] = static_cast<std::uint8_t>((isLetter(static_cast<std::uint8_t>(c)) ? kScriptValues[c] : 0) + 1);
    return t;
}();

// Script: every identifier byte adds its value (digits add 0).
inline int scriptHash(const char* s, int& length)
{
    int h = 0, i = 0;
    for (std::uint8_t c; kScriptIdentifierBytes[c = at(s, i)]; ++i)
        h += kScriptValues[c];
    length = i;
    return h;
}

// Pascal: the leading run of letters adds its values; the length is that
// run, plus one when a digit or "_" follows it.
inline int pascalHash(const char* s, int& length)
{
    int h = 0, i = 0;
    for (std::uint8_t c; isLetter(c = at(s, i)); ++i)
        h += kScriptValues[c];
    std::uint8_t c = at(s, i);
    length = i + ((isDigit(c) || c == '_') ? 1 : 0);
    return h;
}

// SQL: the length is the whole run of identifier bytes; only letters add.
inline int sqlHash(const char* s, int& length)
{
    int h = 0, i = 0;
    for (std::uint8_t v; (v = kSqlWalk[at(s, i)]) != 0; ++i)
        h += v;
    length = i;
    return h - i;
}

using HashWalk = int (*)(const char* s, int& length);

// The per-hash keyword tests of one converter class: slot h holds the
// keywords whose hash is h, and the slots end after the highest hash of a
// word (HTML reads a tag name hashing past them as an attribute name).
// Built once (a function-local static in each converter) and only read
// afterwards.
class KeywordTable {
public:
    static constexpr int kDefault = -1;   // no keyword matched: the default kind
    static constexpr int kOverflow = -2;  // hash beyond the last slot: the overflow kind

    // walk must take in every word whole; a word that it does not is a
    // programming error and throws std::logic_error.
    KeywordTable(std::initializer_list<std::string_view> words, HashWalk walk, const ByteTable& values);

    // Index (in the constructor's list) of the keyword matching the
    // identifier at start, or kDefault / kOverflow. Compares by value table:
    // case is ignored, and in the script variant all digits are equal.
    int Classify(const char* start, int hash, int length) const
    {
        if (hash < 0 || hash >= slots_)
            return kOverflow;
        for (std::uint32_t k = slotBegin_[hash]; k < slotBegin_[hash + 1]; ++k) {
            const Entry& e = entries_[k];
            if (e.length != length)
                continue;
            const char* w = e.word;
            int i = 0;
            while (i < length && values_[at(w, i)] == values_[at(start, i)])
                ++i;
            if (i == length)
                return e.index;
        }
        return kDefault;
    }
    int Slots() const { return slots_; }
    std::string_view Word(int index) const { return words_[static_cast<std::size_t>(index)]; }
    int WordCount() const { return static_cast<int>(words_.size()); }

private:
    struct Entry {
        const char* word;
        int length;
        int index;
    };
    int slots_;
    const std::uint8_t* values_;
    std::vector<std::string> words_;
    std::vector<std::uint32_t> slotBegin_;
    std::vector<Entry> entries_;
};

} // namespace vorn::scan
