// The gallery pages, compared byte for byte with texts spelled out here.
#include "gallery/page_builder.h"
#include "testkit/scratch.h"
#include "jpeg_fixture.h"
#include "platform/errors.h"
#include "platform/io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Each entry is one page line without its line end; AreWrittenByteForByte adds the \r\n. No case
// without a template sets a title, so "Pictures" is the title the settings start with.
const Lines kHead = {
    "<html>",
    "<head>",
    "<title>Pictures</title>",
    "<meta name=\"GENERATOR\" content=\"Vorn Web Thumbnail Creator\">",
    "</head>",
    "<body bgcolor=\"White\" text=\"Black\" link=\"Blue\" vlink=\"Darkblue\" alink=\"Yellow\">",
    "<h1><div align=\"center\">Pictures</div></h1>",
};
const std::string kFooter = "<p align=\"Center\"><a href=\"https://vorn.example.org/pixo/\"><font face=\"Arial\" "
                            "size=\"3\">Made with the free Vorn Web Thumbnail Creator </font></a></p>";

// Pads to two digits: name(5) is "p05.jpg", name(13) is "p13.jpg". The fixture writes its pictures
// under these names and pic() expects them in the links.
std::string name(int i)
{
    return (i < 10 ? "p0" : "p") + std::to_string(i) + ".jpg";
}

std::string pic(int i)
{
    return "<a href=\"images/" + name(i) + "\"><img src=\"thumbs/tn_" + name(i) + "\"></a>";
}

// One row: pictures first..last.
Lines row(int first, int last)
{
    // The first picture has no separator before it, each later one has a separator line of its
    // own: row(5, 6) gives four lines, row(13, 13) two. first must not be above last, as
    // pic(first) is put in unconditionally.
    Lines out{"<div align=\"Center\">", pic(first)};
    for (int i = first + 1; i <= last; ++i)
        out.insert(out.end(), {"&nbsp&nbsp&nbsp&nbsp", pic(i)});
    return out;
}

// Links above the pictures and links below them differ in the closing font tag, so each place has
// a function of its own; using topNext for bottomNext would fail the byte comparison.
std::string topNext(const std::string& n)
{
    return "<p align=\"Center\"><a href=\"" + n + "\"><font face=\"Arial\" size=\"3\">Next &gt</a></p>";
}
std::string topBack(const std::string& b)
{
    return "<p align=\"Center\"><a href=\"" + b + "\"><font face=\"Arial\" size=\"3\">&lt Back</a></p>";
}
std::string topBackNext(const std::string& b, const std::string& n)
{
    return "<p align=\"Center\"><a href=\"" + b + "\"><font face=\"Arial\" size=\"3\">&lt Back</a>&nbsp&nbsp&nbsp&nbsp<a href=\"" +
           n + "\">Next &gt</a></p>";
}
std::string bottomNext(const std::string& n)
{
    return "<p align=\"Center\"><a href=\"" + n + "\"><font face=\"Arial\" size=\"3\">Next &gt</font></a></p>";
}
std::string bottomBackNext(const std::string& b, const std::string& n)
{
    return topBackNext(b, n) + "</font>";
}
std::string bottomBack(const std::string& b)
{
    return "<p align=\"Center\"><a href=\"" + b + "\"><font face=\"Arial\" size=\"3\">&lt Back</a></p></font>";
}

// Lets a case mix ready blocks with single lines: {topNext(...)} becomes a Lines of one entry.
// Nothing is put between the parts, so a break between rows must be given as kBr.
Lines cat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Lines kBr{"<br><br>"};
const Lines kHr{"<hr>"};
const Lines kEnd{"<hr>", kFooter};
// What the template file written in the test must turn into. That file has a \r\n end, then a bare
// \n, then a last line with no end: three lines, the middle one empty, each written out with \r\n.
const Lines kTemplate{"<html><!-- my template -->", "", "<body class=\"x\">"};

