#pragma once
// TScanFrame: what every converter's scanner shares, so that a language file
// holds only its own rules. Conv is the final converter class; the frame
// calls it by its own name (Conv::Advance, Conv::TokenColor, ...), which
// keeps the token loop free of virtual calls.
//
// Conv provides:
//   enum Kind with kEnd (the scan is over) and kKindCount, and its one
//   description of them, static constexpr TTokenKind kTokens[] (see
//   tokenkinds.h), from which the frame takes the colour table and every
//   token's fragment and style byte;
//   enum State (if it has one) for ScanState;
//   void Advance(), which sets FTokenStart, FPosition and FTokenKind.
#include "syntax/rtfsyntax.h"
#include "syntax/scriptscan.h"
#include "syntax/tokenkinds.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// The cases of the shared byte classes (scan::cEnd .. scan::cReturn) in a
// converter's class switch. A macro because case labels cannot come from a
// function, and a nested switch on the class costs a compare chain on
// every token.
#define VORN_SHARED_CLASS_CASES(BlankRun, spaceKind)                 \
    case ::vorn::scan::cEnd: return ScanEnd();                        \
    case ::vorn::scan::cSpace: return ScanBlanks<BlankRun>(spaceKind); \
    case ::vorn::scan::cLineFeed: return ScanLineFeed(spaceKind);     \
    case ::vorn::scan::cReturn: return ScanReturn(spaceKind)

namespace vorn {

template <class Conv>
class TScanFrame : public TRTFSyntax {
public:
    void PrepareToken(std::string& token) override { EscapeRtfSpecials(token); }
    bool AtEnd() override { return FTokenKind == Conv::kEnd; }
    std::string_view TokenText() override
    {
        return {FSource + FTokenStart, static_cast<std::size_t>(FPosition - FTokenStart)};
    }
    int TokenColor() override { return Looks::kKindColors[FTokenKind]; }
    // The scan keeps no line numbers: every line break is a token.
    void LoadLine(const char* source, int) override
    {
        FSource = source;
        FPosition = 0;
        Self().Conv::Advance();
    }

    auto TokenKind() const { return static_cast<typename Conv::Kind>(FTokenKind); }
    auto ScanState() const { return static_cast<typename Conv::State>(FScanState); }

    // The colour a token's fragment carries: Conv::FragmentColor(color,
    // token) where the converter recolours some tokens by their text.
    static int FragmentColorOf(int color, std::string_view token)
    {
        if constexpr (requires { Conv::FragmentColor(color, token); })
            return Conv::FragmentColor(color, token);
        else
            return color;
    }
    // The colour index of a kind's tokens.
    static constexpr std::uint8_t KindColor(std::uint8_t kind) { return Conv::kTokens[kind].color; }

    void FormatToken(int color, std::string_view token, std::string& fragment) override
    {
        color = FragmentColorOf(color, token);
        if (color < 0 || static_cast<std::size_t>(color) >= Looks::kColorLimit)
            return TRTFSyntax::FormatToken(color, token, fragment);
        const auto& words = Looks::kWords[static_cast<std::size_t>(color)];
        fragment.assign(words.opening.View());
        fragment += token;
        fragment += words.closing.View();
    }
    // The fragment of FormatToken from the raw text.
    char* PutFragment(char* p, int color, std::string_view raw)
    {
        return PutColored(p, FragmentColorOf(color, raw), [raw](char* q) { return PutEscaped(q, raw); });
    }
    // The colour of the current token's fragment.
    int TokenFragmentColor(std::string_view text) { return FragmentColorOf(Self().Conv::TokenColor(), text); }
    // The style byte of that fragment.
    static std::uint8_t StyleOf(int color, std::string_view raw) { return StyleOfColor(FragmentColorOf(color, raw)); }
    static std::uint8_t StyleOfColor(int color)
    {
        return color >= 0 && color < 256 ? Looks::kStyles[color] : StyleByte(color);
    }

