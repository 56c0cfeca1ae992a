// The syntax table: the names the editor's syntax box lists, the extensions
// that choose a syntax when a file is opened, and the converter behind each.
#include "testkit/syntax_checks.h"
#include "syntax/converters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

using namespace vorn;

TEST(SyntaxTable, NamesInTheEditorsOrder)
{
    std::vector<std::string_view> names;
    for (const SyntaxEntry& e : syntaxTable())
        names.push_back(e.name);
    // The whole list is compared, so adding, renaming or moving an entry in the table means
    // changing this one too.
    const std::vector<std::string_view> expected = {"HTML", "PHP", "JAVA SCRIPT", "VBSCRIPT",
                                                    "DELPHI SCRIPT", "SQL", "XML", "CSS"};
    EXPECT_EQ(names, expected);
}

TEST(SyntaxTable, ExtensionsChooseTheEditorsSyntax)
{
    // The match is exact: the dot is required, case counts and the whole extension must agree. SQL
    // is in the table, yet ".sql" does not select it.
    const std::pair<std::string_view, const char*> cases[] = {
        {".htm", "HTML"},    {".html", "HTML"},         {".php", "PHP"}, {".java", "JAVA SCRIPT"},
        {".js", "JAVA SCRIPT"}, {".vbs", "VBSCRIPT"},   {".pas", "DELPHI SCRIPT"}, {".xml", "XML"},
        {".css", "CSS"},     {".CSS", nullptr},         {".scss", nullptr},
        {".sql", nullptr},   {".HTM", nullptr},         {".txt", nullptr}, {"htm", nullptr},
        {"", nullptr},       {".html.bak", nullptr},
    };
    for (const auto& [ext, name] : cases) {
        const SyntaxEntry* e = syntaxForExtension(ext);
        EXPECT_EQ(e ? std::string(e->name) : "(none)", name ? name : "(none)") << ext;
    }
}

TEST(SyntaxTable, EveryEntryFindsItselfAndMakesItsOwnConverter)
{
    // Markup, comments, braces, quotes and both "\r\n" and "\n" give each converter something of
    // its own to colour.
    const std::string text = "<p class=\"x\">a &amp; b</p>\r\n// c { d }\r\nbegin end; 'e' $f\n";
    for (const SyntaxEntry& e : syntaxTable()) {
        SCOPED_TRACE(std::string(e.name));
        // Compares addresses, so the lookup must return the table's own entry and not a copy. Two
        // entries sharing a name would fail here as well.
        EXPECT_EQ(findSyntax(e.name), &e);
        EXPECT_FALSE(syntaxtest::corpusFolder(e.name).empty());
        auto own = e.create();
        auto byName = createConverter(e.name);
        ASSERT_TRUE(own && byName);
        // typeid needs an expression of the polymorphic base type to report the converter's real
        // class; applied to the pointers it would only compare pointer types.
        const TRTFSyntax& a = *own;
        const TRTFSyntax& b = *byName;
        EXPECT_EQ(typeid(a), typeid(b));
        own->LoadText(text);
        EXPECT_EQ(own->RtfText(), syntaxtest::convert(e.name, text));
        EXPECT_EQ(isHtmlSyntax(e.name), e.name == "HTML");
    }
}

TEST(SyntaxTable, AnyOtherNameFallsToHtml)
{
    const std::string text = "<b>x</b> // y\r\n";
    // Near misses of real names: wrong case, a missing blank, a trailing blank. The lookup finds
    // none of them, yet isHtmlSyntax is true for each and the conversion equals HTML's.
    for (std::string_view other : {"html", "", "Sql", "JAVASCRIPT", "HTML "}) {
        EXPECT_EQ(findSyntax(other), nullptr) << other;
        EXPECT_TRUE(isHtmlSyntax(other)) << other;
        EXPECT_EQ(syntaxtest::convert(other, text), syntaxtest::convert("HTML", text)) << other;
    }
}