// One layout and the full set of pages it must give, by file name. rows and perRow are text
// because the settings hold text, which buildPages converts and may refuse.
struct Case {
    const char* what;
    int pictures;
    std::string rows, perRow;
    bool useTemplate;
    std::map<std::string, Lines> pages;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

// Gives each test a folder with "src" for the pictures and "out" for the gallery. "out" has to
// exist before buildPages runs: the builder makes "images" and "thumbs" inside it, but a missing
// output folder is an error.
class Pages : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
    }
    
    pixo::GallerySettings settings(int pictures)
    {
        // The pictures are plain text, which is enough for checking links and tells the copies
        // apart. A test that needs them to decode writes JPEG bytes over them. Page name and zoom
        // stay at their defaults.
        pixo::GallerySettings s;
        for (int i = 1; i <= pictures; ++i) {
            const std::string path = (dir / "src" / name(i)).string();
            fixture::writeBytes(path, "picture " + std::to_string(i));
            s.pictures.push_back(path);
        }
        s.output = (dir / "out").string();
        return s;
    }
    std::map<std::string, std::string> writtenPages() const
    {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "out"))
            if (e.is_regular_file())
                out[e.path().filename().string()] = fixture::readBytes(e.path().string());
        return out;
    }

    vorn::testkit::ScratchFolder scratch{"pages"};
    fs::path dir;
};

// Tests under this name run once, without a case, so they must not call GetParam().
class PageBuild : public Pages {};

TEST_P(Pages, AreWrittenByteForByte)
{
    const Case& c = GetParam();
    pixo::GallerySettings s = settings(c.pictures);
    s.rows = c.rows;
    s.perRow = c.perRow;
    // The title is set to show that the template takes its place: the expected pages start with
    // kTemplate and hold "not used" nowhere.
    if (c.useTemplate) {
        s.useTemplate = true;
        s.templateFile = (dir / "template.htm").string();
        fixture::writeBytes(s.templateFile, "<html><!-- my template -->\r\n\n<body class=\"x\">");
        s.title = "not used";
    }
    pixo::TThumbMaker thumbs;
    pixo::PageBuilder builder;
    std::vector<std::string> messages;
    int progress = 0;
    builder.onMessage = [&](const std::string& m) { messages.push_back(m); };
    // Checks and counts in one: done must be 1, 2, 3 and so on without gaps or repeats. The
    // comparison with c.pictures after the build shows that the last step was reached.
    builder.onProgress = [&](int done, int total) {
        EXPECT_EQ(done, ++progress);
        EXPECT_EQ(total, c.pictures);
    };
    builder.buildPages(s, thumbs);

    std::map<std::string, std::string> expected;
    for (const auto& [page, lines] : c.pages) {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\r\n";
        expected[page] = text;
    }
    const auto written = writtenPages();
    // With equal sizes and each expected name present, no further page can exist. That matters for
    // the cases with 0 rows or 0 per row, where index.htm links to index1.htm but that file must
    // not appear.
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [page, text] : expected) {
        ASSERT_EQ(written.count(page), 1u) << page;
        EXPECT_EQ(written.at(page), text) << page;
    }
    EXPECT_EQ(progress, c.pictures);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Creating pages and Copy images");
    EXPECT_EQ(messages.back(), "Creating thumbnails..");
    // Every picture copied, and the thumbnail maker pointed at "thumbs".
    for (int i = 1; i <= c.pictures; ++i)
        EXPECT_EQ(fixture::readBytes((dir / "out" / "images" / name(i)).string()), "picture " + std::to_string(i));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "thumbs"));
    EXPECT_EQ(thumbs.OutputDir, (dir / "out" / "thumbs").string());
    // The settings' default zoom is 10; a maker that buildPages has not set holds 15, as the error
    // test checks.
    EXPECT_EQ(thumbs.ZoomOut, 10);
    EXPECT_EQ(thumbs.FilePrefix, "tn_");
}

