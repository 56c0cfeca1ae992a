// TThumbMaker on real JPEG files made by the fixture, checked on the decoded output.
#include "gallery/thumbmaker.h"
#include "testkit/scratch.h"
#include "jpeg_fixture.h"
#include "platform/errors.h"
#include "platform/io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using fixture::Colour;
using pixo::TThumbMaker;

namespace {

// Gives each test a folder of its own and a maker pointed at "out" inside it. Tests write their
// pictures with picture() beside "out", run MakeThumbs and look at the result through thumb(),
// which uses the fixture's decoder. As the pictures are not in "out", counting its entries finds
// thumbnails and leftovers alone. The maker lasts for the whole test, so settings made in one
// round of a loop carry over to the next.
class ThumbMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        fs::create_directories(dir / "out");
        maker.OutputDir = (dir / "out").string();
    }
    
    std::string picture(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        fixture::writeBytes(path, bytes);
        return path;
    }
    // Works only while the maker writes to "out" with the prefix tn_; a test that changes either
    // has to read the file itself.
    fixture::Decoded thumb(const std::string& name) const
    {
        return fixture::decodeJpeg(fixture::readBytes((dir / "out" / ("tn_" + name)).string()));
    }

    vorn::testkit::ScratchFolder scratch{"thumbs"};
    fs::path dir;
    TThumbMaker maker;
};

// Black pictures on a fill colour: the drawn rectangle is dark, the rest the fill.
struct PlacementCase {
    const char* what;
    int w, h;
    // The mode decides which numbers count. thCrop takes the size from zoom, in percent, and
    // passes over width and height: 1000 x 500 at 10 gives 100 x 50. thFill makes a thumbnail of
    // exactly width x height and passes over zoom.
    pixo::TMode mode;
    int zoom, width, height;
    Colour fill;
    int thumbW, thumbH;
    int x0, y0, x1, y1; // drawn rectangle, right and bottom exclusive
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.what;
}

class Placement : public ThumbMaker, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, SizeAndPlacementOnTheDecodedThumbnail)
{
    const PlacementCase& c = GetParam();
    maker.InFiles = {picture("p.jpg", fixture::solidJpeg(c.w, c.h, {0, 0, 0}))};
    maker.Mode = c.mode;
    maker.ZoomOut = static_cast<pixo::TZoom>(c.zoom);
    maker.Width = c.width;
    maker.Height = c.height;
    maker.FillColor = {static_cast<std::uint8_t>(c.fill.r), static_cast<std::uint8_t>(c.fill.g),
                       static_cast<std::uint8_t>(c.fill.b)};
    maker.MakeThumbs();

    const fixture::Decoded t = thumb("p.jpg");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.width, c.thumbW);
    ASSERT_EQ(t.height, c.thumbH);
    // Luma in whole numbers with weights that add up to 1000, so a grey fill keeps its value: 200,
    // 200, 200 gives 200.
    const int fillLuma = (c.fill.r * 299 + c.fill.g * 587 + c.fill.b * 114) / 1000;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            const int l = t.luma(x, y);
            // JPEG is lossy, most of all along the edge between black and fill, hence the wide
            // limits. They still cannot be confused: the darkest fill is 200, so a fill pixel has
            // at least 160 and a picture pixel less than 40.
            if (inside)
                ASSERT_LT(l, 40) << "picture at " << x << "," << y;
            else
                ASSERT_NEAR(l, fillLuma, 40) << "fill at " << x << "," << y;
        }
    }
}

// In thFill the longer side fills the frame and the odd pixel of the margin goes below or to the
// right: 1000 x 500 in 50 x 50 is drawn 50 x 25, starts at (50 - 25) div 2 = 12 and ends before
// row 37, which leaves 13 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"crop fills the thumbnail", 1000, 500, pixo::thCrop, 10, 50, 50, {255, 255, 255}, 100, 50, 0, 0, 100, 50},
        PlacementCase{"wide in a square: 12 rows above, 13 below", 1000, 500, pixo::thFill, 15, 50, 50, {255, 255, 255}, 50, 50, 0, 12, 50, 37},
        PlacementCase{"high in a square: 12 columns left", 500, 1000, pixo::thFill, 15, 50, 50, {255, 255, 255}, 50, 50, 12, 0, 37, 50},
        PlacementCase{"fill colour used", 1000, 500, pixo::thFill, 15, 50, 50, {200, 200, 200}, 50, 50, 0, 12, 50, 37},
        // 3:1 into 10 x 2: drawn height round(10/3) = 3 > 2, top (2-3) div 2 = 0.
        PlacementCase{"drawn taller than the frame is clipped", 300, 100, pixo::thFill, 15, 10, 2, {255, 255, 255}, 10, 2, 0, 0, 10, 2},
        // 5:4 into 8 x 8: drawn height 8/1.25 = 6.4 -> 6, top 1.
        PlacementCase{"rounding of the drawn size", 500, 400, pixo::thFill, 15, 8, 8, {255, 255, 255}, 8, 8, 0, 1, 8, 7}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// At 10 percent each thumbnail pixel covers ten source columns, five black and five white, whose