    TScanPoint StartPoint() override
    {
        // A fresh converter of the same class: its constructor's state.
        Conv fresh;
        return fresh.Point();
    }
    std::ptrdiff_t ScanStyles(const char* source, const TScanPoint& from, TStyleWriter& out,
                              TScanObserver& observer, std::ptrdiff_t check) override
    {
        Conv& self = Self();
        FSource = source;
        FPosition = from.position;
        FScanState = from.state;
        FTokenKind = from.kind;
        self.Conv::SetExtra(from.extra);
        for (;;) {
            if (FPosition >= check) {
                check = observer.At(Point());
                if (check < 0)
                    break;
            }
            self.Conv::Advance();
            if (FTokenKind == Conv::kEnd)
                break;
            const std::string_view text = self.Conv::TokenText();
            out.Run(StyleOfColor(TokenFragmentColor(text)), text.size());
        }
        out.Flush();
        return FPosition;
    }
    // The state before the next token.
    TScanPoint Point() const
    {
        return {FPosition, Self().Conv::Extra(), FScanState, FTokenKind};
    }
    // A converter's own field that the next token reads (none here).
    std::int32_t Extra() const { return 0; }
    void SetExtra(std::int32_t) {}

protected:
    using Looks = TTokenLooks<Conv>;

    TScanFrame() : FTokenKind(Conv::kEnd)
    {
        SetColorTable({Looks::kColors.begin(), Looks::kColors.end()});
        if constexpr (requires { Conv::Keywords(); })
            FKeywordTable = &Conv::Keywords();
    }

    void WriteTokens(TRtfWriter& out) override
    {
        Conv& self = Self();
        if (FTokenKind == Conv::kEnd)
            return;
        const std::ptrdiff_t end = FTokenStart + static_cast<std::ptrdiff_t>(std::strlen(FSource + FTokenStart));
        TCleanLimit clean(FSource, FTokenStart, end, KnowsColorWithoutSlashes());
        static_assert(4 + sizeof(TRtfWords) + TCleanLimit::kCleanBlock <= kFragmentSlack + 4,
                      "a line break's word, the opening words and a clean block within the slack");
        // The cursor stays here, in a register, while the room lasts.
        char* p = out.Reserve(0);
        char* room = out.RoomEnd();
        do {
            const std::string_view text = self.Conv::TokenText();
            const std::size_t need = 2 * text.size() + kFragmentSlack + 4;
            if (static_cast<std::size_t>(room - p) < need) {
                out.Commit(p);
                p = out.Reserve(need);
                room = out.RoomEnd();
            }
            if (text.size() == 2 && text[0] == '\r' && text[1] == '\n') {
                std::memcpy(p, "\\par", 4);
                p += 4;
            }
            if (FPosition <= clean.Limit()) {
                p = PutTokenFragment<KnowsColorWithoutSlashes()>(p, text,
                                                                 [text](char* q) { return PutClean(q, text); });
            } else {
                const std::ptrdiff_t from = FTokenStart, to = FPosition;
                p = PutTokenFragment<false>(p, text,
                                            [&clean, from, to](char* q) { return clean.PutEscaped(q, from, to); });
            }
            self.Conv::Advance();
        } while (FTokenKind != Conv::kEnd);
        out.Commit(p);
    }

    // The cases every Dispatch shares, one for each of the byte classes
    // scan::cEnd .. scan::cReturn: NUL ends the scan; a blank run (bytes for
    // which BlankRun holds after the first), LF, CR or CRLF is one token of
    // spaceKind. A function per class keeps each case of the converter's
    // switch a single jump from its table.
    [[gnu::always_inline]] void ScanEnd() { FTokenKind = Conv::kEnd; }
    template <bool (*BlankRun)(std::uint8_t)>
    [[gnu::always_inline]] void ScanBlanks(std::uint8_t spaceKind)
    {
        std::ptrdiff_t p = FPosition + 1;
        while (BlankRun(scan::at(FSource, p)))
            ++p;
        FTokenKind = spaceKind;
        FPosition = p;
    }
    [[gnu::always_inline]] void ScanLineFeed(std::uint8_t spaceKind)
    {
        FTokenKind = spaceKind;
        FPosition += 1;
    }
    [[gnu::always_inline]] void ScanReturn(std::uint8_t spaceKind)
    {
        std::ptrdiff_t p = FPosition + 1;
        if (scan::at(FSource, p) == '\n')
            ++p;
        FTokenKind = spaceKind;
        FPosition = p;
    }