// With 3 x 4, 12 pictures fit one page and get no links, 13 leave p13 alone on index1.htm, and 25
// make index1.htm a middle page with both links. With 0 rows or 0 per row all pictures stay on
// index.htm, which has the upper Next link but no lower one. Tests are named by index, since
// GoogleTest takes only letters, digits and underscores there and the descriptions have spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pages,
    ::testing::Values(
        Case{"no pictures", 0, "3", "4", false, {{"index.htm", cat({kHead, kHr, kEnd})}}},
        Case{"12 in 3 x 4: one full page", 12, "3", "4", false,
             {{"index.htm", cat({kHead, kHr, row(1, 4), kBr, row(5, 8), kBr, row(9, 12), kEnd})}}},
        Case{"13 in 3 x 4: two pages", 13, "3", "4", false,
             {{"index.htm", cat({kHead, kHr, {topNext("index1.htm")}, row(1, 4), kBr, row(5, 8), kBr, row(9, 12),
                                 {bottomNext("index1.htm")}, kEnd})},
              {"index1.htm", cat({kHead, kHr, {topBack("index.htm")}, row(13, 13), {bottomBack("index.htm")}, kEnd})}}},
        Case{"25 in 3 x 4: a middle page", 25, "3", "4", false,
             {{"index.htm", cat({kHead, kHr, {topNext("index1.htm")}, row(1, 4), kBr, row(5, 8), kBr, row(9, 12),
                                 {bottomNext("index1.htm")}, kEnd})},
              {"index1.htm", cat({kHead, kHr, {topBackNext("index.htm", "index2.htm")}, row(13, 16), kBr, row(17, 20),
                                  kBr, row(21, 24), {bottomBackNext("index.htm", "index2.htm")}, kEnd})},
              {"index2.htm", cat({kHead, kHr, {topBack("index1.htm")}, row(25, 25), {bottomBack("index1.htm")}, kEnd})}}},
        Case{"a last row that is not full", 6, "3", "4", false,
             {{"index.htm", cat({kHead, kHr, row(1, 4), kBr, row(5, 6), kEnd})}}},
        Case{"no rows: every picture on page 0, Next to a page never written", 5, "0", "4", false,
             {{"index.htm", cat({kHead, kHr, {topNext("index1.htm")}, row(1, 4), kBr, row(5, 5), kEnd})}}},
        Case{"no pictures per row: one row after a break", 3, "3", "0", false,
             {{"index.htm", cat({kHead, kHr, {topNext("index1.htm")}, kBr, row(1, 3), kEnd})}}},
        Case{"one row of none: no endless empty pages", 2, "1", "0", false,
             {{"index.htm", cat({kHead, kHr, {topNext("index1.htm")}, kBr, row(1, 2), kEnd})}}},
        Case{"a template heads every page", 5, "1", "4", true,
             {{"index.htm", cat({kTemplate, kHr, {topNext("index1.htm")}, row(1, 4), {bottomNext("index1.htm")}, kEnd})},
              {"index1.htm", cat({kTemplate, kHr, {topBack("index.htm")}, row(5, 5), {bottomBack("index.htm")}, kEnd})}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct ErrorCase {
    const char* what;
    std::function<void(pixo::GallerySettings&, const fs::path&)> change;
    std::string error; // "@" stands for the test folder
    bool started;      // "Build!" was hidden
    bool pagesWritten;
};

TEST_F(PageBuild, ErrorsStopTheBuildWhereTheyHappen)
{
    // The cases follow the order of the build: both numbers and the template are read before
    // onStarted, the output folder is first needed after it, and the zoom is converted when the
    // pages are written. So a bad zoom leaves a finished index.htm behind.
    const ErrorCase cases[] = {
        {"rows not a number", [](auto& s, auto&) { s.rows = "3.5"; }, "'3.5' is not a valid integer value", false, false},
        {"pictures per row not a number", [](auto& s, auto&) { s.perRow = ""; }, "'' is not a valid integer value", false, false},
        {"template missing", [](auto& s, auto& d) { s.useTemplate = true, s.templateFile = (d / "none.htm").string(); },
         "Cannot open file @/none.htm", false, false},
        {"output folder missing", [](auto& s, auto& d) { s.output = (d / "gone").string(); },
         "Cannot create file @/gone/index.htm", true, false},
        {"zoom not a number", [](auto& s, auto&) { s.zoom = "ten"; }, "'ten' is not a valid integer value", true, true},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that an index.htm from an earlier one cannot count as written
        // by this one.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        pixo::GallerySettings s = settings(2);
        c.change(s, dir);
        pixo::TThumbMaker thumbs;
        pixo::PageBuilder builder;
        bool started = false;
        builder.onStarted = [&] { started = true; };
        std::string error = c.error;
        if (const auto at = error.find('@'); at != std::string::npos)
            error.replace(at, 1, dir.string());
        try {
            builder.buildPages(s, thumbs);
            FAIL() << "no error";
        } catch (const vorn::Error& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(fs::exists(dir / "out" / "index.htm"), c.pagesWritten);
        EXPECT_EQ(thumbs.ZoomOut, 15); // the maker is set only at the very end
    }
}

// The thumbnails are made while the pages are written (with named
// temporaries they can be seen being made), and show only when the maker
// runs; a build whose pages fail leaves none of them behind.
TEST_F(PageBuild, ThumbnailsAreMadeWhileThePagesAreWrittenAndShowOnlyWhenTheMakerRuns)
{
    vorn::allowUnnamedTemporaries(false);
    // The switch belongs to no object of this test, so a destructor sets it back, also when a
    // failed ASSERT or an exception ends the test early.
    struct Restore {
        ~Restore() { vorn::allowUnnamedTemporaries(true); }
    } restore;
    const fs::path thumbs = dir / "out" / "thumbs";
    // '.' counts the temporaries, 't' the finished files with the prefix tn_. While the folder
    // does not exist yet the count is 0.
    auto count = [&](char first) {
        int n = 0;
        if (fs::is_directory(thumbs))
            for (const auto& e : fs::directory_iterator(thumbs))
                n += e.path().filename().string()[0] == first;
        return n;
    };
    for (const bool pagesFail : {false, true}) {
        SCOPED_TRACE(pagesFail ? "pages fail" : "pages written");
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        // A folder in the place of index.htm makes creating the page fail. By then the last
        // progress call has seen all thumbnails made as temporaries, so there is something to
        // remove.
        if (pagesFail)
            fs::create_directories(dir / "out" / "index.htm"); // the last thing written
        pixo::GallerySettings s = settings(3);
        for (const std::string& p : s.pictures)
            fixture::writeBytes(p, fixture::solidJpeg(200, 100, {0, 0, 0}));
        pixo::TThumbMaker maker;
        maker.InFiles = s.pictures;
        pixo::PageBuilder builder;
        // Runs inside buildPages, before any thumbnail may show. On the last call it polls until
        // there is one temporary per picture, at most 2000 times 5 ms, about 10 seconds.
        builder.onProgress = [&](int done, int total) {
            if (done < total)
                return;
            // Waits for work that is under way, not for a speed.
            for (int i = 0; i < 2000 && count('.') < total; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(count('.'), total);
            EXPECT_EQ(count('t'), 0);
        };
        if (pagesFail) {
            EXPECT_THROW(builder.buildPages(s, maker), vorn::Error);
            // The temporaries must be gone by the time the exception arrives; the folder itself
            // stays.
            EXPECT_TRUE(fs::is_empty(thumbs));
            continue;
        }
        builder.buildPages(s, maker);
        EXPECT_EQ(count('t'), 0);
        maker.MakeThumbs();
        EXPECT_EQ(count('t'), 3);
        EXPECT_EQ(count('.'), 0);
        EXPECT_EQ(fixture::decodeJpeg(fixture::readBytes((thumbs / ("tn_" + name(2))).string())).width, 20);
    }
}

TEST_F(PageBuild, ZoomIsOneByteAndCopiesAreNeverOverwritten)
{
    pixo::GallerySettings s = settings(2);
    s.zoom = "300";
    pixo::TThumbMaker thumbs;
    pixo::PageBuilder builder;
    builder.buildPages(s, thumbs);
    // The zoom keeps its low byte: 300 - 256 = 44, and further down -1 becomes 255.
    EXPECT_EQ(thumbs.ZoomOut, 44);

    fixture::writeBytes((dir / "out" / "images" / name(1)).string(), "edited copy");
    fixture::writeBytes((dir / "out" / "index.htm").string(), "old page");
    s.zoom = "-1";
    builder.buildPages(s, thumbs);
    EXPECT_EQ(thumbs.ZoomOut, 255);
    EXPECT_EQ(fixture::readBytes((dir / "out" / "images" / name(1)).string()), "edited copy");
    EXPECT_EQ(fixture::readBytes((dir / "out" / "images" / name(2)).string()), "picture 2");
    EXPECT_NE(fixture::readBytes((dir / "out" / "index.htm").string()), "old page");
    // No temporary files of the copies are left in "images".
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out" / "images"), fs::directory_iterator()), 2);
}

// Names go into href and src percent-encoded where a URL would read them
// otherwise (not ASCII, control bytes, " # % & ? \\), titles with numeric
// references for what is not ASCII; files keep their own names on disk.
TEST_F(PageBuild, NamesAndTitlesBeyondPlainAsciiMeanTheSameInEveryBrowser)
{
    struct Case {
        std::string file, url;
    };
    // Encoding goes byte by byte, so the lone byte \xE9, which is not valid UTF-8, becomes %E9.
    // The percent sign needs encoding too: left alone, 100%41.jpg would be read as 100A.jpg. The
    // last case lists characters that pass through unchanged, the space included.
    const Case cases[] = {
        {"caf\xC3\xA9.jpg", "caf%C3%A9.jpg"},
        {"\xE6\x97\xA5\xE6\x9C\xAC" ".jpg", "%E6%97%A5%E6%9C%AC.jpg"},
        {"#1.jpg", "%231.jpg"},
        {"100%41.jpg", "100%2541.jpg"},
        {"a&amp;b.jpg", "a%26amp;b.jpg"},
        {"why?.jpg", "why%3F.jpg"},
        {"say \"hi\".jpg", "say %22hi%22.jpg"},
        {"back\\slash.jpg", "back%5Cslash.jpg"},
        {"tab\there\x7F.jpg", "tab%09here%7F.jpg"},
        {"latin\xE9.jpg", "latin%E9.jpg"},
        {"plain name (1)+[x]=y;z,~'@!$*.jpg", "plain name (1)+[x]=y;z,~'@!$*.jpg"},
    };
    pixo::GallerySettings s;
    for (const Case& c : cases) {
        const std::string path = (dir / "src" / c.file).string();
        fixture::writeBytes(path, c.file);
        s.pictures.push_back(path);
    }
    s.output = (dir / "out").string();
    // The literal is split because b and e are hex digits and would be read as part of \x9C.
    // Eleven pictures at one row of six give two pages.
    s.pageName = "\xC3\x9C" "bersicht";
    s.rows = "1";
    s.perRow = "6";
    // Holds two-, three- and four-byte UTF-8 characters, a tag that must pass through, and a
    // cut-off sequence. Its two stray bytes, \xE9 and \x80, must come out one by one as 233 and
    // 8364, their characters in Windows-1252.
    s.title = "Caf\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5 \xF0\x9F\x93\xB7 <b>\xE9\x80";
    pixo::TThumbMaker thumbs;
    pixo::PageBuilder builder;
    builder.buildPages(s, thumbs);

    const std::string first = fixture::readBytes((dir / "out" / "\xC3\x9C" "bersicht.htm").string());
    const std::string second = fixture::readBytes((dir / "out" / "\xC3\x9C" "bersicht1.htm").string());
    const std::string title = "Caf&#233; &#8211; &#26085; &#128247; <b>&#233;&#8364;";
    EXPECT_NE(first.find("<title>" + title + "</title>\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("<h1><div align=\"center\">" + title + "</div></h1>\r\n"), std::string::npos);
    EXPECT_NE(first.find(topNext("%C3%9Cbersicht1.htm") + "\r\n"), std::string::npos);
    EXPECT_NE(second.find(topBack("%C3%9Cbersicht.htm") + "\r\n"), std::string::npos);
    const std::string pages = first + second;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_NE(pages.find("<a href=\"images/" + c.url + "\"><img src=\"thumbs/tn_" + c.url + "\"></a>\r\n"),
                  std::string::npos);
        EXPECT_EQ(fixture::readBytes((dir / "out" / "images" / c.file).string()), c.file);
    }
    // Only ASCII in the pages: nothing depends on the character set guessed.
    for (const char ch : pages)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
}

} // namespace