// mean is 127.5. Quality 100 keeps the stripes in the source file, and the samples two pixels in
// from the border are spread over the whole thumbnail.
TEST_F(ThumbMaker, AreaAveragingTurnsFineStripesGrey)
{
    // One-pixel black and white stripes: any point sampling gives black or white.
    maker.InFiles = {picture("s.jpg", fixture::makeJpeg(800, 800, [](int x, int) {
        return x % 2 ? Colour{255, 255, 255} : Colour{0, 0, 0};
    }, {.quality = 100}))};
    maker.ZoomOut = 10;
    maker.MakeThumbs();
    const fixture::Decoded t = thumb("s.jpg");
    ASSERT_EQ(t.width, 80);
    for (int y = 2; y < 78; y += 5)
        for (int x = 2; x < 78; x += 5)
            ASSERT_NEAR(t.luma(x, y), 128, 20) << x << "," << y;
}

// Stored picture 64 x 32 with red, green, blue and yellow quadrants (TL, TR,
// BL, BR). Expected upright quadrants follow the EXIF meaning of each value.
TEST_F(ThumbMaker, ExifOrientationIsDrawnUprightAndSizedUpright)
{
    const Colour R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, Y{255, 255, 0};
    // The colours change at x = 32 and y = 16, both multiples of the 16-pixel blocks of 4:2:0, so
    // no block of the stored picture mixes two colours.
    const auto quadrants = [&](int x, int y) { return y < 16 ? (x < 32 ? R : G) : (x < 32 ? B : Y); };
    struct Case {
        int orientation;
        Colour tl, tr, bl, br;
    };
    // Example: 6 means the stored picture is to be turned a quarter clockwise. The stored left
    // column, red over blue, becomes the top row read from right to left, so the upright top is
    // blue, red and the bottom yellow, green.
    const Case cases[] = {{1, R, G, B, Y}, {2, G, R, Y, B}, {3, Y, B, G, R}, {4, B, Y, R, G},
                          {5, R, B, G, Y}, {6, B, R, Y, G}, {7, Y, G, B, R}, {8, G, Y, R, B}};
    // Reduces a decoded colour to the letter of the closest pure one, by squared distance, so that
    // JPEG loss does not matter and a failure prints a letter. The starting 1 << 30 is above the
    // largest possible distance, 3 x 255 x 255.
    const auto nearest = [&](Colour c) {
        const Colour all[] = {R, G, B, Y};
        const char* names = "RGBY";
        int best = 0, bestD = 1 << 30;
        for (int i = 0; i < 4; ++i) {
            const int d = (c.r - all[i].r) * (c.r - all[i].r) + (c.g - all[i].g) * (c.g - all[i].g) +
                          (c.b - all[i].b) * (c.b - all[i].b);
            if (d < bestD)
                best = i, bestD = d;
        }
        return names[best];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const std::string file = "o" + std::to_string(c.orientation) + ".jpg";
        // The odd orientations are written little-endian and the even ones big-endian, and number
        // 6 has another APP1 segment in front, so the reader meets both byte orders and must not
        // stop at the first APP1.
        maker.InFiles = {picture(file, fixture::makeJpeg(64, 32, quadrants,
                                                         {.orientation = c.orientation,
                                                          .littleEndian = c.orientation % 2 == 1,
                                                          .xmpFirst = c.orientation == 6}))};
        maker.ZoomOut = 50;
        maker.MakeThumbs();
        const fixture::Decoded t = thumb(file);
        const bool sideways = c.orientation >= 5;
        ASSERT_EQ(t.width, sideways ? 16 : 32);
        ASSERT_EQ(t.height, sideways ? 32 : 16);
        // Quarter and three-quarter points are the middles of the quadrants, far from the blurred
        // borders: 8 and 24 across, 4 and 12 down in a 32 x 16 thumbnail.
        const int qx = t.width / 4, qy = t.height / 4;
        EXPECT_EQ(nearest(t.at(qx, qy)), nearest(c.tl));
        EXPECT_EQ(nearest(t.at(3 * qx, qy)), nearest(c.tr));
        EXPECT_EQ(nearest(t.at(qx, 3 * qy)), nearest(c.bl));
        EXPECT_EQ(nearest(t.at(3 * qx, 3 * qy)), nearest(c.br));
    }
}