    // The token runs up to end and is of kind.
    [[gnu::always_inline]] void EndToken(std::ptrdiff_t end, std::uint8_t kind)
    {
        FTokenKind = kind;
        FPosition = end;
    }
    // ... and the scan goes on in state.
    [[gnu::always_inline]] void EndToken(std::ptrdiff_t end, std::uint8_t kind, std::uint8_t state)
    {
        FScanState = state;
        EndToken(end, kind);
    }
    // A keyword or identifier token from p: Conv::Keywords() with Hash,
    // whose walk covers the whole identifier.
    template <scan::HashWalk Hash>
    [[gnu::always_inline]] void ScanWord(std::ptrdiff_t p)
    {
        const bool keyword = scan::classifyWord<Hash>(*FKeywordTable, FSource, p) >= 0;
        EndToken(p, keyword ? Conv::kKeyword : Conv::kIdentifier);
    }
    // A comment token from p, inside a comment that "*" and close end: past
    // them (the state becomes after), or up to the line end.
    void ScanBlockComment(std::ptrdiff_t p, std::uint8_t close, std::uint8_t after)
    {
        bool closed = false;
        FTokenKind = Conv::kComment;
        FPosition = scan::skipPastPair(FSource, p, scan::kStarStop, close, closed);
        if (closed)
            FScanState = after;
    }

    // A fragment of colour around the text that put writes at its cursor.
    template <class PutText>
    static char* PutColored(char* p, int color, PutText put)
    {
        if (color < 0 || static_cast<std::size_t>(color) >= Looks::kColorLimit)
            return put(PutColorWord(p, color));
        const auto& words = Looks::kWords[static_cast<std::size_t>(color)];
        return PutClosing(put(PutWords(p, words.opening)), words);
    }
    template <class Words>
    static char* PutClosing(char* p, const Words& words)
    {
        if constexpr (Looks::kAnyLook) {
            if (words.closing.size != 0)
                p = PutWords(p, words.closing);
        }
        return p;
    }
    // Whether every token's colour is its kind's: the converter neither
    // recolours fragments by their text nor colours tokens itself (a
    // TokenColor of its own has its own class in its member pointer type).
    static constexpr bool KindColored()
    {
        return !requires(int color, std::string_view token) { Conv::FragmentColor(color, token); } &&
               !std::is_same_v<decltype(&Conv::TokenColor), int (Conv::*)()>;
    }
    // Whether the converter says what colour a fragment whose token holds
    // no "//" takes, so that the token loop looks for "//" in the text ahead
    // instead of in every token: Conv::FragmentColorWithoutSlashes(color,
    // token), or Conv::kRecolorsOnlySlashes, which makes it the kind's.
    static constexpr bool RecolorsOnlySlashes()
    {
        if constexpr (requires { Conv::kRecolorsOnlySlashes; }) {
            static_assert(!std::is_same_v<decltype(&Conv::TokenColor), int (Conv::*)()>,
                          "a kind's colour is its tokens' colour");
            return Conv::kRecolorsOnlySlashes;
        } else {
            return false;
        }
    }
    static constexpr bool KnowsColorWithoutSlashes()
    {
        return RecolorsOnlySlashes() ||
               requires(int color, std::string_view token) { Conv::FragmentColorWithoutSlashes(color, token); };
    }
    // The current token's fragment around the text that put writes; a
    // token known to hold no "//" (withoutSlashes) takes its colour without
    // the look for them.
    template <bool withoutSlashes = false, class PutText>
    char* PutTokenFragment(char* p, std::string_view text, PutText put)
    {
        if constexpr (KindColored() || (withoutSlashes && RecolorsOnlySlashes())) {
            const auto& words = Looks::kKindWords[FTokenKind];
            return PutClosing(put(PutWords(p, words.opening)), words);
        } else if constexpr (withoutSlashes) {
            return PutColored(p, Conv::FragmentColorWithoutSlashes(Self().Conv::TokenColor(), text), put);
        } else {
            return PutColored(p, TokenFragmentColor(text), put);
        }
    }

    // Words of Looks: all sixteen bytes go out in one copy, within the
    // fragment's slack, and the cursor moves past the words.
    static char* PutWords(char* out, const TRtfWords& words)
    {
        static_assert(2 * sizeof words <= kFragmentSlack, "opening and closing words within the slack");
        std::memcpy(out, &words, sizeof words);
        return out + words.size;
    }

    Conv& Self() { return static_cast<Conv&>(*this); }
    const Conv& Self() const { return static_cast<const Conv&>(*this); }

    std::uint8_t FScanState = 0;
    const char* FSource = "";
    std::ptrdiff_t FPosition = 0;
    std::ptrdiff_t FTokenStart = 0;
    std::uint8_t FTokenKind;
    // Conv::Keywords(), where it has them, looked up once: the function
    // guards its table's construction on every call.
    const scan::KeywordTable* FKeywordTable = nullptr;
};

} // namespace vorn
