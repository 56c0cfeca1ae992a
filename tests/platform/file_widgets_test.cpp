// File names through QString and back.
#include "platform/file_widgets.h"
#include "testkit/scratch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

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

TEST(FileList, ASecondFolderAddsItsFilesInNameOrder)
{
    int argc = 1;
    char name[] = "platform_gui_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const vorn::testkit::ScratchFolder scratch("file-list");
    const QString dir = QString::fromStdString(scratch.path().string());
    QDir(dir).mkpath(QStringLiteral("user"));
    QDir(dir).mkpath(QStringLiteral("shipped"));
    auto touch = [&](const QString& name) {
        QFile f(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("user/mine.qzu"));
    touch(QStringLiteral("user/html1.qzl"));  // hides the shipped list of that name
    touch(QStringLiteral("shipped/html1.qzl"));
    touch(QStringLiteral("shipped/html2.qzl"));
    touch(QStringLiteral("shipped/notes.txt"));
    FileListBox list(QStringLiteral("*.qzl;*.qzu"));
    list.setDirectory(dir + QStringLiteral("/user"), dir + QStringLiteral("/shipped"));
    ASSERT_EQ(list.count(), 3);
    const QStringList expected{QStringLiteral("user/html1.qzl"), QStringLiteral("shipped/html2.qzl"),
                               QStringLiteral("user/mine.qzu")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.filePath(i), dir + QLatin1Char('/') + expected[i]);
    // The same folder twice lists it once.
    list.setDirectory(dir + QStringLiteral("/shipped"), dir + QStringLiteral("/shipped/"));
    EXPECT_EQ(list.count(), 2);
}