TEST_F(ThumbMaker, GrayCmykAndProgressivePicturesGiveColourThumbnails)
{
    struct Case {
        const char* name;
        fixture::JpegOptions options;
        Colour picture, expected;
    };
    // Each picture is one flat colour, so scaling cannot change it and the tolerance of 8 has to
    // cover only the colour conversions and JPEG rounding. All three go through a single run, 120
    // x 80 at 25 percent giving 30 x 20.
    const Case cases[] = {
        {"gray.jpg", {.kind = fixture::Kind::Gray}, {90, 90, 90}, {90, 90, 90}},
        {"cmyk.jpg", {.kind = fixture::Kind::AdobeCmyk}, {200, 40, 60}, {200, 40, 60}},
        {"progressive.jpg", {.progressive = true}, {30, 160, 220}, {30, 160, 220}},
    };
    for (const Case& c : cases)
        maker.InFiles.push_back(picture(c.name, fixture::solidJpeg(120, 80, c.picture, c.options)));
    maker.ZoomOut = 25;
    maker.MakeThumbs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixture::Decoded t = thumb(c.name);
        ASSERT_EQ(t.error, "");
        ASSERT_EQ(t.width, 30);
        ASSERT_EQ(t.height, 20);
        const Colour m = t.at(15, 10);
        EXPECT_NEAR(m.r, c.expected.r, 8);
        EXPECT_NEAR(m.g, c.expected.g, 8);
        EXPECT_NEAR(m.b, c.expected.b, 8);
    }
}

TEST_F(ThumbMaker, NamesKeepTheExtensionAndGoBesideThePictureWithoutOutputDir)
{
    int events = 0;
    maker.OnThumbCreated = [&](const std::string&, int, int, const pixo::TJPEGImage&) { ++events; };
    maker.MakeThumbs(); // empty InFiles: nothing at all
    EXPECT_EQ(events, 0);

    // An empty OutputDir means the picture's own folder, so the prefix is what keeps the thumbnail
    // from taking the picture's name. The width of 15 further down comes from the maker's starting
    // zoom of 15 percent.
    maker.OutputDir.clear();
    maker.FilePrefix = "small-";
    maker.InFiles = {picture("x.JPG", fixture::solidJpeg(100, 100, {10, 10, 10}))};
    maker.MakeThumbs();
    const std::string written = fixture::readBytes((dir / "small-x.JPG").string());
    EXPECT_EQ(fixture::decodeJpeg(written).width, 15);
    EXPECT_EQ(events, 1);
}

