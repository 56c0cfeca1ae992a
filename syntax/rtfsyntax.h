#pragma once
// TRTFSyntax: the base of every converter. It owns the RTF document around
// the tokens (header, font table, colour table, preamble) and the loop that
// writes one "\cf" fragment per token; converters supply the scanner.
#include "syntax/rtfstream.h"
#include "syntax/stylesink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TColor {
    std::uint8_t red = 0, green = 0, blue = 0;
};

struct TFont {
    std::string name;
    int charset = 0;                  // the platform's character set number
    std::uint8_t pitchAndFamily = 0;  // only the high four bits matter
};

// Collects the document in blocks and hands full blocks to the stream, so a
// token costs a few stores rather than a virtual call and a reallocation.
// Bytes reach the stream in document order; nothing is ever rewritten.
class TRtfWriter {
public:
    explicit TRtfWriter(TStream& stream);
    TRtfWriter(const TRtfWriter&) = delete;
    TRtfWriter& operator=(const TRtfWriter&) = delete;

    // Room for at least n bytes at the returned cursor; hand the advanced
    // cursor back with Commit.
    char* Reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - cur_) < n)
            Grow(n);
        return cur_;
    }
    void Commit(char* cursor) { cur_ = cursor; }
    // The end of the room that the last Reserve gave: a cursor may move up
    // to it before it is handed back.
    char* RoomEnd() const { return end_; }
    void Put(std::string_view bytes)
    {
        char* p = Reserve(bytes.size());
        if (!bytes.empty())
            std::memcpy(p, bytes.data(), bytes.size());
        cur_ = p + bytes.size();
    }
    void Flush();

private:
    void Grow(std::size_t n);

    char* Begin() { return reinterpret_cast<char*>(buffer_.get()); }

    TStream& stream_;
    std::unique_ptr<char8_t[]> buffer_;  // char8_t objects: see PutColorWord
    std::size_t capacity_ = 0;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

class TRTFSyntax {
public:
    TRTFSyntax();
    virtual ~TRTFSyntax();
    TRTFSyntax(const TRTFSyntax&) = delete;
    TRTFSyntax& operator=(const TRTFSyntax&) = delete;

    // The scanner's view, one token at a time (base: no tokens at all).
    // PrepareToken rewrites the token text in place (converters escape the
    // RTF specials here); FormatToken replaces fragment with the token's
    // RTF fragment, "\cf" index blank text in the base form.
    virtual void PrepareToken(std::string& token);
    virtual void FormatToken(int color, std::string_view token, std::string& fragment);
    virtual void Advance();
    virtual bool AtEnd();
    // The current token's bytes, a view into the caller's source text.
    virtual std::string_view TokenText();
    virtual int TokenColor();
    // "\redR\greenG\blueB;"
    static std::string ColorToRtf(TColor color);
    // Starts the scan at the first byte of source; the converters scan the
    // first token here.
    virtual void LoadLine(const char* source, int lineNumber);

    // The text is scanned in place up to its first NUL byte: the caller keeps
    // it alive and unchanged until the last call on the converter.
    void LoadText(const char* source);
    void LoadText(const std::string& source) { LoadText(source.c_str()); }
    void LoadText(std::string&&) = delete;
    void LoadText(std::string_view) = delete;  // may lack the terminating NUL

    void WriteRtf(TStream& stream);
    std::string RtfText();

    // The style path: the style byte of every token (what the style reader
    // gives for the token's fragment) from the start of source up to its
    // first NUL. Scans source like LoadText.
    void WriteStyles(const char* source, TStyleSink& sink);
    // The point before the first token.
    virtual TScanPoint StartPoint();
    // Resumes a scan of source at from, a point that a scan of the same bytes
    // up to from reached, writing styles from from.position on. At the first
    // boundary at or after check, and then where it asks, the observer is
    // told the point. Returns where the scan stopped: where the observer
    // stopped it, or the first NUL.
    virtual std::ptrdiff_t ScanStyles(const char* source, const TScanPoint& from, TStyleWriter& out,
                                      TScanObserver& observer, std::ptrdiff_t check);
    // The colour table as the document states it, black at index 0 first.
    const std::vector<TColor>& Colors() const { return FColors; }
    // The style byte the reader gives for a colour index (clamped) with
    // bold and italic.
    static constexpr std::uint8_t StyleByte(int color, bool bold = false, bool italic = false)
    {
        constexpr int kMaxColor = 31;  // kMaxStyleColor of the style reader
        auto style = static_cast<std::uint8_t>(std::clamp(color, 0, kMaxColor));
        return static_cast<std::uint8_t>(style | (bold ? 0x40 : 0) | (italic ? 0x80 : 0));
    }

    void SetFontTable(const std::vector<TFont>& fonts);
    void SetColorTable(const std::vector<TColor>& colors);

    const std::string& Header() const { return FHeader; }
    const std::string& FontTable() const { return FFontTable; }
    const std::string& ColorTable() const { return FColorTable; }

    // Doubles every backslash, then puts a backslash before each brace: the
    // PrepareToken of every converter.
    static void EscapeRtfSpecials(std::string& token);

protected:
    // Writes the fragments of all remaining tokens. The base runs the
    // virtual operations one by one; TScanFrame overrides it with a
    // devirtualised loop that writes, from the raw token text, what
    // PrepareToken followed by FormatToken would give: at most
    // 2 * raw.size() + kFragmentSlack bytes a token. Tests compare both
    // paths on every input.
    virtual void WriteTokens(TRtfWriter& out);
    static constexpr std::size_t kFragmentSlack = 48;

