// Find and replace over UTF-8 bytes: plain text and regular expressions,
// the options, the replacement's references, and text that is not UTF-8.
#include "search/textsearch.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// text with every match replaced, as one would apply the result.
std::string replacedAll(const std::string& text, const TSearchPattern& p, std::size_t* count = nullptr)
{
    const TSearchPattern::Replaced r = p.replaceAll(text);
    if (count)
        *count = r.count;
    if (r.count == 0)
        return text;
    return text.substr(0, r.start) + r.text + text.substr(r.end);
}

struct Case {
    const char* text;
    const char* what;
    const char* with;
    SearchOptions options;
    const char* result;
    std::size_t count;
};

constexpr SearchOptions kPlain{};
constexpr SearchOptions kCase{true, false, false};
constexpr SearchOptions kWord{false, true, false};
constexpr SearchOptions kRegex{true, false, true};
constexpr SearchOptions kRegexNoCase{false, false, true};
constexpr SearchOptions kRegexWord{true, true, true};

} // namespace

TEST(TextSearch, ReplaceAllByOptions)
{
    const Case cases[] = {
        // Plain text: characters that mean something in an expression are themselves.
        {"a.b a*b a.b", "a.b", "x", kPlain, "x a*b x", 2},
        {"(1) [2] \\3 $4", "\\3", "3", kPlain, "(1) [2] 3 $4", 1},
        {"x\\1y", "x", "\\1", kPlain, "\\1\\1y", 1},  // no references outside expressions
        {"Head HEAD head", "head", "h", kPlain, "h h h", 3},
        {"Head HEAD head", "head", "h", kCase, "Head HEAD h", 1},
        {"ÉCOLE école", "école", "e", kPlain, "e e", 2},  // case beyond ASCII
        {"cat catalog cat_x bobcat -cat- cat", "cat", "dog", kWord, "dog catalog cat_x bobcat -dog- dog", 3},
        {"é1 aé1 é1", "é1", "E", kWord, "E aé1 E", 2},  // letters beyond ASCII are word characters
        {"-x a-x -x", "-x", "y", kWord, "y a-x y", 2},  // a match that starts with a non-letter
        {"cafe\u0301 cafe \u0301cafe", "cafe", "x", kWord, "cafe\u0301 x \u0301cafe", 1},  // marks are word characters
        {"aaa", "aa", "b", kPlain, "ba", 1},             // matches do not overlap
        {"abc", "abcd", "x", kPlain, "abc", 0},
        // Expressions, with groups.
        {"<b>x</b> <b>y</b>", "<b>(.*?)</b>", "<strong>\\1</strong>", kRegex,
         "<strong>x</strong> <strong>y</strong>", 2},
        {"John Smith", "(\\w+) (\\w+)", "\\2, \\1 (\\0)", kRegex, "Smith, John (John Smith)", 1},
        {"a1b22c", "\\d+", "<\\0>", kRegex, "a<1>b<22>c", 2},
        {"ab", "(x)?b", "[\\1]", kRegex, "a[]", 1},  // a group that took no part is empty
        {"a b", " ", "\\t\\\\\\q", kRegex, "a\t\\\\qb", 1},
        {"AbC", "[a-z]+", "x", kRegexNoCase, "x", 1},
        {"for form for", "fo\\w", "X", kRegexWord, "X form X", 2},
        {"for form for", "for|form", "X", kRegexWord, "X X X", 3},
        // Lines end at CR LF: ^ and $ see each line, . stops before the CR.
        {"a1\r\nb2\r\nc3", "^(.)(.)$", "\\2\\1", kRegex, "1a\r\n2b\r\n3c", 3},
        {"one\r\ntwo", ".+", "<\\0>", kRegex, "<one>\r\n<two>", 2},
        // Empty matches: one between every character, as Perl replaces them.
        {"xab", "x*", "-", kRegex, "--a-b-", 4},
        {"éa", "x?", "|", kRegex, "|é|a|", 3},
        {"abc", "", "|", kRegex, "abc", 0},  // nothing to find matches nothing
        {"abc", "", "|", kPlain, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        const TSearchPattern p(c.what, c.with, c.options);
        std::size_t count = 0;
        EXPECT_EQ(replacedAll(c.text, p, &count), c.result);
        EXPECT_EQ(count, c.count);
    }
}

TEST(TextSearch, ChangedSpanRunsFromTheFirstMatchToTheLast)
{
    // An empty text, even one with no data behind it, gives empty matches only.
    const TSearchPattern empty("^()*u|", "<\\1>", kRegex);
    const TSearchPattern::Replaced none = empty.replaceAll(std::string_view());
    EXPECT_EQ(none.count, 1u);
    EXPECT_EQ(none.end, 0u);
    EXPECT_EQ(none.text, "<>");

    const TSearchPattern p("b", "XY", kPlain);
    const TSearchPattern::Replaced r = p.replaceAll("aabab aa");
    EXPECT_EQ(r.count, 2u);
    EXPECT_EQ(r.start, 2u);
    EXPECT_EQ(r.end, 5u);
    EXPECT_EQ(r.text, "XYaXY");
}

TEST(TextSearch, PositionFollowsTheTextAroundIt)
{
    // "b" becomes "XY" in "ab ab ab": the position keeps to its neighbours.
    const TSearchPattern p("b", "XY", kPlain);
    const struct {
        std::size_t before, after;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {4, 5}, {5, 7}, {8, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(p.replaceAll("ab ab ab", c.before).position, c.after) << c.before;
    // Inside a match it goes to the start of the replacement.
    const TSearchPattern word("bcd", "Z", kPlain);
    EXPECT_EQ(word.replaceAll("abcde", 2).position, 1u);
    EXPECT_EQ(word.replaceAll("abcde abcde", 9).position, 5u);
}

TEST(TextSearch, BytesThatAreNotUtf8NeverMatchAndSurvive)
{
    // Invalid sequences, a lone continuation byte, a cut-off character and a NUL.
    const std::string text = std::string("a\xff") + "b\x80" + "ab" + '\0' + "a\xc3" + "b \xe9t\xe9";
    const struct {
        const char* what;
        SearchOptions options;
    } patterns[] = {{"ab", kPlain}, {"a.?b", kRegex}, {"b", kWord}};
    for (const auto& c : patterns) {
        SCOPED_TRACE(c.what);
        const TSearchPattern p(c.what, "#", c.options);
        const std::string result = replacedAll(text, p);
        // Every byte that is not ASCII is still there, in order.
        std::string kept, keptAfter;
        for (unsigned char ch : text)
            if (ch >= 0x80 || ch == 0)
                kept += static_cast<char>(ch);
        for (unsigned char ch : result)
            if (ch >= 0x80 || ch == 0)
                keptAfter += static_cast<char>(ch);
        EXPECT_EQ(keptAfter, kept);
    }
    // "." takes a whole character and never an invalid byte.
    const TSearchPattern dot("a.b", "#", kRegex);
    EXPECT_EQ(replacedAll("a\xff" "b a\xc3\xa9" "b", dot), "a\xff" "b #");
    // Find from every offset, even inside a character, stays in bounds.
    const TSearchPattern e("\xc3\xa9", "", kPlain);
    const std::string word = "\xc3\xa9t\xc3\xa9";
    for (std::size_t from = 0; from <= word.size(); ++from) {
        const auto m = e.find(word, from);
        ASSERT_TRUE(!m || (m->start >= from && m->end <= word.size())) << from;
    }
    EXPECT_FALSE(e.find(word, word.size() + 1));
}

TEST(TextSearch, ReplacementForASelectionOnlyWhenItIsExactlyAMatch)
{
    const TSearchPattern p("(\\d+)px", "\\1em", kRegex);
    const std::string text = "width: 12px; 3px";
    EXPECT_EQ(p.replacementFor(text, 7, 11), std::optional<std::string>("12em"));
    EXPECT_EQ(p.replacementFor(text, 8, 11), std::optional<std::string>("2em"));
    EXPECT_FALSE(p.replacementFor(text, 7, 10));   // shorter than the match
    EXPECT_FALSE(p.replacementFor(text, 0, 5));    // no match there
    EXPECT_FALSE(p.replacementFor(text, 99, 99));  // past the end
    const auto next = p.find(text, 11);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->start, 13u);
    EXPECT_EQ(next->end, 16u);
}

TEST(TextSearch, BadExpressionsAndReferencesGiveAMessage)
{
    const struct {
        const char* what;
        const char* with;
        const char* message;
    } cases[] = {
        {"a(b", "", "Invalid regular expression: missing closing parenthesis (at the end)"},
        {"[a-", "", "Invalid regular expression: missing terminating ] for character class (at the end)"},
        {"*a", "", "Invalid regular expression: quantifier does not follow a repeatable item (at character 1)"},
        {"é)", "", "Invalid regular expression: unmatched closing parenthesis (at character 2)"},
        {"a\\", "", "Invalid regular expression: \\ at end of pattern (at the end)"},
        {"(a)", "\\2", "The replacement refers to group \\2, but the regular expression has only 1 group"},
        {"a", "\\1", "The replacement refers to group \\1, but the regular expression has no groups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TSearchPattern p(c.what, c.with, kRegexWord);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The same texts are fine as plain text.
    for (const auto& c : cases)
        EXPECT_NO_THROW(TSearchPattern(c.what, c.with, kPlain));
}

TEST(TextSearch, AnExpressionThatWouldRunForeverStopsWithAMessage)
{
    const TSearchPattern p("(a+)+$", "", kRegex);
    const std::string text = std::string(40, 'a') + "!";
    try {
        p.replaceAll(text);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("too much work"), std::string::npos) << e.what();
    }
}