TEST_F(ThumbMaker, EventsArriveInPictureOrderWithTheEncodedImage)
{
    maker.Threads = 2;
    // The widths go round 40, 60, 80, so neighbours in the list differ and a thumbnail reported
    // under the wrong number shows. count starts at 1: count 3 belongs to e2.jpg, 80 wide and so
    // 40 at 50 percent.
    for (int i = 0; i < 7; ++i)
        maker.InFiles.push_back(picture("e" + std::to_string(i) + ".jpg",
                                        fixture::solidJpeg(40 + 20 * (i % 3), 40, {100, 0, 0})));
    std::vector<int> counts;
    maker.ZoomOut = 50;
    maker.OnThumbCreated = [&](const std::string& file, int count, int total, const pixo::TJPEGImage& image) {
        EXPECT_EQ(total, 7);
        EXPECT_EQ(file, (dir / "out" / ("tn_e" + std::to_string(count - 1) + ".jpg")).string());
        // The thumbnail is on disk when it is reported, and it is the image handed over.
        EXPECT_EQ(fixture::readBytes(file), std::string(reinterpret_cast<const char*>(image.data), image.size));
        EXPECT_EQ(image.width, (40 + 20 * ((count - 1) % 3)) / 2);
        counts.push_back(count);
    };
    maker.MakeThumbs();
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ThumbMaker, ThumbnailBelowOnePixelFailsAndLeavesTheOldFileAlone)
{
    struct Case {
        int w, h;
        pixo::TMode mode;
        int width, height;
        const char* error;
    };
    // The zoom is 2 percent and fractions are dropped: 40 x 30 gives 0.8 x 0.6, so 0 x 0, and the
    // width is reported as it is checked first. 300 x 30 gives 6 x 0 and so reaches the height
    // check. In thFill the same checks apply to Width and Height as set, negative values included.
    const Case cases[] = {{40, 30, pixo::thCrop, 0, 0, "Invalid Width"},
                          {300, 30, pixo::thCrop, 0, 0, "Invalid Height"},
                          {40, 30, pixo::thFill, 0, 0, "Invalid Width"},
                          {40, 30, pixo::thFill, 5, -1, "Invalid Height"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        maker.InFiles = {picture("small.jpg", fixture::solidJpeg(c.w, c.h, {0, 0, 0}))};
        fixture::writeBytes((dir / "out" / "tn_small.jpg").string(), "old thumbnail");
        maker.ZoomOut = 2;
        maker.Mode = c.mode;
        maker.Width = c.width;
        maker.Height = c.height;
        try {
            maker.MakeThumbs();
            FAIL() << "no error";
        } catch (const vorn::Error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(fixture::readBytes((dir / "out" / "tn_small.jpg").string()), "old thumbnail");
        // The one entry is the old thumbnail, so the failed run left no temporary either.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    }
}

// A bad picture between two good ones: a clear error naming it, the thumbnail
// before it kept, nothing written for it or after it, in either way of running.
TEST_F(ThumbMaker, HostilePicturesGiveAClearErrorAndKeepEarlierThumbnails)
{
    std::string huge = fixture::solidJpeg(16, 16, {0, 0, 0});
    // FF C0 starts the baseline frame header. After the marker come two bytes of length and one of
    // precision, so the height is at sof + 5 and 6 and the width at sof + 7 and 8, high byte
    // first; 0xEA60 is 60000.
    const auto sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = '\xEA'; // 60000 x 60000
    huge[sof + 6] = huge[sof + 8] = '\x60';
    const std::string good = fixture::makeJpeg(400, 300, [](int x, int y) { return Colour{x % 256, y % 256, 7}; });
    // The largest sizes a header can declare, with nothing after the header,
    // and with 100 kB of filler: neither may be decoded at all.
    const auto sos = huge.find("\xFF\xDA");
    // Cuts right behind the scan header. The segment's length counts its own two bytes but not the
    // marker, hence the 2; its low byte is enough because this header is far shorter than 256
    // bytes.
    std::string bomb = huge.substr(0, sos + 2 + static_cast<unsigned char>(huge[sos + 3]));
    bomb[sof + 5] = bomb[sof + 6] = bomb[sof + 7] = bomb[sof + 8] = '\xFF';
    std::string padded = bomb + std::string(100000, 'A');
    padded[sof + 6] = padded[sof + 8] = '\xDC'; // 65500, the decoder's own limit
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty.jpg", "", "Empty input file"},
        {"text.jpg", "<html>not a picture</html>", "Not a JPEG file"},
        {"cut-in-header.jpg", good.substr(0, 300), "JPEG error"},
        {"huge.jpg", huge, "too large"},
        {"bomb.jpg", bomb, "Maximum supported image dimension is 65500 pixels"},
        {"padded-bomb.jpg", padded, "too large for its data (65500 x 65500 pixels in 100"},
        {"missing.jpg", "", "Cannot open file"},
    };
    for (int threads : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " threads " + std::to_string(threads));
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            // picture() writes the file even for the missing case, which is why that one is
            // removed again; the path stays in the list and must be named in the error.
            std::string bad = picture(c.name, c.bytes);
            if (std::string(c.name) == "missing.jpg")
                fs::remove(bad);
            maker.Threads = threads;
            maker.InFiles = {picture("a.jpg", good), bad, picture("b.jpg", good)};
            // The folder is not emptied between the two modes, so the second run writes over
            // tn_a.jpg. The widths rest on the maker's starting values: 400 at 15 percent is 60 in
            // thCrop, and Width is 50 in thFill.
            for (pixo::TMode mode : {pixo::thCrop, pixo::thFill}) {
                maker.Mode = mode;
                int events = 0;
                maker.OnThumbCreated = [&](const std::string&, int, int, const pixo::TJPEGImage&) { ++events; };
                try {
                    maker.MakeThumbs();
                    FAIL() << "no error";
                } catch (const vorn::Error& e) {
                    const std::string text = e.what();
                    EXPECT_NE(text.find(bad), std::string::npos) << text;
                    EXPECT_NE(text.find(c.says), std::string::npos) << text;
                }
                // One event, for a.jpg alone. With two threads b.jpg may already be under way when
                // the bad picture fails, yet it must be neither reported nor left on disk.
                EXPECT_EQ(events, 1);
                EXPECT_EQ(thumb("a.jpg").width, mode == pixo::thCrop ? 60 : 50);
                EXPECT_FALSE(fs::exists(dir / "out" / ("tn_" + std::string(c.name))));
                EXPECT_FALSE(fs::exists(dir / "out" / "tn_b.jpg"));
                // No temporary files left behind either.
                EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
            }
        }
    }
}

