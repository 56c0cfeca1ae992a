// The incremental styler against whole scans: random edits of corpus text,
// one by one and in batches, for every converter.
#include "testkit/edited_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using syntaxtest::EditedText;

// Up to limit bytes of the language's corpus files, one after another.
std::string corpusSample(std::string_view syntaxName, std::size_t limit)
{
    const fs::path folder = fs::path(VORN_CORPUS_DIR) / syntaxtest::corpusFolder(syntaxName) / "files";
    std::string sample;
    if (!fs::is_directory(folder))
        return sample;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        sample += s.str();
        if (sample.size() >= limit)
            break;
    }
    sample.resize(std::min(sample.size(), limit));
    return sample;
}

// A seeded run of edits; every check compares with a whole scan. With
// pauses, most checks style only up to a random point, as the editor does up
// to the end of the screen, and the rest comes by later updates.
// With a window, updates first try a window of that many bytes past the
// edits; windowed counts the ones that needed no more.
void randomEdits(std::string_view syntaxName, const std::string& start, std::size_t spacing, unsigned seed,
                 int rounds, bool pauses = false, std::size_t window = 0, int* windowed = nullptr)
{
    EditedText t(syntaxName, spacing);
    t.UseWindows(window);
    t.Insert(0, start);
    ASSERT_EQ(t.Check(), "");
    std::mt19937 rng(seed);
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
    const auto& pieces = syntaxtest::statePieces();
    for (int round = 0; round < rounds; ++round) {
        const std::size_t batch = 1 + pick(9) / 7;  // mostly one edit, sometimes two or three
        for (std::size_t e = 0; e < batch; ++e) {
            const std::size_t size = t.Text().size();
            const std::size_t pos = pick(size);
            switch (pick(9)) {
            case 0: case 1: case 2: case 3:  // typing
                t.Insert(pos, pieces[pick(pieces.size() - 2)]);  // no NUL
                break;
            case 4:  // a NUL, which ends the scan
                if (pick(3) == 0)
                    t.Insert(pos, pieces.back());
                break;
            case 5: case 6:  // backspace, or a selection deleted
                t.Remove(pos, pick(3) == 0 ? pick(2000) : 1 + pick(3));
                break;
            case 7: {  // text pasted from elsewhere in the document
                const std::size_t from = pick(size);
                t.Insert(pos, t.Text().substr(from, pick(4000)));
                break;
            }
            default: {  // a replacement
                t.Remove(pos, pick(40));
                t.Insert(pos, pieces[pick(pieces.size() - 2)]);
                break;
            }
            }
        }
        const std::size_t limit = pauses && pick(4) != 0 ? pick(t.Text().size()) : SIZE_MAX;
        const std::string problem = t.Check(limit);
        ASSERT_EQ(problem, "") << syntaxName << ", seed " << seed << ", round " << round << ", limit " << limit;
        // Going on without edits, a step at a time.
        if (pauses && pick(3) == 0) {
            const std::size_t step = 1 + pick(20000);
            for (std::size_t to = limit; t.Paused();) {
                to += step;
                ASSERT_EQ(t.Check(to), "") << syntaxName << ", seed " << seed << ", round " << round << ", going on to " << to;
            }
        }
    }
    ASSERT_EQ(t.Check(), "") << syntaxName << ", seed " << seed << ", the rest";
    if (windowed)
        *windowed = t.WindowedUpdates();
}

TEST(Incremental, RandomEditsOfCorpusTextGiveTheStylesOfAWholeScan)
{
    for (const SyntaxEntry& e : syntaxTable()) {
        const std::string sample = corpusSample(e.name, 96 * 1024);
        if (sample.empty())
            GTEST_SKIP() << "no corpus at " << VORN_CORPUS_DIR;
        SCOPED_TRACE(std::string(e.name));
        // Small spacings put many checkpoints in the edits' way; spacing 1
        // keeps one at every token boundary.
        randomEdits(e.name, sample.substr(0, 16 * 1024), 1, 5, 300);
        randomEdits(e.name, sample, 256, 1, 300);
        randomEdits(e.name, sample, 4096, 2, 150);
        randomEdits(e.name, sample, 16 * 1024, 3, 100);
        // The HTML converter on every language's text, as a user may pick.
        randomEdits("HTML", sample, 512, 4, 100);
        // Scans that pause and go on later, with edits in between.
        randomEdits(e.name, sample, 1024, 6, 200, true);
    }
}

