/*
 * Builds the RTF document around a converter's tokens, and drives the scan that yields only their
 * style bytes. WriteRtf sends the prepared header, font and colour strings through a block buffer,
 * has WriteTokens add a fragment for each token, then closes the document and flushes. The token
 * loop of a derived class uses the clean limit to copy text unescaped up to the next backslash,
 * brace or, on request, "//". A text must be loaded before WriteRtf, which uses up the scan,
 * whereas WriteStyles takes its own source and starting point.
 */
#include "syntax/rtfsyntax.h"

#include <charconv>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdint>

namespace vorn {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

std::string_view charsetWord(int charset)
{
    switch (charset) {
    case 0: return "fcharset0";
    case 1: return "fcharset1";
    case 2: return "fcharset2";
    case 128: return "fcharset128";
    case 255: return "fcharset255";
    default: return "";
    }
}

std::string_view familyWord(std::uint8_t pitchAndFamily)
{
    // Only the high four bits choose the word: 0x31 is masked to 0x30 and gives fmodern.
    switch (pitchAndFamily & 0xF0) {
    case 0x00: return "fdontcare";
    case 0x10: return "froman";
    case 0x20: return "fswiss";
    case 0x30: return "fmodern";
    case 0x40: return "fscript";
    case 0x50: return "fdecorative";
    default: return "froman";
    }
}

} // namespace

// Entries must be exactly 0 or 1, because they are summed as extra bytes and added to a pointer as
// well as tested. The rows stop at 0x7F; the remaining entries are zero, so bytes from 0x80 up
// pass through unescaped.
const std::uint8_t TRTFSyntax::kNeedsEscape[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // 0x50: backslash
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x60
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0,  // 0x70: braces
};

// The block limit keeps a 32-byte read within the text and its NUL: with end 100 it is 69, and a
// read from 69 touches 69 to 100. Below 31 bytes of text it is negative, so every token takes the
// escaping path.
TRTFSyntax::TCleanLimit::TCleanLimit(const char* text, std::ptrdiff_t from, std::ptrdiff_t end, bool slashes)
    : text_(text), end_(end), blockLimit_(end + 1 - kCleanBlock), slashes_(end)
{
    FindSpecial(from);
    if (slashes)
        FindSlashes(from);
    SetLimit();
}

// Tokens must come in text order, so that special_ is never behind from. For "a{b" this copies the
// run "a", writes "\{", then copies "b". The room at out must hold twice the token's length.
char* TRTFSyntax::TCleanLimit::PutEscaped(char* out, std::ptrdiff_t from, std::ptrdiff_t to)
{
    // Many such tokens are a brace alone: no runs to copy around it.
    auto putRun = [&](std::ptrdiff_t end) {
        if (end > from) {
            std::memcpy(out, text_ + from, static_cast<std::size_t>(end - from));
            out += end - from;
        }
    };
    while (special_ < to) {
        putRun(special_);
        *out++ = '\\';
        *out++ = text_[special_];
        from = special_ + 1;
        // This search may run past to; its result is kept, so later tokens need not scan that
        // stretch again.
        FindSpecial(from);
    }
    putRun(to);
    // A "//" that begins before to is no later token's.
    if (slashes_ < to)
        FindSlashes(to);
    SetLimit();
    return out;
}

void TRTFSyntax::TCleanLimit::SetLimit()
{
    // With nothing left to find, special_ is end_ and the slash term end_ + 1, both above
    // blockLimit_, which then decides.
    limit_ = std::min({special_, slashes_ + 1, blockLimit_});
}

namespace {

// The first position from from on, before end, that hit accepts, or end;
// sixteen bytes a step where mask gives the hits of sixteen as bits.
// strpbrk's set-up cost shows where hits are close together (SQL strings
// full of backslashes).
template <class Mask, class Hit>
std::ptrdiff_t firstHit(const char* text, std::ptrdiff_t from, std::ptrdiff_t end, [[maybe_unused]] Mask mask,
                        Hit hit)
{
    const char* p = text + from;
    const char* const stop = text + end;
#ifdef __SSE2__
    // Whole blocks stay before end, and the byte loop takes the last 15 or fewer. Bit i stands for
    // p[i], so the lowest set bit is the earliest hit: bits 101000 give offset 3. The test for
    // zero must come first, since __builtin_ctz is undefined there.
    for (; stop - p >= 16; p += 16)
        if (const int bits = mask(p))
            return p - text + __builtin_ctz(static_cast<unsigned>(bits));
#endif
    for (; p < stop; ++p)
        if (hit(p))
            return p - text;
    return end;
}

} // namespace

