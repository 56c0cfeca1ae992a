/*
 * Reads an RTF document back into one style byte for each byte of its text, along with its colour
 * table and, if wanted, the text. Reader::Run walks the input once: braces save and restore the
 * current format, backslashes go to ColorWord or ControlWord, and the rest to RawBytes. Literal
 * and RawBytes append output in the current format, except inside a skipped group or the colour
 * table. Malformed input raises an Error, so a caller never gets a partial result.
 */
#include "syntax/rtfstyles.h"

#include "platform/errors.h"

#include <algorithm>
#include <array>

namespace vorn {

namespace {

constexpr std::size_t kMaxDepth = 4096;
constexpr std::size_t kMaxWord = 32;
// Bounds the number before it can overflow: the eleventh digit raises, so the value stays far
// within a long long.
constexpr std::size_t kMaxDigits = 10;

[[noreturn]] void fail(const char* what) { throw Error(std::string("Invalid RTF document: ") + what); }

// Setting bit 0x20 folds upper case onto lower, so "C" (0x43) is tested as "c" (0x63). Bytes from
// 0x80 up remain above "z" and are no letters.
bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int hexValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes that end a run of raw text.
constexpr auto kSpecial = [] {
    std::array<bool, 256> t{};
    t['\\'] = t['{'] = t['}'] = true;
    return t;
}();

// Groups whose content is not text of the document.
bool isSkippedDestination(std::string_view w)
{
    // Words are compared whole and with their case, which is why "header" does not cover "headerl"
    // and each form is listed.
    static constexpr std::string_view kWords[] = {
        "fonttbl", "filetbl", "stylesheet", "listtable", "listoverridetable", "revtbl", "rsidtbl",
        "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "generator", "xmlnstbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "fldinst"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

// The formatting a group saves on opening and gets back on closing.
struct Format {
    std::uint8_t color = 0;
    bool bold = false;
    bool italic = false;
    // Packs colour and flags into one byte. Both places that read a colour number cap it at
    // kMaxStyleColor first.
    std::uint8_t Style() const
    {
        return static_cast<std::uint8_t>(color | (bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0));
    }
};

// Good for one Run, which moves the result out. It keeps only a view of the input, so the bytes
// must outlive it.
class Reader {
public:
    Reader(std::string_view rtf, bool wantText) : rtf_(rtf), wantText_(wantText)
    {
        out_.styles.reserve(rtf.size() / 2);
        if (wantText)
            out_.text.reserve(rtf.size() / 2);
    }

    RtfStyles Run()
    {
        // The test also guarantees that the first byte opens a group, so text is only ever met
        // with a group on the stack.
        if (rtf_.substr(0, 5) != "{\\rtf")
            fail("it does not begin with {\\rtf");
        const std::size_t n = rtf_.size();
        while (pos_ < n) {
            unsigned char c = static_cast<unsigned char>(rtf_[pos_]);
            if (c == '{') {
                OpenGroup();
                ++pos_;
            } else if (c == '}') {
                ++pos_;
                // The document ends with its own group; whatever follows that brace is not read.
                if (CloseGroup())
                    return std::move(out_);
            } else if (c == '\\') {
                if (!ColorWord())
                    ControlWord();
            } else {
                RawBytes();
            }
        }
        fail("it ends inside a group");
    }

private:
    void OpenGroup()
    {
        if (stack_.size() >= kMaxDepth)
            fail("groups are nested too deeply");
        stack_.push_back(fmt_);
        // Tells the next control word or "\*" that it comes directly after the brace and may name
        // a destination.
        groupStart_ = true;
    }

    // True when the document's own group closed.
    bool CloseGroup()
    {
        if (stack_.empty())
            fail("a brace closes no group");
        fmt_ = stack_.back();
        stack_.pop_back();
        groupStart_ = false;
        // In "{\rtf1{\fonttbl{\f0 X;}}" the skip starts at depth 2. Closing the inner group leaves
        // 2 on the stack and the skip goes on; closing the font table leaves 1 and ends it.
        if (skipDepth_ > stack_.size())
            skipDepth_ = 0;
        if (colorDepth_ > stack_.size())
            colorDepth_ = 0;
        return stack_.empty();
    }

    bool Skipping() const { return skipDepth_ != 0 || colorDepth_ != 0; }

    // Adds one escaped byte as text. It also starts the body, so line breaks after it count as
    // text.
    void Literal(unsigned char c)
    {
        if (Skipping())
            return;
        body_ = true;
        out_.styles.push_back(static_cast<char>(fmt_.Style()));
        if (wantText_)
            out_.text.push_back(static_cast<char>(c));
    }

    void RawBytes()
    {
        groupStart_ = false;
        const std::size_t n = rtf_.size();
        std::size_t end = pos_;
        while (end < n && !kSpecial[static_cast<unsigned char>(rtf_[end])])
            ++end;
        std::string_view run = rtf_.substr(pos_, end - pos_);
        pos_ = end;
        if (colorDepth_ != 0) {
            // Each semicolon completes an entry. One at the very start of the table stores a
            // default colour as entry 0, which keeps later entries at the numbers that "\cf" uses.
            for (char c : run)
                if (c == ';')
                    EndColor();
            return;
        }
        if (skipDepth_ != 0)
            return;
        if (!body_) {
            // Line breaks between header groups are layout, not text.
            std::size_t i = 0;
            while (i < run.size() && (run[i] == '\r' || run[i] == '\n'))
                ++i;
            run.remove_prefix(i);
            if (run.empty())
                return;
            body_ = true;
        }
        // Once the body has begun, raw line breaks are text bytes like others and get a style
        // each.
        out_.styles.append(run.size(), static_cast<char>(fmt_.Style()));
        if (wantText_)
            out_.text.append(run);
    }

    // The converters' "\cfN " with N of one or two digits, the most common
    // control word by far; false leaves everything else to ControlWord.
    bool ColorWord()
    {
        // Six bytes must remain for s[5] to be readable. Shorter rests go to ControlWord, as does
        // a third digit; pos_ has not moved by then.
        if (rtf_.size() - pos_ < 6)
            return false;
        const char* s = rtf_.data() + pos_;
        if (s[1] != 'c' || s[2] != 'f' || !isDigit(static_cast<unsigned char>(s[3])))
            return false;
        int param = s[3] - '0';
        std::size_t len = 4;
        if (isDigit(static_cast<unsigned char>(s[4]))) {
            if (isDigit(static_cast<unsigned char>(s[5])))
                return false;
            param = param * 10 + (s[4] - '0');
            len = 5;
        }
        // One space after the word belongs to it; a second would be text. "\cf12 x" moves pos_ by
        // 6 and leaves it on the "x".
        if (pos_ + len < rtf_.size() && s[len] == ' ')
            ++len;
        pos_ += len;
        groupStart_ = false;
        // In a skipped group or the colour table the word is consumed but changes no format.
        if (!Skipping()) {
            fmt_.color = static_cast<std::uint8_t>(std::min(param, kMaxStyleColor));
            body_ = true;
        }
        return true;
    }

    void EndColor()
    {
        out_.colors.push_back(color_);
        color_ = TColor{};
    }

    void ControlWord()
    {
        const std::size_t n = rtf_.size();
        ++pos_;  // the backslash
        if (pos_ >= n)
            fail("it ends inside a control word");
        unsigned char d = static_cast<unsigned char>(rtf_[pos_]);
        if (!isLetter(d)) {
            ++pos_;
            // Read before it is cleared, because "\*" marks a destination only directly after the
            // opening brace.
            bool atGroupStart = groupStart_;
            groupStart_ = false;
            switch (d) {
            case '\\':
            case '{':
            case '}':
                Literal(d);
                break;
            case '\'': {
                // pos_ is at the first hex digit here, and both digits must lie within the input.
                if (pos_ + 2 > n)
                    fail("it ends inside a \\' escape");
                int hi = hexValue(static_cast<unsigned char>(rtf_[pos_]));
                int lo = hexValue(static_cast<unsigned char>(rtf_[pos_ + 1]));
                if (hi < 0 || lo < 0)
                    fail("a \\' escape is not followed by two hex digits");
                pos_ += 2;
                // For "\'e9" the digits are 14 and 9, which gives the byte 233.
                Literal(static_cast<unsigned char>(hi * 16 + lo));
                break;
            }
            case '*':
                // An optional destination: skip the group unless it is known.
                if (atGroupStart && skipDepth_ == 0 && colorDepth_ == 0)
                    skipDepth_ = stack_.size();
                break;
            default:
                // Other control symbols (\~, \-, \_, a backslash before a
                // line break) stand for no source byte here.
                break;
            }
            return;
        }
        std::size_t start = pos_;
        while (pos_ < n && isLetter(static_cast<unsigned char>(rtf_[pos_])))
            ++pos_;
        if (pos_ - start > kMaxWord)
            fail("a control word is too long");
        std::string_view word = rtf_.substr(start, pos_ - start);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (pos_ < n && rtf_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        std::size_t digits = pos_;
        while (pos_ < n && isDigit(static_cast<unsigned char>(rtf_[pos_]))) {
            param = param * 10 + (rtf_[pos_] - '0');
            ++pos_;
            if (pos_ - digits > kMaxDigits)
                fail("a control word's number is too long");
        }
        if (pos_ > digits)
            hasParam = true;
        else if (negative)
            fail("a control word has a sign without a number");
        if (negative)
            param = -param;
        if (pos_ < n && rtf_[pos_] == ' ')
            ++pos_;

        bool atGroupStart = groupStart_;
        groupStart_ = false;
        // Tested only after the word, number and delimiter are read, so that pos_ gets past them
        // in skipped groups too.
        if (skipDepth_ != 0)
            return;
        if (colorDepth_ != 0) {
            // Limits a component to a byte: 300 becomes 255, and a negative or absent number 0.
            std::uint8_t v = static_cast<std::uint8_t>(std::clamp<long long>(param, 0, 255));
            if (word == "red")
                color_.red = v;
            else if (word == "green")
                color_.green = v;
            else if (word == "blue")
                color_.blue = v;
            return;
        }
        // The depth test leaves out the document's own first word, "\rtf1", which also stands at a
        // group's start.
        if (atGroupStart && stack_.size() > 1) {
            if (word == "colortbl") {
                colorDepth_ = stack_.size();
                // A later colour table replaces an earlier one rather than adding to it.
                out_.colors.clear();
                color_ = TColor{};
                return;
            }
            if (isSkippedDestination(word)) {
                skipDepth_ = stack_.size();
                return;
            }
        }
        if (word == "cf") {
            fmt_.color = static_cast<std::uint8_t>(std::clamp<long long>(hasParam ? param : 0, 0, kMaxStyleColor));
            body_ = true;
        } else if (word == "b") {
            // "\b" and "\b1" turn bold on, "\b0" turns it off; italic works the same way.
            fmt_.bold = !hasParam || param != 0;
        } else if (word == "i") {
            fmt_.italic = !hasParam || param != 0;
        } else if (word == "plain") {
            fmt_ = Format{};
            body_ = true;
        } else if (word == "pard" || word == "par") {
            // Neither word adds a byte: the line breaks of the text come from the raw bytes. They
            // only mark that the header is over.
            body_ = true;
        }
    }

    std::string_view rtf_;
    bool wantText_;
    std::size_t pos_ = 0;
    RtfStyles out_;
    std::vector<Format> stack_;
    Format fmt_;
    TColor color_;
    // False while only header groups have been seen; until it is set, RawBytes drops line breaks
    // at the start of a run.
    bool body_ = false;
    bool groupStart_ = false;
    std::size_t skipDepth_ = 0;   // depth of the group being skipped, 0 for none
    std::size_t colorDepth_ = 0;  // depth of the colour table group, 0 outside it
};

} // namespace

// Without wantText the text member stays empty, while styles and colours are filled as usual.
RtfStyles readRtfStyles(std::string_view rtf, bool wantText) { return Reader(rtf, wantText).Run(); }

} // namespace vorn
