/*
 * Reads and changes single keys in INI text while leaving the other lines as they are. The file
 * functions load the whole file and pass its text to profileGet or profileSet. Both of these set a
 * byte order mark aside, split the text into lines and let locate find the section and key by line
 * index. Reading falls back to the caller's default when the file or key cannot be had, whereas a
 * failed write is raised as an error.
 */
#include "platform/profile.h"

#include "platform/errors.h"
#include "platform/files.h"

#include <vector>

namespace vorn {

namespace {

// Both parts are views into the text that was split, which must outlive the lines. Text and end of
// all lines, put together in order, give that text back byte for byte; profileSet relies on this.
struct Line {
    std::string_view text; // without its line end
    std::string_view end;  // "\r\n", "\n", "\r" or "" for a last line without one
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n')
            ++j;
        std::size_t k = j;
        if (k < text.size()) {
            // "\r\n" is taken as one line end; otherwise every such file would show a blank line
            // after each real one.
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                k += 2;
            else
                k += 1;
        }
        lines.push_back({text.substr(i, j - i), text.substr(j, k - j)});
        i = k;
    }
    return lines;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Section and key names compare without regard to case, for ASCII letters only.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a "[name]" line; false for any other line.
bool sectionName(std::string_view line, std::string_view& name)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    line.remove_prefix(1);
    const auto close = line.find(']');
    // A missing ']' is tolerated: the rest of the line is then the name. Text behind the ']' is
    // ignored.
    name = trim(close == std::string_view::npos ? line : line.substr(0, close));
    return true;
}

// Key and value of a "key=value" line; false for comments and lines without '='.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return false;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    // One pair of matching quotes is taken off, which lets a value keep blanks at its ends. The
    // size test keeps a lone quote from counting as both opening and closing.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

// Where a section and a key stand in the file.
struct Place {
    std::ptrdiff_t section = -1; // index of the "[section]" line
    std::ptrdiff_t lastInSection = -1; // last non-blank line of the section
    std::ptrdiff_t key = -1;
};

// Finds the first key of that name in the first section of that name; later duplicates are
// ignored. An index of -1 means not found. A key is only looked for inside the section, so a key
// index implies a section index.
Place locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place p;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (sectionName(lines[i].text, name)) {
            if (inside)
                break; // only the first section of that name counts
            if (sameText(name, section)) {
                inside = true;
                // The heading counts as the section's last line until another non-blank one
                // follows, so a key added to an empty section lands right below its heading.
                p.section = p.lastInSection = static_cast<std::ptrdiff_t>(i);
            }
            continue;
        }
        if (!inside)
            continue;
        if (!trim(lines[i].text).empty())
            p.lastInSection = static_cast<std::ptrdiff_t>(i);
        std::string_view k, v;
        if (p.key < 0 && keyValue(lines[i].text, k, v) && sameText(k, key))
            p.key = static_cast<std::ptrdiff_t>(i);
    }
    return p;
}

// Shortens the caller's view and returns what was removed, so that profileSet can put it back in
// front. Left in place, the mark would hide a "[section]" on the first line.
std::string_view stripBom(std::string_view& text)
{
    if (text.substr(0, kBom.size()) == kBom) {
        text.remove_prefix(kBom.size());
        return kBom;
    }
    return {};
}

} // namespace

std::string profileGet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view def, bool* found)
{
    stripBom(text);
    const auto lines = splitLines(text);
    const Place p = locate(lines, section, key);
    if (found)
        *found = p.key >= 0;
    if (p.key < 0)
        return std::string(def);
    std::string_view k, v;
    // The place holds only a line number, so the line is taken apart again; locate has already
    // seen that it parses.
    keyValue(lines[static_cast<std::size_t>(p.key)].text, k, v);
    return std::string(v);
}

std::string profileSet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value)
{
    const std::string_view bom = stripBom(text);
    const auto lines = splitLines(text);
    // New lines use the first line end found in the text, so a "\n" file gets no "\r\n"; the
    // default serves text without any.
    std::string_view eol = "\r\n";
    for (const auto& l : lines) {
        if (!l.end.empty()) {
            eol = l.end;
            break;
        }
    }
    const Place p = locate(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    std::string out(bom);
    out.reserve(text.size() + keyLine.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (at == p.key) {
            // Keep the key as the file spells it.
            std::string_view k, v;
            keyValue(lines[i].text, k, v);
            // The line is rebuilt from key, '=' and value: its own line end stays, but
            // indentation, blanks around the '=' and old quotes go.
            out.append(k).append("=").append(value).append(lines[i].end);
            continue;
        }
        out.append(lines[i].text);
        // The new key goes behind the section's last non-blank line, so blank lines before the
        // next section stay below it. Adding y=2 to "[A]", "x=1", blank, "[B]" gives "[A]", "x=1",
        // "y=2", blank, "[B]".
        if (p.key < 0 && at == p.lastInSection) {
            out.append(lines[i].end.empty() ? eol : lines[i].end);
            out.append(keyLine);
            // When the section ended the file without a line end, the new last line has none
            // either.
            out.append(lines[i].end.empty() ? std::string_view() : eol);
            continue;
        }
        out.append(lines[i].end);
    }
    if (p.section < 0) {
        // An unfinished last line must be ended first, or the heading would be glued to it.
        if (!lines.empty() && lines.back().end.empty())
            out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(keyLine).append(eol);
    }
    return out;
}

// Reads an optional sign, then decimal or "0x" digits up to the first other character: "12px"
// gives 12, "-0x10" gives -16, and text without digits gives 0.
int profileParseInt(std::string_view value)
{
    value = trim(value);
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long n = 0;
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        for (i += 2; i < value.size(); ++i) {
            const char c = value[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else break;
            // Keeping 32 bits at each step means that a long row of digits cannot overflow the
            // long long; in decimal, "4294967297" comes out as 1.
            n = (n * 16 + d) & 0xFFFFFFFFLL;
        }
    } else {
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            n = (n * 10 + (value[i] - '0')) & 0xFFFFFFFFLL;
    }
    // Values wrap as 32-bit numbers do ("0xFFFFFFFF" is -1). The sign is applied
    // to the unsigned value: negating the int would overflow for "-2147483648".
    unsigned int u = static_cast<unsigned int>(n);
    if (negative)
        u = 0u - u;
    return static_cast<int>(u);
}

std::string readProfileString(const std::string& file, std::string_view section, std::string_view key,
                              std::string_view def)
{
    if (!fileExists(file))
        return std::string(def);
    std::string text;
    try {
        text = readFile(file, kMaxProfileBytes);
    } catch (const Error&) {
        // An unreadable file reads as a missing one, as the profile functions do.
        return std::string(def);
    }
    return profileGet(text, section, key, def);
}

int readProfileInt(const std::string& file, std::string_view section, std::string_view key, int def)
{
    if (!fileExists(file))
        return def;
    std::string text;
    try {
        text = readFile(file, kMaxProfileBytes);
    } catch (const Error&) {
        return def;
    }
    bool found = false;
    const std::string v = profileGet(text, section, key, {}, &found);
    // The found flag tells a missing key from an empty one: "key=" gives 0, not the default.
    return found ? profileParseInt(v) : def;
}

void writeProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    try {
        // A file that exists but cannot be read ends in the error below. Treating it as empty, as
        // the readers in effect do, would replace all its settings with this one key.
        std::string text = fileExists(file) ? readFile(file, kMaxProfileBytes) : std::string();
        writeFile(file, profileSet(text, section, key, value));
    } catch (const Error&) {
        raise(kUnableToWrite, file);
    }
}

} // namespace vorn
