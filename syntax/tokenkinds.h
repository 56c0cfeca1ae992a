#pragma once
// A converter describes its token kinds in one table, a row for each kind in
// the order of its Kind enum: the colour-table index its fragments carry,
// the colour at that index, and bold or italic. TTokenLooks derives all that
// a token's look takes from the rows, at compile time: the colour table,
// each kind's index, the RTF words around a fragment's text and the style
// byte the reader gives for the fragment. So the RTF path and the style path
// read one description and cannot drift apart.
#include "syntax/rtfsyntax.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorn {

// Bold and italic, alone or together.
enum TLook : std::uint8_t { lkPlain = 0, lkBold = 1, lkItalic = 2 };

struct TTokenKind {
    std::uint8_t kind;          // the converter's Kind this row describes
    std::string_view name;      // for test messages
    std::uint8_t color;         // the index in the colour table, from 1; kinds may share one
    TColor rgb;                 // the table's colour at that index
    std::uint8_t look = lkPlain;
    bool listed = true;         // false: the index lies past the table's end
};

// The kind of a row that only lists a colour.
inline constexpr std::uint8_t kNoKind = 0xFF;

// A kind whose index lies past the colour table: its fragments name a
// colour that the document does not list.
constexpr TTokenKind unlistedKind(std::uint8_t kind, std::string_view name, std::uint8_t color)
{
    return {kind, name, color, {}, lkPlain, false};
}

// A colour the table lists though no kind takes it; such rows follow the
// kinds' rows.
constexpr TTokenKind spareColor(std::uint8_t color, TColor rgb) { return {kNoKind, "spare colour", color, rgb}; }

// RTF words around a fragment's text, sixteen bytes in all so that one
// copy writes them (with whatever follows them, which the text overwrites
// or the cursor leaves behind).
struct TRtfWords {
    std::array<char8_t, 15> bytes{};
    std::uint8_t size = 0;

    constexpr void Add(std::string_view words)
    {
        for (char c : words)
            bytes[size++] = static_cast<char8_t>(c);
    }
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes.data()), size}; }
};
static_assert(sizeof(TRtfWords) == 16);

namespace tokenkinds {

constexpr bool sameColor(const TColor& a, const TColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Rows [0, kinds) describe the kinds 0, 1, ... in turn; the rest are spare
// colours.
constexpr bool inKindOrder(std::span<const TTokenKind> rows, std::size_t kinds)
{
    if (rows.size() < kinds)
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < kinds ? rows[i].kind != i : rows[i].kind != kNoKind || !rows[i].listed)
            return false;
    }
    return true;
}

// Rows with one index agree on everything the index stands for.
constexpr bool sharedIndicesAgree(std::span<const TTokenKind> rows)
{
    for (const TTokenKind& a : rows) {
        if (a.color == 0)
            return false;  // index 0 is the document's default black
        for (const TTokenKind& b : rows)
            if (a.color == b.color &&
                (a.listed != b.listed || a.look != b.look || (a.listed && !sameColor(a.rgb, b.rgb))))
                return false;
    }
    return true;
}

// The entries of the colour table after black: the highest listed index.
constexpr std::size_t colorCount(std::span<const TTokenKind> rows)
{
    std::size_t n = 0;
    for (const TTokenKind& r : rows)
        if (r.listed && r.color > n)
            n = r.color;
    return n;
}

// Every index up to colorCount is listed, and every unlisted one lies past it.
constexpr bool tableWithoutGaps(std::span<const TTokenKind> rows)
{
    const std::size_t n = colorCount(rows);
    for (std::size_t c = 1; c <= n; ++c) {
        bool found = false;
        for (const TTokenKind& r : rows)
            found = found || (r.listed && r.color == c);
        if (!found)
            return false;
    }
    for (const TTokenKind& r : rows)
        if (!r.listed && r.color <= n)
            return false;
    return true;
}

} // namespace tokenkinds

