// The CSS converter beyond its golden files: what the open blocks hold at
// depths past those it records, the bound of its look-ahead at the start of
// a declaration, and inputs meant to break its scanner.
#include "testkit/syntax_checks.h"
#include "syntax/cssrtf.h"
#include "syntax/incremental.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using vorn::syntaxtest::checkRoundTrip;
using vorn::syntaxtest::checkTokens;

namespace {

std::string repeat(const std::string& unit, std::size_t count)
{
    std::string s;
    s.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        s += unit;
    return s;
}

// The colour of the token that begins at the last marker of text, or -1
// when no token begins there.
int colourOfP(const std::string& text, std::string_view marker = "P")
{
    const std::size_t at = text.rfind(marker);
    TCSSRTF c;
    c.LoadText(text);
    std::size_t offset = 0;
    for (; !c.AtEnd() && offset < at; c.Advance())
        offset += c.TokenText().size();
    return offset == at && !c.AtEnd() ? c.TokenColor() : -1;
}

constexpr int kTag = TCSSRTF::kTokens[TCSSRTF::kTag].color;
constexpr int kProperty = TCSSRTF::kTokens[TCSSRTF::kProperty].color;

} // namespace

// "P:q;" is a selector where rules are listed and a declaration where
// declarations are, however deep the blocks around it go.
TEST(CssBlocks, WhatABlockHoldsAtAnyDepth)
{
    const int recorded = TCSSRTF::kRecordedDepth;
    const struct {
        const char* name;
        std::string text;
        int colour;
    } cases[] = {
        {"top", "P:q;", kTag},
        {"stray closers at the top", "}}}P:q;", kTag},
        {"a style rule", "a{P:q;", kProperty},
        {"conditional rules at the deepest recorded level", repeat("@media x{", recorded) + "P:q;", kTag},
        {"style rules past the recorded levels", repeat("a{", recorded + 6) + "P:q;", kProperty},
        {"back to the top from past them", repeat("a{", recorded + 6) + repeat("}", recorded + 6) + "P:q;", kTag},
        {"back to a recorded level from past it",
         repeat("@media x{", recorded - 1) + repeat("a{", 8) + repeat("}", 8) + "P:q;", kTag},
        {"back to the top from past the depth limit", repeat("{", 300) + repeat("}", 300) + "P:q;", kTag},
        {"a conditional rule in a style rule", "a{@media x{P:q;", kProperty},
        {"conditional rules in conditional rules", "@media x{@supports y{@layer z{P:q;", kTag},
        {"an at-rule of declarations, any case", "@Font-Face{P:q;", kProperty},
        {"... with a vendor prefix", "@-ms-viewport{P:q;", kProperty},
        {"a conditional rule with one", "@-moz-document x{P:q;", kTag},
        {"after an inner rule closed", "@media x{a{b:c}P:q;", kTag},
        {"after a nested rule closed", "a{b{c:d}P:q;", kProperty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourOfP(c.text), c.colour) << c.name;
}

// A word at the start of a declaration begins a nested rule when "{" comes
// first within the look-ahead; what lies past it cannot change that, or an
// edit there would leave the incremental styles stale.
TEST(CssBlocks, TheLookAheadEndsWithinTheStylersMargin)
{
    static_assert(TCSSRTF::kLookahead + 2 <= TIncrementalStyler::kMargin);
    const auto blanks = [](std::ptrdiff_t n) { return std::string(static_cast<std::size_t>(n), ' '); };
    const std::ptrdiff_t last = TCSSRTF::kLookahead - 1;  // the last byte looked at, after the word
    EXPECT_EQ(colourOfP("a{P:" + blanks(last - 1) + "{}"), kTag);
    EXPECT_EQ(colourOfP("a{P:" + blanks(last) + "{}"), kProperty);
    EXPECT_EQ(colourOfP("a{P:" + blanks(last - 1) + ";{}"), kProperty);
    // Strings are skipped, within the look-ahead too.
    EXPECT_EQ(colourOfP("a{P: \"{\";"), kProperty);
    EXPECT_EQ(colourOfP("a{P[x=\";\"]{}"), kTag);
    EXPECT_EQ(colourOfP("a{P: \"" + blanks(last) + "\" {}"), kProperty);
    // Without a decision within the line: a ":" makes a property.
    EXPECT_EQ(colourOfP("a{P: x,\r\n"), kProperty);
    EXPECT_EQ(colourOfP("a{P,\r\nb{}"), kTag);
    EXPECT_EQ(colourOfP("a{--P:{x}", "--P"), kProperty);
}

// Each must finish in one pass (a quadratic scan would not, at this size),
// give only non-empty tokens with the line breaks apart, and keep the round
// trip.
TEST(CssHostileInputs, FinishAndKeepTheInvariant)
{
    const std::size_t n = 1 << 18;  // repeats: each text is a megabyte or more
    const std::pair<const char*, std::string> cases[] = {
        {"opened blocks", repeat("{", 4 * n)},
        {"opened and closed blocks", repeat("a{", n) + repeat("}", n)},
        {"nested conditional rules", repeat("@media x{", n / 2)},
        {"an open url", "a{b:url(" + repeat("x\\)", 2 * n)},
        {"urls", "a{b:" + repeat("url( ", n)},
        {"bangs and blanks", "a{b:" + repeat("!" + std::string(40, ' '), n / 8)},
        {"a continued string", "a{b:\"" + repeat("x\\\r\n", n)},
        {"continued strings", repeat("'\\\n", n)},
        {"backslashes", repeat("\\", 4 * n)},
        {"hex escapes", repeat("\\31 ", n)},
        {"hashes", repeat("#", 4 * n)},
        {"colours", "a{b:" + repeat("#abc", n)},
        {"declaration starts", "a{" + repeat("b ", 2 * n)},
        {"declarations", "a{" + repeat("b;", 2 * n)},
        {"quotes in the look-ahead", "a{" + repeat("b\"{", n)},
        {"numbers", repeat("1e+", n) + repeat("-.", n) + repeat("+.5e-", n)},
        {"attribute selectors", repeat("[a=", n)},
        {"an open comment", "a{b:/*" + repeat("*", 4 * n)},
        {"colons", repeat(":", 2 * n) + repeat("::", n)},
        {"high bytes", repeat("\xC3\xA9\xFF", n)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(checkTokens("CSS", text), "");
        EXPECT_EQ(checkRoundTrip("CSS", text.substr(0, 64 * 1024)), "");
    }
}
