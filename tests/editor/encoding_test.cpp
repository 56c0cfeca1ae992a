#include "platform/encoding.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(Encoding, CharactersAreCountedByTheirLeadingBytes)
{
    const struct {
        std::string bytes;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"plain ASCII\r\n", 13},
        {"caf\xC3\xA9", 4},
        // Two, three and four bytes a character, across the eight-byte steps.
        {"1234567\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", 11},
        {std::string(8, '\xC3') + std::string(8, '\xA9'), 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterCount(c.bytes), c.characters) << c.bytes;
}

TEST(Encoding, StrictUtf8)
{
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII\r\n", true},
        {std::string("a\0b", 3), true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"caf\xE9", false},              // a Windows-1252 e acute
        {"\xC0\xAF", false},             // overlong '/'
        {"\xE0\x80\xAF", false},         // overlong, three bytes
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"\xC3", false},                 // cut short
        {"\xE2\x82", false},
        {"\x80", false},                 // a lone continuation byte
        {"sixteen ASCII by\xE9tes", false},  // past the first eight-byte steps
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
        // The same verdict when the bytes come in blocks cut anywhere, a
        // sequence's bytes in two or three blocks.
        const std::string text = "ab" + c.bytes + "\xC3\xA9" + c.bytes;
        for (std::size_t i = 0; i <= text.size(); ++i)
            for (std::size_t j = i; j <= text.size(); ++j) {
                Utf8Check check;
                check.feed(std::string_view(text).substr(0, i));
                check.feed(std::string_view(text).substr(i, j - i));
                check.feed(std::string_view(text).substr(j));
                EXPECT_EQ(check.valid(), isValidUtf8(text)) << c.bytes << " cut at " << i << ", " << j;
            }
    }
}

TEST(Encoding, EveryWindows1252ByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string pane = windows1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(pane));
    EXPECT_EQ(utf8ToWindows1252(pane), all);
    // The euro sign is 0x80; the undefined 0x81 keeps its value.
    EXPECT_EQ(windows1252ToUtf8("\x80\x81"), "\xE2\x82\xAC\xC2\x81");
}

TEST(Encoding, CharacterOutsideTheCodePageIsReportedWithItsLine)
{
    try {
        utf8ToWindows1252("ok\r\nstill ok\r\n\xCE\xA9");  // Greek capital omega
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("U+03A9"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}