    // Where a token may be copied without a look at its bytes: a text
    // position, the text's NUL at end. Tokens that end at or before Limit()
    // hold no byte that needs an escape, and kCleanBlock bytes from their
    // start may be read (the NUL is the last byte that may); with slashes,
    // they hold no "//" either. A token past it goes through PutEscaped,
    // which moves the limit on.
    class TCleanLimit {
    public:
        static constexpr std::ptrdiff_t kCleanBlock = 32;
        TCleanLimit(const char* text, std::ptrdiff_t from, std::ptrdiff_t end, bool slashes = false);
        std::ptrdiff_t Limit() const { return limit_; }
        // Writes the text from from to to at out with its specials escaped,
        // copying the runs between them whole; the limit then holds for the
        // tokens from to on.
        char* PutEscaped(char* out, std::ptrdiff_t from, std::ptrdiff_t to);

    private:
        void FindSpecial(std::ptrdiff_t from);
        void FindSlashes(std::ptrdiff_t from);
        void SetLimit();

        const char* text_;
        std::ptrdiff_t end_;
        std::ptrdiff_t blockLimit_;
        std::ptrdiff_t special_ = 0;  // the next byte to escape, or end_
        // The next "//" if slashes were asked for, else end_: a token that
        // ends just past its first "/" does not hold it.
        std::ptrdiff_t slashes_ = 0;
        std::ptrdiff_t limit_ = 0;
    };

    // Fragment pieces for PutFragment.
    // The stores go through char8_t, which unlike char may not alias the
    // scanner's fields, so those stay in registers across a fragment.
    static char* PutColorWord(char* out, int color)  // "\\cf" index blank
    {
        auto* p = reinterpret_cast<char8_t*>(out);
        p[0] = u8'\\';
        p[1] = u8'c';
        p[2] = u8'f';
        if (color >= 0 && color < 10) {
            p[3] = static_cast<char8_t>(u8'0' + color);
            p[4] = u8' ';
            return out + 5;
        }
        if (color >= 10 && color < 100) {
            p[3] = static_cast<char8_t>(u8'0' + color / 10);
            p[4] = static_cast<char8_t>(u8'0' + color % 10);
            p[5] = u8' ';
            return out + 6;
        }
        return PutColorNumber(out + 3, color);
    }
    static char* PutEscaped(char* out, std::string_view raw)
    {
        // Most tokens are short and hold no special byte: copy while
        // checking, and redo the copy only when a special byte shows up.
        auto* p = reinterpret_cast<char8_t*>(out);
        std::uint8_t any = 0;
        const std::size_t n = raw.size();
        const auto* src = reinterpret_cast<const unsigned char*>(raw.data());
        if (n <= 32) {
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = static_cast<char8_t>(src[i]);
                any |= kNeedsEscape[src[i]];
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                any |= kNeedsEscape[src[i]];
            if (!any)
                std::memcpy(p, src, n);
        }
        if (!any)
            return out + n;
        for (std::size_t i = 0; i < n; ++i) {
            *p = u8'\\';
            p += kNeedsEscape[src[i]];
            *p++ = static_cast<char8_t>(src[i]);
        }
        return reinterpret_cast<char*>(p);
    }
    // PutEscaped for a token before the clean limit: a copy in whole
    // blocks, for which the fragment's slack leaves room.
    static char* PutClean(char* out, std::string_view raw)
    {
        constexpr std::size_t kBlock = TCleanLimit::kCleanBlock;
        const std::size_t n = raw.size();
        std::memcpy(out, raw.data(), kBlock);
        if (n > kBlock)
            std::memcpy(out + kBlock, raw.data() + kBlock, n - kBlock);
        return out + n;
    }
    static char* PutLiteral(char* out, std::string_view bytes)
    {
        auto* p = reinterpret_cast<char8_t*>(out);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            p[i] = static_cast<char8_t>(bytes[i]);
        return out + bytes.size();
    }
    static const std::uint8_t kNeedsEscape[256];

    // True when the token, without its leading bytes of value 32 or less,
    // begins with "//" (the converters that colour such tokens as comments).
    static bool StartsWithSlashes(std::string_view token)
    {
        // Most tokens begin with a byte above 32 other than "/": two tests.
        const std::size_t n = token.size();
        if (n < 2)
            return false;
        std::size_t i = 0;
        if (static_cast<std::uint8_t>(token[0]) != '/') {
            if (static_cast<std::uint8_t>(token[0]) > 32)
                return false;
            while (i < n && static_cast<std::uint8_t>(token[i]) <= 32)
                ++i;
            if (n - i < 2)
                return false;
        }
        return token[i] == '/' && token[i + 1] == '/';
    }

private:
    static char* PutColorNumber(char* p, int color);  // the digits and the blank

protected:

    std::string FHeader;
    std::string FFontTableEnd;
    std::string FPreamble;
    std::string FColorTable;
    std::vector<TColor> FColors;
    std::string FFontTable;
    std::int32_t FCodePage = 1252;
};

} // namespace vorn