// Scans of a window around the edits, which the pane copies out of a long
// text rather than have its whole text laid out in one piece: the window is
// a copy of its own, so the sanitizers catch a read outside it, and when the
// scan runs past it the whole text is scanned instead.
TEST(Incremental, ScansOfAWindowGiveTheStylesOfAWholeScan)
{
    for (const SyntaxEntry& e : syntaxTable()) {
        const std::string sample = corpusSample(e.name, 96 * 1024);
        if (sample.empty())
            GTEST_SKIP() << "no corpus at " << VORN_CORPUS_DIR;
        SCOPED_TRACE(std::string(e.name));
        int windowed = 0;
        randomEdits(e.name, sample, 1024, 8, 300, false, 4096, &windowed);
        // These edits open comments and strings a third of the time; the
        // rest mostly settle within the window.
        EXPECT_GT(windowed, 30);
        randomEdits(e.name, sample, 256, 9, 200, true, 200);
        randomEdits(e.name, sample, 16 * 1024, 10, 100, false, 40 * 1024);
    }
}

// A style sheet with what the corpus lacks: rules nested in rules and in
// at-rules, strings continued over lines, comments over lines.
TEST(Incremental, NestedStyleSheetUnderEdits)
{
    std::string sheet;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        sheet += "@media (min-width: " + n + "px) {\r\n  .a" + n + " { color: #fff; &:hover { b: url(x.png) }\r\n"
                 "    a:hover { content: \"s\\\r\nt\"; } }\r\n  /* c\r\n */ div { --x: 1 !important; }\r\n}\r\n"
                 "@font-face { src: url('f.woff') }\r\n";
    }
    randomEdits("CSS", sheet, 1, 6, 300);
    randomEdits("CSS", sheet, 512, 7, 300);
}

// Edits whose effect runs to the end of the text and back, and a scan that
// a NUL ends.
TEST(Incremental, StateChangesThatReachTheEnd)
{
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += "<p class=\"a\">text &amp; more</p> /* x */ 'y' // z\r\n";
    for (const SyntaxEntry& e : syntaxTable()) {
        SCOPED_TRACE(std::string(e.name));
        EditedText t(e.name, 1024);
        t.Insert(0, lines);
        ASSERT_EQ(t.Check(), "");
        // A comment opened at the top changes the state of everything after
        // it, and closing it changes it back.
        for (std::string_view open : {"<!--", "/*", "(*", "{", "\"", "<?php ", "<%"}) {
            t.Insert(0, open);
            ASSERT_EQ(t.Check(), "") << open;
            t.Remove(0, open.size());
            ASSERT_EQ(t.Check(), "") << open;
        }
        // A NUL in the middle leaves the rest unstyled; taking it out styles it again.
        const std::size_t middle = t.Text().size() / 2;
        t.Insert(middle, std::string_view("\0", 1));
        ASSERT_EQ(t.Check(), "");
        t.Insert(t.Text().size() - 10, "<b>");
        ASSERT_EQ(t.Check(), "");
        t.Remove(middle, 1);
        ASSERT_EQ(t.Check(), "");
        // A first scan that pauses before a NUL, then goes on to it.
        {
            EditedText p(e.name, 1024);
            p.Insert(0, lines.substr(0, 20000) + std::string(1, '\0') + lines.substr(0, 5000));
            ASSERT_EQ(p.Check(3000), "");
            ASSERT_TRUE(p.Paused());
            ASSERT_EQ(p.Check(), "");
        }
        // Everything removed, and typed again.
        t.Remove(0, t.Text().size());
        ASSERT_EQ(t.Check(), "");
        t.Insert(0, "<a href=x>");
        ASSERT_EQ(t.Check(), "");
    }
}

// The point of it all: a keystroke in a long text rescans only near it.
TEST(Incremental, AKeystrokeRescansOnlyAroundTheEdit)
{
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "<p class=\"a\">text &amp; more</p>\r\n";
    EditedText t("HTML", 16 * 1024);
    t.Insert(0, lines);
    ASSERT_EQ(t.Check(), "");
    const std::size_t middle = t.Text().size() / 2;
    t.Insert(middle, "x");
    ASSERT_EQ(t.Check(), "");
    const auto range = t.LastRange();
    EXPECT_LE(range.begin, middle);
    EXPECT_GE(range.end, middle + 1);
    EXPECT_LT(range.end - range.begin, 64u * 1024) << "of " << t.Text().size();
}

} // namespace
} // namespace vorn
