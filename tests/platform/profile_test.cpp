/*
 * Pins down the rules for reading and changing INI-style settings. profileGet and profileSet work
 * on text alone, so their rules are tables of text in and text out; the ProfileFile tests then go
 * through a real file in a scratch folder. Reading is lenient: a missing file, section or key
 * gives the caller's default. Writing throws Error when the file cannot be written. The two
 * integer parsers differ in the same way: profileParseInt takes what it can, strToInt refuses
 * anything malformed.
 */
#include "platform/errors.h"
#include "testkit/scratch.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// One lookup in a text. The lookup is made with an empty default, so an empty expected value
// covers both a missing key and a key without a value.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* expected;
};

TEST(Profile, ReadRules)
{
    // The search ends at the first section of the right name: in the duplicate section case b
    // stands only in the second [S] and is not found. A line is split at its first '=', so "k=a=b"
    // gives "a=b".
    const ReadCase cases[] = {
        {"plain", "[Main]\r\nPath=c:\\web\r\n", "Main", "Path", "c:\\web"},
        {"section without regard to case", "[MAIN]\r\nPath=x\r\n", "main", "Path", "x"},
        {"key without regard to case", "[Main]\r\nPATH=x\r\n", "Main", "path", "x"},
        {"blanks around key and value", "[ Main ]\r\n  Path =  x y  \r\n", "Main", "Path", "x y"},
        {"matching quotes dropped", "[Main]\r\nPath=\"a b\"\r\n", "Main", "Path", "a b"},
        {"missing key", "[Main]\r\nPath=x\r\n", "Main", "Other", ""},
        {"missing section", "[Main]\r\nPath=x\r\n", "Else", "Path", ""},
        {"key of another section", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
        {"comment is not a key", "[Main]\r\n;Path=no\r\nPath=yes\r\n", "Main", "Path", "yes"},
        {"duplicate key: first wins", "[Main]\r\nk=1\r\nk=2\r\n", "Main", "k", "1"},
        {"duplicate section: first wins", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "b", ""},
        {"no final line end", "[Main]\r\nk=last", "Main", "k", "last"},
        {"CR-only line ends", "[Main]\rk=1\rj=2\r", "Main", "j", "2"},
        {"LF-only line ends", "[Main]\nk=1\n", "Main", "k", "1"},
        {"BOM", "\xEF\xBB\xBF[Main]\r\nk=1\r\n", "Main", "k", "1"},
        {"empty value", "[Main]\r\nk=\r\n", "Main", "k", ""},
        {"value with '='", "[Main]\r\nk=a=b\r\n", "Main", "k", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileGet(c.text, c.section, c.key, ""), c.expected) << c.name;
}

TEST(Profile, IntegerRules)
{
    // Reading stops at the first character that does not fit, so "12ab" gives 12 and "0x" gives 0.
    // Too large a number wraps modulo 2^32 instead of failing: 2147483648 becomes INT_MIN, and
    // -4294967295 becomes 1, since -4294967295 + 4294967296 = 1.
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42}, {"-7", -7}, {" 12 ", 12}, {"0x1F", 31}, {"0XfF", 255}, {"12ab", 12},
        {"abc", 0}, {"", 0}, {"0x", 0}, {"0xFFFFFFFF", -1},
        {"-2147483648", INT_MIN}, {"2147483647", INT_MAX}, {"2147483648", INT_MIN},
        {"-0x80000000", INT_MIN}, {"-4294967296", 0}, {"-4294967295", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileParseInt(c.value), c.expected) << c.value;
}

// before and after are whole texts, so a change to any byte outside the key in question fails the
// case too.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(Profile, WriteRules)
{
    // A key that is found keeps its own spelling: "PATH" changes the line "Path=old" to
    // "Path=new". A new key goes in front of the blank lines that end its section. The file's own
    // line ends are copied, with CR LF for an empty file. A key added after an unfinished last
    // line leaves the text unfinished, while a new section ends with a line end.
    const WriteCase cases[] = {
        {"replace in place, comments and order kept",
         "; settings\r\n[Main]\r\nA=1\r\nPath=old\r\nB=2\r\n", "main", "PATH", "new",
         "; settings\r\n[Main]\r\nA=1\r\nPath=new\r\nB=2\r\n"},
        {"add key at the end of its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"add section at the end", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"no final line end, key added", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2"},
        {"no final line end, section added", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"CR-only file keeps its line ends", "[A]\rx=1\r", "A", "x", "9", "[A]\rx=9\r"},
        {"CR-only file, new key", "[A]\rx=1\r", "A", "y", "2", "[A]\rx=1\ry=2\r"},
        {"BOM kept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
        {"duplicate key: first replaced", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "3", "[A]\r\nx=3\r\nx=2\r\n"},
        {"empty value", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileSet(c.before, c.section, c.key, c.value), c.after) << c.name;
}

TEST(Profile, VeryLongLines)
{
    // Would be cut short by a fixed line buffer. The value must also survive whole when another
    // key is added beside it.
    const std::string longValue(200000, 'v');
    std::string text = "[A]\r\nk=" + longValue + "\r\n";
    EXPECT_EQ(profileGet(text, "A", "k", ""), longValue);
    text = profileSet(text, "A", "j", "1");
    EXPECT_EQ(profileGet(text, "A", "k", ""), longValue);
    EXPECT_EQ(profileGet(text, "A", "j", ""), "1");
}

// SetUp only works out the path. The file itself does not exist until a test writes it.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        file = (dir / "vornpro.ini").string();
    }
    vorn::testkit::ScratchFolder scratch{"profile"};
    fs::path dir;
    std::string file;
};

TEST_F(ProfileFile, MissingFileReadsEmptyAndZero)
{
    EXPECT_EQ(readProfileString(file, "A", "k"), "");
    EXPECT_EQ(readProfileString(file, "A", "k", "def"), "def");
    EXPECT_EQ(readProfileInt(file, "A", "k"), 0);
    // Reading must not create the file.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ProfileFile, WriteThenReadBack)
{
    writeProfileString(file, "Options", "Wrap", "1");
    writeProfileString(file, "Options", "Left", "0x10");
    writeProfileString(file, "Recent", "File1", "/home/u/a b.htm");
    // Sections stand in the order they were first written, and the value 0x10 is stored as given,
    // not turned into 16.
    EXPECT_EQ(readFile(file), "[Options]\r\nWrap=1\r\nLeft=0x10\r\n[Recent]\r\nFile1=/home/u/a b.htm\r\n");
    EXPECT_EQ(readProfileInt(file, "options", "wrap"), 1);
    // The section and key were written with capitals, and 0x10 is read as hexadecimal: 16.
    EXPECT_EQ(readProfileInt(file, "options", "left"), 16);
    EXPECT_EQ(readProfileInt(file, "options", "none", 5), 5);
}

TEST_F(ProfileFile, UnwritableFileFails)
{
    // Writing does not create the parent folder, so this fails even for root, whom permissions
    // alone would not stop.
    const std::string bad = (dir / "missing-folder" / "x.ini").string();
    try {
        writeProfileString(bad, "A", "k", "v");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + bad);
    }
}

// Far larger than any profile file: read as a missing one, and kept as it is.
TEST_F(ProfileFile, AFileLargerThanTheLimitReadsAsMissingAndIsKept)
{
    // The text is kMaxProfileBytes + 13 bytes long. The key stands at the very start, so a reader
    // that merely cut the file at the limit would find 1; getting "def" shows that the file is
    // refused whole.
    const std::string text = "[A]\r\nk=1\r\n;" + std::string(kMaxProfileBytes, 'x') + "\r\n";
    writeFile(file, text);
    EXPECT_EQ(readProfileString(file, "A", "k", "def"), "def");
    EXPECT_EQ(readProfileInt(file, "A", "k", 7), 7);
    try {
        // This has to fail as well: a write starting from the empty content that readers see would
        // replace the whole file with one key.
        writeProfileString(file, "A", "k", "2");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }
    EXPECT_EQ(readFile(file), text);
}

TEST(IntegerParse, Rules)
{
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit an
    // int.
    const struct {
        const char* text;
        int value;
    } good[] = {{"0", 0}, {"42", 42}, {"-42", -42}, {"+7", 7}, {"  12", 12},
                {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& c : good)
        EXPECT_EQ(strToInt(c.text), c.value) << c.text;

    // Blanks may stand before the number but not after it. Hexadecimal is refused, and a number
    // out of range throws instead of wrapping as in profileParseInt.
    for (const char* bad : {"", "abc", "12a", "1 2", "12 ", "-", "2147483648", "0x10", "99999999999999999999"}) {
        try {
            strToInt(bad);
            // Unlike FAIL, this does not leave the test, so the remaining inputs are still tried.
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

} // namespace
