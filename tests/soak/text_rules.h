#pragma once
// What the soak's model knows of text, written from what the editor promises
// rather than from its code: the pane's characters and lines, the two
// encodings a document may have, paste's line ends and the Find rules
// (Qt's character classes stand in for Unicode's).
#include <QChar>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::soak {

// Length of the UTF-8 sequence that starts with lead (1 for a byte that
// starts none).
inline std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        std::uint32_t cp, min;
        if ((c & 0xE0) == 0xC0) {
            n = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

inline void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves
// undefined stand for the C1 controls of the same value. 0xA0 and up are
// Latin-1.
inline constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

inline std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

// The Windows-1252 bytes of UTF-8 text, or nothing when a character has none.
inline std::optional<std::string> utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = sequenceLength(c);
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        int byte = -1;
        for (int b = 0; b < 32; ++b)
            if (kCp1252High[b] == cp)
                byte = 0x80 + b;
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
    }
    return out;
}

// What the pane holds for a file's bytes: valid UTF-8 as it is, anything else
// read as Windows-1252.
inline std::string paneTextOf(std::string_view fileBytes, bool* windows1252 = nullptr)
{
    const bool utf8 = validUtf8(fileBytes);
    if (windows1252)
        *windows1252 = !utf8;
    return utf8 ? std::string(fileBytes) : cp1252ToUtf8(fileBytes);
}

// The pane's characters: CR LF is one, and so is a UTF-8 sequence.
inline std::size_t nextCharEnd(std::string_view t, std::size_t pos)
{
    if (pos >= t.size())
        return t.size();
    if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n')
        return pos + 2;
    return std::min(t.size(), pos + sequenceLength(static_cast<unsigned char>(t[pos])));
}

inline std::size_t prevCharStart(std::string_view t, std::size_t pos)
{
    if (pos == 0)
        return 0;
    if (pos >= 2 && t[pos - 2] == '\r' && t[pos - 1] == '\n')
        return pos - 2;
    std::size_t p = pos - 1;
    while (p > 0 && pos - p < 4 && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80)
        --p;
    return p;
}

// A caret may stand here: not inside a UTF-8 sequence or between CR and LF.
inline bool isCharBoundary(std::string_view t, std::size_t pos)
{
    if (pos == 0 || pos == t.size())
        return pos <= t.size();
    if (pos > t.size())
        return false;
    if ((static_cast<unsigned char>(t[pos]) & 0xC0) == 0x80)
        return false;
    return !(t[pos - 1] == '\r' && t[pos] == '\n');
}

// The first position of every line: CR LF, a lone CR and a lone LF each end one.
inline std::vector<std::size_t> lineStarts(std::string_view t)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
            ++i;
        if (t[i] == '\r' || t[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

inline std::size_t lineOf(std::string_view t, std::size_t pos)
{
    const std::vector<std::size_t> starts = lineStarts(t);
    std::size_t line = 0;
    while (line + 1 < starts.size() && starts[line + 1] <= pos)
        ++line;
    return line;
}

// Pasted text ends its lines as the document does, with CR LF.
inline std::string withCrLf(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    return out;
}

// The character that starts at pos (a lead byte's bits for a broken sequence).
inline std::uint32_t codePointAt(std::string_view t, std::size_t pos)
{
    const auto c = static_cast<unsigned char>(t[pos]);
    const std::size_t n = std::min(sequenceLength(c), t.size() - pos);
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(t[pos + k]) & 0x3F);
    return cp;
}

// Word characters for "Match whole word only": letters, digits and '_' of
// ASCII, and beyond it letters, numbers and marks; punctuation, symbols
// (the euro sign, a dash, an emoji) and blanks are not.
inline bool isWordChar(std::uint32_t cp)
{
    if (cp < 0x80)
        return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_';
    switch (QChar::category(static_cast<char32_t>(cp))) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

inline bool isWordByte(char c)
{
    return static_cast<unsigned char>(c) < 0x80 && isWordChar(static_cast<unsigned char>(c));
}

inline char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where Find Next lands for an ASCII needle: searching down, the first hit
// at or after the selection's end; up, the last one that ends at or before
// its start.
inline std::optional<std::size_t> findHit(std::string_view t, std::string_view needle, std::size_t selStart,
                                          std::size_t selEnd, bool matchCase, bool wholeWord, bool down)
{
    if (needle.empty() || needle.size() > t.size())
        return std::nullopt;
    auto matchesAt = [&](std::size_t a) {
        for (std::size_t k = 0; k < needle.size(); ++k) {
            const char x = t[a + k], y = needle[k];
            if (matchCase ? x != y : foldAscii(x) != foldAscii(y))
                return false;
        }
        if (wholeWord) {
            const std::size_t b = a + needle.size();
            if ((a > 0 && isWordChar(codePointAt(t, prevCharStart(t, a)))) ||
                (b < t.size() && isWordChar(codePointAt(t, b))))
                return false;
        }
        return true;
    };
    const std::size_t last = t.size() - needle.size();
    if (down) {
        for (std::size_t a = selEnd; a <= last; ++a)
            if (matchesAt(a))
                return a;
    } else if (selStart >= needle.size()) {
        for (std::size_t a = std::min(last, selStart - needle.size()) + 1; a-- > 0;)
            if (matchesAt(a))
                return a;
    }
    return std::nullopt;
}

// A printable view of bytes for reports: ASCII as it is, the rest escaped.
inline std::string escaped(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += ch;
        else
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

} // namespace vorn::soak
