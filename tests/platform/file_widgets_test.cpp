// File names through QString and back.
#include "platform/file_widgets.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(PathText, EveryByteStringSurvivesTheRoundTrip)
{
    const std::string names[] = {
        "plain", "caf\xc3\xa9", "\xf0\x9f\x98\x80 smile",   // valid UTF-8
        "caf\xe9", "\x80", "\xc3", "a\xc3(b",               // Latin-1, lone and cut-off sequences
        "\xc0\x80", "\xe0\x80\xaf",                          // overlong forms
        "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff\xfe",      // surrogate, past U+10FFFF, never UTF-8
    };
    for (const std::string& name : names)
        EXPECT_EQ(toPath(fromPath(name)), name) << name;
    // Valid names read as the locale's decoder reads them.
    EXPECT_EQ(fromPath("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(fromPath("\xf0\x9f\x98\x80").size(), 2);
    // Text typed by a user encodes as UTF-8, a stray surrogate as U+FFFD.
    EXPECT_EQ(toPath(QStringLiteral("\u20ac")), "\xe2\x82\xac");
    EXPECT_EQ(toPath(QString(QChar(0xD800))), "\xef\xbf\xbd");
}