// A partly downloaded picture: the rows that arrived are drawn, the decoder
// fills the rest, and the pictures after it still get their thumbnails.
TEST_F(ThumbMaker, TruncatedPictureGivesWhatDecodesAndTheRunGoesOn)
{
    // The picture is not progressive, so its rows are stored from top to bottom and the first
    // third of the bytes holds only rows of the red half.
    const std::string whole = fixture::makeJpeg(400, 400, [](int, int y) {
        return y < 200 ? Colour{230, 20, 20} : Colour{20, 20, 230};
    });
    const std::string good = fixture::solidJpeg(200, 100, {0, 0, 0});
    for (int threads : {1, 2}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        maker.Threads = threads;
        maker.InFiles = {picture("a.jpg", good), picture("cut.jpg", whole.substr(0, whole.size() / 3)),
                         picture("b.jpg", good)};
        maker.ZoomOut = 10;
        std::vector<int> counts;
        maker.OnThumbCreated = [&](const std::string&, int count, int, const pixo::TJPEGImage&) {
            counts.push_back(count);
        };
        maker.MakeThumbs();
        EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
        const fixture::Decoded t = thumb("cut.jpg");
        ASSERT_EQ(t.error, "");
        ASSERT_EQ(t.width, 40);
        ASSERT_EQ(t.height, 40);
        // A third of the data holds the top rows: red there, no blue anywhere.
        EXPECT_GT(t.at(20, 3).r, 180);
        EXPECT_LT(t.at(20, 3).b, 80);
        // Had the blue half arrived, blue would be near 230 here; a value below 150 shows that the
        // row was filled in by the decoder.
        EXPECT_LT(t.at(20, 36).b, 150);
        EXPECT_EQ(thumb("b.jpg").width, 20);
    }
}

// Segments the decoder passes over without reading them (here 60 kB of
// APP2 after the start marker) reach past the first read of the file.
TEST_F(ThumbMaker, LongSkippedSegmentsSpanTheFileReads)
{
    std::string bytes = fixture::solidJpeg(300, 200, {20, 40, 220});
    const std::string payload(60000, 'i');
    // The length field is high byte first and counts itself: 60000 + 2 = 60002 is 0xEA62, so EA,
    // then 62. It has 16 bits, so a payload can have at most 65533 bytes. Inserting at 2 puts the
    // segment directly behind the two-byte start marker.
    const std::string app2 = std::string("\xFF\xE2", 2) + static_cast<char>((payload.size() + 2) >> 8) +
                             static_cast<char>((payload.size() + 2) & 0xFF) + payload;
    bytes.insert(2, app2);
    maker.InFiles = {picture("icc.jpg", bytes)};
    maker.ZoomOut = 10;
    maker.MakeThumbs();
    const fixture::Decoded t = thumb("icc.jpg");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(t.width, 30);
    EXPECT_NEAR(t.at(15, 10).b, 220, 8);
    EXPECT_NEAR(t.at(15, 10).r, 20, 8);
}

// A run started ahead counts only when MakeThumbs comes with the settings it
// was started with; otherwise MakeThumbs makes its own, and what was made
// ahead never shows (named temporaries would show if left behind).
TEST_F(ThumbMaker, RunStartedAheadCountsOnlyUnderItsOwnSettings)
{
    vorn::allowUnnamedTemporaries(false);
    struct Restore {
        ~Restore() { vorn::allowUnnamedTemporaries(true); }
    } restore;
    const std::string a = picture("a.jpg", fixture::solidJpeg(200, 100, {0, 0, 0}));
    const std::string b = picture("b.jpg", fixture::solidJpeg(100, 200, {0, 0, 0}));
    const std::string out = (dir / "out").string(), other = (dir / "other").string();
    // What the run ahead is started with. MakeThumbs later always runs for a and b at zoom 10 into
    // "out" with tn_, so the first case matches and each of the next four differs in a single
    // setting.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int zoom;
        std::string folder, prefix;
        bool cancel;
    };
    const Case cases[] = {
        {"the same settings", {a, b}, 10, out, "tn_", false},
        {"another zoom", {a, b}, 25, out, "tn_", false},
        {"another folder", {a, b}, 10, other, "tn_", false},
        {"another prefix", {a, b}, 10, out, "x_", false},
        {"other pictures", {b}, 10, out, "tn_", false},
        {"cancelled", {a, b}, 10, out, "tn_", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& d : {dir / "out", dir / "other"}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        maker.Threads = 2;
        maker.InFiles = c.files;
        // Zoom, folder and prefix are handed over here, while the pictures come from InFiles as it
        // stands at this call. That is why InFiles is set before and put back to both pictures
        // afterwards.
        maker.StartAhead(static_cast<pixo::TZoom>(c.zoom), c.folder, c.prefix);
        if (c.cancel) {
            maker.CancelAhead();
            // Checked directly after CancelAhead: it must not return while a temporary is still
            // there.
            EXPECT_TRUE(fs::is_empty(dir / "out"));
        }
        maker.InFiles = {a, b};
        maker.ZoomOut = 10;
        std::vector<std::string> reported;
        maker.OnThumbCreated = [&](const std::string& file, int, int, const pixo::TJPEGImage&) { reported.push_back(file); };
        maker.MakeThumbs();
        // The outcome is the same whether the run ahead was used or thrown away: both pictures
        // reported once, in order, under their final names.
        EXPECT_EQ(reported, (std::vector<std::string>{out + "/tn_a.jpg", out + "/tn_b.jpg"}));
        EXPECT_EQ(thumb("a.jpg").width, 20);
        EXPECT_EQ(thumb("b.jpg").height, 20);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 2);
        EXPECT_TRUE(fs::is_empty(dir / "other"));
    }
}

