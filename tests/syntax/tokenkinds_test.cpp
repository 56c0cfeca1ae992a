// The converters' token tables: what a row says of its kind is what the
// pane shows, on the RTF path and the style path alike, and the checks on a
// table catch the slips that hand-aligned tables used to let through.
#include "syntax/cssrtf.h"
#include "syntax/htmlrtf.h"
#include "syntax/jscriptrtf.h"
#include "syntax/pasrtf.h"
#include "syntax/phprtf.h"
#include "syntax/rtfstyles.h"
#include "syntax/sqlrtf.h"
#include "syntax/tokenkinds.h"
#include "syntax/vbscriptrtf.h"
#include "syntax/xmlrtf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;

namespace {

bool sameColor(const TColor& a, const TColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Each row's colour index through FormatToken, in a document framed as
// WriteRtf frames it, read back by the style reader; and the fast
// fragment and the style path for the same index.
template <class Conv>
void checkEveryRow(const char* language)
{
    Conv c;
    const std::string text = "a{";  // an escape inside keeps the words apart from the text
    for (const TTokenKind& row : Conv::kTokens) {
        SCOPED_TRACE(std::string(language) + ": " + std::string(row.name));
        std::string fragment;
        c.FormatToken(row.color, "a\\{", fragment);
        const RtfStyles s = readRtfStyles(c.Header() + c.FontTable() + "}\r\n" + c.ColorTable() +
                                          "\\deflang1033\\pard\\plain\\f0\\fs20\\f0 " + fragment + "\\par }");
        ASSERT_EQ(s.text, text);
        const auto style = static_cast<std::uint8_t>(s.styles[0]);
        EXPECT_EQ(s.styles[1], s.styles[0]);
        EXPECT_EQ(styleColor(style), std::min<int>(row.color, kMaxStyleColor));
        EXPECT_EQ(styleBold(style), (row.look & lkBold) != 0);
        EXPECT_EQ(styleItalic(style), (row.look & lkItalic) != 0);
        if (row.listed) {
            ASSERT_LT(row.color, s.colors.size());
            EXPECT_TRUE(sameColor(s.colors[row.color], row.rgb));
        } else {
            EXPECT_GE(row.color, s.colors.size());
        }
        EXPECT_EQ(Conv::StyleOf(row.color, text), style);
        char out[64];
        EXPECT_EQ(std::string(out, c.PutFragment(out, row.color, text)), fragment);
    }
}

} // namespace

TEST(TokenKinds, EveryRowReachesThePaneAsItSays)
{
    checkEveryRow<THTMLRTF>("HTML");
    checkEveryRow<TXMLRTF>("XML");
    checkEveryRow<TJScriptRTF>("JAVA SCRIPT");
    checkEveryRow<TPHPRTF>("PHP");
    checkEveryRow<TVBScriptRTF>("VBSCRIPT");
    checkEveryRow<TPasRTF>("DELPHI SCRIPT");
    checkEveryRow<TSQLRTF>("SQL");
    checkEveryRow<TCSSRTF>("CSS");
}

TEST(TokenKinds, TableChecksCatchSlips)
{
    using namespace vorn::tokenkinds;
    // Four kinds: two sharing index 1, a bold one, one past the table; then
    // a spare colour.
    const std::vector<TTokenKind> good = {
        {0, "a", 1, {1, 2, 3}}, {1, "b", 2, {}, lkBold}, {2, "c", 1, {1, 2, 3}},
        unlistedKind(3, "d", 4), spareColor(3, {9, 9, 9}),
    };
    EXPECT_TRUE(inKindOrder(good, 4));
    EXPECT_TRUE(sharedIndicesAgree(good));
    EXPECT_TRUE(tableWithoutGaps(good));
    EXPECT_EQ(colorCount(good), 3u);

    auto with = [&](std::size_t i, TTokenKind row) {
        std::vector<TTokenKind> rows = good;
        rows[i] = row;
        return rows;
    };
    EXPECT_FALSE(inKindOrder(good, 5));                                   // a kind without a row
    EXPECT_FALSE(inKindOrder(with(0, {1, "b", 2, {}, lkBold}), 4));       // rows out of Kind order
    EXPECT_FALSE(inKindOrder(with(4, unlistedKind(4, "e", 5)), 4));       // a kind after the kinds
    EXPECT_FALSE(sharedIndicesAgree(with(2, {2, "c", 1, {3, 2, 1}})));    // one index, two colours
    EXPECT_FALSE(sharedIndicesAgree(with(2, {2, "c", 1, {1, 2, 3}, lkItalic})));  // ... two looks
    EXPECT_FALSE(sharedIndicesAgree(with(3, unlistedKind(3, "d", 2))));   // listed and not
    EXPECT_FALSE(sharedIndicesAgree(with(2, {2, "c", 0, {}})));           // index 0 is black
    EXPECT_FALSE(tableWithoutGaps(with(3, unlistedKind(3, "d", 3))));     // inside the table
    const std::vector<TTokenKind> gap = {{0, "a", 1, {}}, {1, "b", 3, {}}};
    EXPECT_TRUE(sharedIndicesAgree(gap));
    EXPECT_FALSE(tableWithoutGaps(gap));                                  // 2 is missing
}