// What the frame takes from Conv::kTokens, a table of Conv::kKindCount kinds
// and any spare colours.
template <class Conv>
struct TTokenLooks {
    static constexpr std::span<const TTokenKind> kRows{Conv::kTokens};
    static constexpr std::size_t kKindCount = Conv::kKindCount;
    static_assert(tokenkinds::inKindOrder(kRows, kKindCount), "one row per kind in Kind order, then spare colours");
    static_assert(tokenkinds::sharedIndicesAgree(kRows), "kinds of one colour index share its colour and look");
    static_assert(tokenkinds::tableWithoutGaps(kRows), "colour indices 1, 2, ... then the unlisted ones");

    // What SetColorTable gets.
    static constexpr std::size_t kColorCount = tokenkinds::colorCount(kRows);
    static constexpr std::array<TColor, kColorCount> kColors = [] {
        std::array<TColor, kColorCount> colors{};
        for (const TTokenKind& r : kRows)
            if (r.listed)
                colors[r.color - 1] = r.rgb;
        return colors;
    }();

    // The colour index of each kind.
    static constexpr std::array<std::uint8_t, kKindCount> kKindColors = [] {
        std::array<std::uint8_t, kKindCount> colors{};
        for (std::size_t k = 0; k < kKindCount; ++k)
            colors[k] = kRows[k].color;
        return colors;
    }();

    // By colour index: the look, and the style byte of a fragment of that
    // colour and look.
    static constexpr std::array<std::uint8_t, 256> kLooks = [] {
        std::array<std::uint8_t, 256> looks{};
        for (const TTokenKind& r : kRows)
            looks[r.color] = r.look;
        return looks;
    }();
    static constexpr std::array<std::uint8_t, 256> kStyles = [] {
        std::array<std::uint8_t, 256> styles{};
        for (std::size_t c = 0; c < styles.size(); ++c)
            styles[c] = TRTFSyntax::StyleByte(static_cast<int>(c), kLooks[c] & lkBold, kLooks[c] & lkItalic);
        return styles;
    }();
    // By colour index up to the highest of a kind, the RTF words before a
    // fragment's text, "\cf" index blank and those that set the look, and
    // the words after it, which end the look.
    struct TFragmentWords {
        TRtfWords opening, closing;
    };
    static constexpr std::size_t kColorLimit = [] {
        std::size_t limit = 0;
        for (const TTokenKind& r : kRows)
            limit = r.color >= limit ? r.color + 1u : limit;
        return limit;
    }();
    static constexpr std::array<TFragmentWords, kColorLimit> kWords = [] {
        constexpr std::string_view digits = "0123456789";
        std::array<TFragmentWords, kColorLimit> words{};
        for (std::size_t c = 0; c < kColorLimit; ++c) {
            TRtfWords& opening = words[c].opening;
            opening.Add("\\cf");
            if (c >= 100)
                opening.Add(digits.substr(c / 100, 1));
            if (c >= 10)
                opening.Add(digits.substr(c / 10 % 10, 1));
            opening.Add(digits.substr(c % 10, 1));
            opening.Add(" ");
            const std::uint8_t look = kLooks[c];
            if (look & lkBold)
                opening.Add("\\b ");
            if (look & lkItalic) {
                opening.Add("\\i ");
                words[c].closing.Add("\\i0 ");
            }
            if (look & lkBold)
                words[c].closing.Add("\\b0 ");
        }
        return words;
    }();
    // By kind, the words of its colour index.
    static constexpr std::array<TFragmentWords, kKindCount> kKindWords = [] {
        std::array<TFragmentWords, kKindCount> words{};
        for (std::size_t k = 0; k < kKindCount; ++k)
            words[k] = kWords[kKindColors[k]];
        return words;
    }();
    // Whether any kind is bold or italic (the others write no look words).
    static constexpr bool kAnyLook = [] {
        for (const TTokenKind& r : kRows)
            if (r.look != lkPlain)
                return true;
        return false;
    }();
};

} // namespace vorn