// 108 megapixels, above any cap on the declared size that would refuse real
// photos: decoded at 1/8 scale for a thumbnail of 10 percent.
TEST_F(ThumbMaker, LargePhotosDecodeAtTheScaleTheThumbnailNeeds)
{
    // In full this picture takes 12000 x 9000 x 3 bytes, 324 MB. At 1/8 it is 1500 x 1125, about 5
    // MB, and still larger than the 1200 x 900 to be drawn. The test checks the size and colour of
    // the result, not the scale itself.
    maker.InFiles = {picture("big.jpg", fixture::solidJpeg(12000, 9000, {40, 160, 90}, {.quality = 50}))};
    maker.ZoomOut = 10;
    maker.MakeThumbs();
    const fixture::Decoded t = thumb("big.jpg");
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(t.width, 1200);
    EXPECT_EQ(t.height, 900);
    EXPECT_NEAR(t.at(600, 450).g, 160, 8);
}

// The cap is on the decode at the scale drawing needs, not on the picture.
TEST(Picture, DecodeMemoryCapIsOnTheScaledOutput)
{
    const std::string bytes = fixture::solidJpeg(800, 800, {10, 200, 10});
    pixo::Limits limits;
    // 30000 bytes are exactly what the 100 x 100 decode takes, so a decode that just meets the cap
    // must pass. The whole picture would take 800 x 800 x 3 = 1920000.
    limits.maxDecodeBytes = 100 * 100 * 3; // the picture at 1/8, no more
    {
        pixo::Picture p(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "p.jpg", limits);
        pixo::Bitmap small(100, 100, {255, 255, 255});
        p.draw(small, 0, 0, 100, 100);
        EXPECT_NEAR(small.at(50, 50).g, 200, 8);
    }
    // Built outside the try on purpose: the header alone, with the same cap, must be accepted, and
    // the error may come only from draw. One column more than 100 rules out 1/8, and 200 x 200 x 3
    // = 120000 is over the cap.
    pixo::Picture p(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "p.jpg", limits);
    pixo::Bitmap larger(101, 100, {255, 255, 255});
    try {
        p.draw(larger, 0, 0, 101, 100); // needs 1/4: 200 x 200
        FAIL() << "no error";
    } catch (const vorn::Error& e) {
        EXPECT_NE(std::string(e.what()).find("p.jpg: Picture too large (800 x 800 pixels: decoding it at 200 x 200"),
                  std::string::npos)
            << e.what();
    }
}