void TRTFSyntax::TCleanLimit::FindSpecial(std::ptrdiff_t from)
{
    special_ = firstHit(
        text_, from, end_,
        [](const char* p) {
#ifdef __SSE2__
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                                                  _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')),
                                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('}')))));
#else
            (void)p;
            return 0;
#endif
        },
        [](const char* p) { return kNeedsEscape[static_cast<std::uint8_t>(*p)] != 0; });
}

void TRTFSyntax::TCleanLimit::FindSlashes(std::ptrdiff_t from)
{
    // The second byte of a pair may be the NUL at end, which is readable.
    slashes_ = firstHit(
        text_, from, end_,
        [](const char* p) {
#ifdef __SSE2__
            const __m128i slash = _mm_set1_epi8('/');
            const __m128i first = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), slash);
            // With exactly sixteen bytes left, this load ends on the NUL, which cannot match a
            // slash.
            const __m128i second = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), slash);
            return _mm_movemask_epi8(_mm_and_si128(first, second));
#else
            (void)p;
            return 0;
#endif
        },
        [](const char* p) { return p[0] == '/' && p[1] == '/'; });
}

TRtfWriter::TRtfWriter(TStream& stream)
    : stream_(stream), buffer_(new char8_t[kBlockSize]), capacity_(kBlockSize)
{
    cur_ = Begin();
    end_ = cur_ + capacity_;
}

// Empties the buffer into the stream, and makes no call when there is nothing to write. The writer
// has no destructor that does this, so its user must call Flush last.
void TRtfWriter::Flush()
{
    std::size_t n = static_cast<std::size_t>(cur_ - Begin());
    cur_ = Begin();
    if (n > 0)
        stream_.Write(Begin(), n);
}

void TRtfWriter::Grow(std::size_t n)
{
    // Pending bytes must leave before the buffer can be replaced, so a cursor has to be committed
    // before more room is reserved. Afterwards the whole capacity is free, and only a request
    // above it needs a new buffer.
    Flush();
    if (capacity_ < n) {
        // One huge token (a 1 MB comment line): a buffer of its own size.
        buffer_.reset(new char8_t[n]);
        capacity_ = n;
        cur_ = Begin();
    }
    end_ = Begin() + capacity_;
}

TRTFSyntax::TRTFSyntax()
{
    FCodePage = 1252;
    // Courier New reports character set 0 and the modern family on a Western
    // system; those are the values the document names.
    SetFontTable({TFont{"Courier New", 0, 0x30}});
    // This ends inside the font table group: the entries must follow it, and then FFontTableEnd,
    // whose brace closes the group.
    FHeader = "{\\rtf1\\ansi\\ansicpg" + std::to_string(FCodePage) + "\\deff0\\deftab720{\\fonttbl";
    FFontTableEnd = "}\r\n";
    FPreamble = "\\deflang1033\\pard\\plain\\f0\\fs20";
}

TRTFSyntax::~TRTFSyntax() = default;

void TRTFSyntax::PrepareToken(std::string&) {}

void TRTFSyntax::FormatToken(int color, std::string_view token, std::string& fragment)
{
    fragment.clear();
    fragment.reserve(token.size() + 16);
    // Enough for any 32-bit index: three bytes of "\cf", at most eleven for "-2147483648", and the
    // blank make 15.
    char buf[16];
    char* p = PutColorWord(buf, color);
    fragment.append(buf, p);
    fragment.append(token);
}

void TRTFSyntax::Advance() {}

bool TRTFSyntax::AtEnd() { return true; }

std::string_view TRTFSyntax::TokenText() { return {}; }

int TRTFSyntax::TokenColor() { return 0; }

std::string TRTFSyntax::ColorToRtf(TColor color)
{
    return "\\red" + std::to_string(color.red) + "\\green" + std::to_string(color.green) + "\\blue" +
           std::to_string(color.blue) + ";";
}

void TRTFSyntax::LoadLine(const char*, int) {}