// Drawing at full decoding scale, byte for byte against the area average
// worked out here the plain way, in the same float steps: each target pixel's
// share of each source pixel, summed across a row, then down, then rounded.
// Windows that are clipped, shrunk and grown, narrow and wide all count.
TEST(Picture, DrawingIsTheAreaAverageOfTheDecodedPixelsByteForByte)
{
    const int W = 96, H = 60;
    const std::string bytes = fixture::makeJpeg(W, H, [](int x, int y) {
        const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
        return Colour{static_cast<int>(h >> 24), (x * 13 + y * 5) % 256, static_cast<int>((h >> 8) & 255)};
    });
    // The reference pixels come from the fixture's decoder, so the comparison also needs both
    // decoders to give equal pixels at full scale.
    const fixture::Decoded src = fixture::decodeJpeg(bytes);
    ASSERT_EQ(src.width, W);
    struct Taps {
        std::vector<int> first;
        std::vector<std::vector<float>> weights;
    };
    // For each of dst target pixels, the source pixels its window [i, i + 1) x n / dst touches,
    // and their shares scaled to a sum of 1. Shrinking 96 to 72, the step is 4/3: pixel 0 covers 0
    // to 1.33 and gets weights 3/4 and 1/4, pixel 1 gets 1/2 and 1/2. Growing 96 to 120, the step
    // is 0.8: pixel 1 covers 0.8 to 1.6, with 1/4 of source 0 and 3/4 of source 1.
    const auto taps = [](int dst, int n) {
        Taps t;
        const double scale = static_cast<double>(n) / dst;
        for (int i = 0; i < dst; ++i) {
            const double a = i * scale, b = (i + 1) * scale;
            const int j1 = std::min(n, static_cast<int>(std::ceil(b)));
            // j1 is held to n and j0 to j1 - 1, so rounding in the products can neither reach past
            // the last source pixel nor leave the window empty.
            const int j0 = std::min(j1 - 1, static_cast<int>(std::floor(a)));
            std::vector<float> w;
            double sum = 0;
            for (int j = j0; j < j1; ++j) {
                const double share = std::max(0.0, std::min(b, j + 1.0) - std::max(a, static_cast<double>(j)));
                w.push_back(static_cast<float>(share));
                sum += share;
            }
            // Should rounding leave a window without any share, the last pixel takes it all, and
            // the sum of 1 keeps the division below from dividing by zero.
            if (sum <= 0)
                w.back() = 1, sum = 1;
            for (float& x : w)
                x = static_cast<float>(x / sum);
            t.first.push_back(j0);
            t.weights.push_back(w);
        }
        return t;
    };
    struct Case {
        int x, y, w, h; // drawn rectangle in a 120 x 80 target, above half size: decoded at 1/1
    };
    // 72 x 45 is 3/4 both ways: weights of 1/4 and 3/4 give exact halves to round.
    const Case cases[] = {{0, 0, 96, 60}, {0, 0, 120, 80}, {3, 2, 72, 45}, {-7, -5, 77, 40}, {60, 50, 90, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        pixo::Picture p(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "p.jpg");
        pixo::Bitmap target(120, 80, {1, 2, 3});
        p.draw(target, c.x, c.y, c.w, c.h);
        // Weights are made for the whole drawn rectangle even where it lies partly outside the
        // target. Clipping skips pixels but must not change the scale of the visible ones.
        const Taps across = taps(c.w, W), down = taps(c.h, H);
        for (int v = 0; v < c.h; ++v) {
            for (int u = 0; u < c.w; ++u) {
                const int tx = c.x + u, ty = c.y + v;
                if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height)
                    continue;
                // The order is part of the expectation: across in float first, then down. Adding
                // in another order can differ in the last bit, and at an exact half that bit
                // decides the rounded byte.
                float sum[3] = {0, 0, 0};
                for (std::size_t r = 0; r < down.weights[v].size(); ++r) {
                    float row[3] = {0, 0, 0};
                    for (std::size_t k = 0; k < across.weights[u].size(); ++k) {
                        const Colour s = src.at(across.first[u] + static_cast<int>(k), down.first[v] + static_cast<int>(r));
                        row[0] += across.weights[u][k] * s.r;
                        row[1] += across.weights[u][k] * s.g;
                        row[2] += across.weights[u][k] * s.b;
                    }
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += down.weights[v][r] * row[ch];
                }
                const pixo::Rgb got = target.at(tx, ty);
                // lround takes halves away from zero, so 2.5 becomes 3; the clamp catches sums
                // that float error puts just outside 0 to 255.
                const int want[3] = {static_cast<int>(std::clamp(std::lround(sum[0]), 0L, 255L)),
                                     static_cast<int>(std::clamp(std::lround(sum[1]), 0L, 255L)),
                                     static_cast<int>(std::clamp(std::lround(sum[2]), 0L, 255L))};
                ASSERT_EQ((std::array<int, 3>{got.r, got.g, got.b}), (std::array<int, 3>{want[0], want[1], want[2]}))
                    << "at " << tx << "," << ty;
            }
        }
    }
}

TEST_F(ThumbMaker, OutputFolderThatCannotBeWrittenIsReported)
{
    maker.InFiles = {picture("a.jpg", fixture::solidJpeg(100, 100, {0, 0, 0}))};
    maker.OutputDir = (dir / "nowhere").string();
    try {
        maker.MakeThumbs();
        FAIL() << "no error";
    } catch (const vorn::Error& e) {
        // The message must name the thumbnail's final path, not that of a temporary.
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + (dir / "nowhere" / "tn_a.jpg").string());
    }
}

} // namespace

// The quicker Huffman decoder against the library's own: the same pixels at
// every scale, and the library's result wherever the data is damaged.
TEST(Picture, QuickDecoderDrawsWhatTheLibraryDecoderDraws)
{
    const auto noise = [](int x, int y) {
        const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
        return Colour{static_cast<int>(h >> 24), static_cast<int>((h >> 16) & 255), static_cast<int>((h >> 8) & 255)};
    };
    const auto photo = [](int x, int y) {
        return Colour{(x * 3 + y) % 256, static_cast<int>(128 + 100 * std::sin(x * 0.05)), (x ^ y) & 255};
    };
    using Opt = fixture::JpegOptions;
    using fixture::Kind;
    // Damage: cut the data short, or put a marker (RST0, which no restart
    // interval expects) or 0xFF bytes into it.
    enum Damage { None, Cut, Marker, Garbage };
    struct Case {
        const char* what;
        int w, h;
        std::function<Colour(int, int)> pixel;
        Opt options;
        Damage damage;
        bool quick; // the quicker decoder reads it to the end
    };
    Opt q100;
    q100.quality = 100;
    Opt gray;
    gray.kind = Kind::Gray;
    Opt cmyk;
    cmyk.kind = Kind::AdobeCmyk;
    Opt full;
    full.fullChroma = true;
    full.optimize = true;
    Opt restarts;
    restarts.restartRows = 2;
    Opt progressive;
    progressive.progressive = true;
    // quick says which decoder must finish the picture. Restart markers, progressive files and
    // each kind of damage must end with the library's decoder, while sampling, colour type and
    // Huffman tables made for the picture must not.
    const Case cases[] = {
        {"noise at quality 100, past the reads' 256 KB", 700, 500, noise, q100, None, true},
        {"smooth 4:2:0", 333, 250, photo, {}, None, true},
        {"grey", 250, 171, noise, gray, None, true},
        {"Adobe CMYK", 161, 97, photo, cmyk, None, true},
        {"4:4:4 with tables of its own", 203, 130, noise, full, None, true},
        {"restart markers", 240, 160, photo, restarts, None, false},
        {"progressive", 240, 160, photo, progressive, None, false},
        {"cut short", 333, 250, noise, {}, Cut, false},
        {"marker in the data", 333, 250, noise, {}, Marker, false},
        {"0xFF bytes in the data", 333, 250, noise, {}, Garbage, false},
    };
    for (const Case& c : cases) {
        std::string bytes = fixture::makeJpeg(c.w, c.h, c.pixel, c.options);
        // Three fifths into the file is well inside the coded picture data of these noise
        // pictures, behind the headers, so the picture still opens and the damage is met while
        // decoding.
        const std::size_t mid = bytes.size() * 3 / 5;
        if (c.damage == Cut)
            bytes.resize(mid);
        else if (c.damage == Marker)
            bytes[mid] = '\xFF', bytes[mid + 1] = '\xD0';
        else if (c.damage == Garbage)
            std::fill(bytes.begin() + static_cast<long>(mid), bytes.begin() + static_cast<long>(mid) + 6, '\xFF');
        // Thumbnail sizes for the scales 1/8, 1/4, 1/2 and 1/1.
        for (const int part : {9, 5, 3, 1}) {
            SCOPED_TRACE(std::string(c.what) + ", 1/" + std::to_string(part) + " of the size");
            // Each size is below its scale and above the next smaller one. For 333 wide: 333 / 9 =
            // 37 fits into 1/8 (42 pixels), 66 needs 1/4 (84), 111 needs 1/2 (167) and 333 the
            // full size.
            const int w = std::max(1, c.w / part), h = std::max(1, c.h / part);
            // Takes a fresh Picture for each call, so nothing decoded by one way can serve the
            // other. The target is larger than the drawn rectangle, by 2 columns at each side and
            // 1 row above and below, and returned whole, so writing outside the rectangle would
            // show as well.
            const auto draw = [&](bool quick, bool* drawnQuickly) {
                pixo::Picture p(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "p.jpg");
                p.setQuickDecoding(quick);
                pixo::Bitmap target(w + 4, h + 2, {1, 2, 3});
                p.draw(target, 2, 1, w, h);
                *drawnQuickly = p.drawnQuickly();
                return target.pixels;
            };
            bool quickly = false, slowly = true;
            const std::vector<std::uint8_t> library = draw(false, &slowly);
            const std::vector<std::uint8_t> quick = draw(true, &quickly);
            EXPECT_FALSE(slowly);
            EXPECT_EQ(quickly, c.quick);
            // The plain comparison with == keeps a failure from printing two whole pixel arrays.
            ASSERT_TRUE(quick == library);
        }
    }
}

// Read from a file, a picture the quicker decoder gives back is read again
// from where its header started.
TEST_F(ThumbMaker, PictureGivenBackByTheQuickDecoderIsReadAgainFromItsFile)
{
    std::string bytes = fixture::makeJpeg(160, 120, [](int x, int y) { return Colour{x, y, (x * y) & 255}; });
    bytes.resize(bytes.size() * 2 / 3);
    // The text in front is 17 bytes long, the offset given to fseek below. The picture thus starts
    // in the middle of the file, and going back to the file's beginning instead of the header's
    // would find no JPEG.
    const std::string path = picture("cut.jpg", "some bytes before" + bytes);
    const vorn::UniqueFile in(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(in);
    std::fseek(in.get(), 17, SEEK_SET);
    pixo::Picture fromFile(in.get(), path);
    pixo::Bitmap got(20, 15, {0, 0, 0});
    fromFile.draw(got, 0, 0, 20, 15);
    // Shows that the test took the path it is about: the quicker decoder is on by default here,
    // and the cut data made it give the picture back.
    EXPECT_FALSE(fromFile.drawnQuickly());

    // The same cut bytes, drawn by the library's decoder alone from memory, give the pixels that
    // the second reading of the file has to match.
    pixo::Picture fromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "cut.jpg");
    fromMemory.setQuickDecoding(false);
    pixo::Bitmap want(20, 15, {0, 0, 0});
    fromMemory.draw(want, 0, 0, 20, 15);
    EXPECT_TRUE(got.pixels == want.pixels);
}