void TRTFSyntax::LoadText(const char* source) { LoadLine(source, 1); }

void TRTFSyntax::SetFontTable(const std::vector<TFont>& fonts)
{
    FFontTable.clear();
    // The position in fonts becomes the font number, and the preamble selects \f0, so the first
    // font is the one the text uses.
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        FFontTable += "{\\f";
        FFontTable += std::to_string(i);
        FFontTable += '\\';
        FFontTable += familyWord(fonts[i].pitchAndFamily);
        FFontTable += '\\';
        FFontTable += charsetWord(fonts[i].charset);
        FFontTable += ' ';
        FFontTable += fonts[i].name;
        FFontTable += ";}";
    }
}

// Black is put in front, so the caller's first colour has index 1. FColors and FColorTable are
// rebuilt together to keep the same numbering.
void TRTFSyntax::SetColorTable(const std::vector<TColor>& colors)
{
    FColorTable = "{\\colortbl\\red0\\green0\\blue0;";
    FColors.assign(1, TColor{});
    FColors.insert(FColors.end(), colors.begin(), colors.end());
    for (const TColor& c : colors)
        FColorTable += ColorToRtf(c);
    FColorTable += "}\r\n";
}

void TRTFSyntax::EscapeRtfSpecials(std::string& token)
{
    std::size_t extra = 0;
    for (unsigned char c : token)
        extra += kNeedsEscape[c];
    if (extra == 0)
        return;
    std::size_t n = token.size();
    token.resize(n + extra);
    // Fill from the back so the text moves in place.
    std::size_t w = n + extra;
    // The write position never falls below the read position, so no unread byte is overwritten.
    // "a{b" grows from 3 to 4: b goes to 3, the brace to 2, its backslash to 1, and a stays at 0.
    for (std::size_t r = n; r-- > 0;) {
        char c = token[r];
        token[--w] = c;
        if (kNeedsEscape[static_cast<unsigned char>(c)])
            token[--w] = '\\';
    }
}

char* TRTFSyntax::PutColorNumber(char* p, int color)
{
    // p is just past "\\cf".
    p = std::to_chars(p, p + 12, color).ptr;
    *p++ = ' ';
    return p;
}

void TRTFSyntax::WriteTokens(TRtfWriter& out)
{
    std::string token;
    std::string fragment;
    while (!AtEnd()) {
        token.assign(TokenText());
        int color = TokenColor();
        PrepareToken(token);
        FormatToken(color, token, fragment);
        // Only a CRLF token gets \par, ahead of its own fragment; the raw CR and LF still follow
        // within it. A lone LF gets none.
        if (token == "\r\n")
            out.Put("\\par");
        out.Put(fragment);
        Advance();
    }
}

void TRTFSyntax::WriteRtf(TStream& stream)
{
    TRtfWriter out(stream);
    out.Put(FHeader);
    out.Put(FFontTable);
    out.Put(FFontTableEnd);
    out.Put(FColorTable);
    out.Put(FPreamble);
    // The blank ends the control word and is not text.
    out.Put("\\f0 ");
    WriteTokens(out);
    out.Put("\\par }");
    out.Flush();
}

namespace {

// A scan that nothing stops.
class NoObserver final : public TScanObserver {
public:
    // The return value is the next position to report at, so this one lies beyond any text; a
    // negative value would stop the scan.
    std::ptrdiff_t At(const TScanPoint&) override { return PTRDIFF_MAX; }
};

} // namespace

void TRTFSyntax::WriteStyles(const char* source, TStyleSink& sink)
{
    TStyleWriter out(sink, 0);
    NoObserver none;
    ScanStyles(source, StartPoint(), out, none, PTRDIFF_MAX);
    // The base ScanStyles does not flush, so the writer is emptied here whichever override ran.
    out.Flush();
}

TScanPoint TRTFSyntax::StartPoint() { return {}; }

std::ptrdiff_t TRTFSyntax::ScanStyles(const char*, const TScanPoint& from, TStyleWriter&, TScanObserver&,
                                      std::ptrdiff_t)
{
    return from.position;  // no tokens at all
}

std::string TRTFSyntax::RtfText()
{
    TMemoryStream stream;
    WriteRtf(stream);
    return stream.Take();
}

} // namespace vorn
