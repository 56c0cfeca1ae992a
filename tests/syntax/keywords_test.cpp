// Identifier hashes, keyword tables and the HTML tag classification.
#include "syntax/htmlrtf.h"
#include "syntax/scanner.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::scan;

namespace {

int hashOf(HashWalk walk, const std::string& s, int* length = nullptr)
{
    // A length that no text can have, so a walk that left it unset would fail the length
    // comparison instead of passing by chance.
    int n = -1;
    int h = walk(s.c_str(), n);
    if (length)
        *length = n;
    return h;
}

// Puts the name in angle brackets and steps once, from "<" to the token behind it, whose kind is
// the answer. "/A" therefore becomes "</A>", with the slash as part of the name.
THTMLRTF::Kind tagKind(const std::string& name)
{
    const std::string text = "<" + name + ">";
    THTMLRTF c;
    c.LoadText(text);
    c.Advance();  // past "<"
    // A failed check here does not stop the helper. It shows that the returned kind belongs to a
    // shorter or longer token than the name asked for.
    EXPECT_EQ(c.TokenText(), name);
    return c.TokenKind();
}

} // namespace

TEST(Hashes, Examples)
{
    struct Case {
        HashWalk walk;
        const char* text;
        int hash, length;
    };
    // Letters count by their place in the alphabet, whatever their case: "HTML" is 8 + 20 + 13 +
    // 12 = 53. Digits add their value in markup ("h12x": 8 + 1 + 2 = 11) but nothing in script
    // ("LN10": 12 + 14 = 26). The length tells where the walk stopped: the Pascal walk still
    // counts the first digit or "_" and then ends, so "Begin_x" gives 6.
    const Case cases[] = {
        {markupHash, "HTML", 53, 4},      {markupHash, "/HTML>", 175, 5},  {markupHash, "H1", 9, 2},
        {markupHash, "!DOCTYPE", 211, 8}, {markupHash, "h12x", 11, 3},     {markupHash, ".x", 0, 0},
        {scriptHash, "function(", 102, 8}, {scriptHash, "LN10", 26, 4},   {scriptHash, "a_1 ", 32, 3},
        {pascalHash, "End1", 23, 4},      {pascalHash, "Begin_x", 37, 6},  {pascalHash, "end;", 23, 3},
        {sqlHash, "BASE_NAME", 60, 9},    {sqlHash, "ENTRY_POINT", 156, 11}, {sqlHash, "a1b", 3, 3},
    };
    for (const Case& c : cases) {
        int length = -1;
        EXPECT_EQ(hashOf(c.walk, c.text, &length), c.hash) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

TEST(KeywordTable, ComparesByValueAndLength)
{
    // Classify returns a word's position in this list, so the expected values below are 0, 1 and 2
    // and depend on the order here.
    const KeywordTable t({"LN2", "function", "if"}, scriptHash, kScriptValues);
    auto classify = [&](const std::string& s) {
        // The hash and length come from the walk the table was built with; those of another walk
        // would lead to the wrong slots.
        int n = 0;
        int h = scriptHash(s.c_str(), n);
        return t.Classify(s.c_str(), h, n);
    };
    EXPECT_EQ(classify("LN3"), 0);  // digits are all equal
    EXPECT_EQ(classify("ln2"), 0);
    EXPECT_EQ(classify("FUNCTION"), 1);
    EXPECT_EQ(classify("If"), 2);
    EXPECT_EQ(classify("fi"), KeywordTable::kDefault);   // same hash, other letters
    EXPECT_EQ(classify("LN22"), KeywordTable::kDefault); // same hash, other length
    // The slots end after "function", the highest hash (102).
    EXPECT_EQ(t.Slots(), 103);
    EXPECT_EQ(classify("zzzx"), KeywordTable::kDefault);   // 102
    EXPECT_EQ(classify("zzzy"), KeywordTable::kOverflow);  // 103
    EXPECT_EQ(classify(std::string(20, 'z')), KeywordTable::kOverflow);  // 520
    // A word the walk stops inside could never match.
    EXPECT_THROW(KeywordTable({"if", "else-if"}, scriptHash, kScriptValues), std::logic_error);
}

TEST(HtmlTags, EveryListedNameIsATagKeywordInAnyCase)
{
    const char* const names[] = {
        "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND", "BIG",
        "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE", "COL",
        "COLGROUP", "COMMENT", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "EM", "EMBED", "FIELDSET",
        "FONT", "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML",
        "I", "IFRAME", "ILAYER", "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER",
        "LEGEND", "LI", "LINK", "LISTING", "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NEXTID", "NOBR",
        "NOEMBED", "NOFRAMES", "NOLAYER", "NOSCRIPT", "OBJECT", "OL", "OPTION", "P", "PARAM", "PLAINTEXT",
        "PRE", "Q", "S", "SAMP", "SCRIPT", "SELECT", "SERVER", "SMALL", "SPACER", "SPAN", "STRIKE",
        "STRONG", "STYLE", "SUB", "SUP", "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD",
        "TITLE", "TR", "TT", "U", "UL", "VAR", "WBR", "XMP", "!DOCTYPE"};
    for (const char* n : names) {
        std::string upper = n, lower = n;
        // The cast matters because tolower is undefined for negative values other than EOF, and
        // char may be signed. The digits and the "!" come back unchanged.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(tagKind(upper), THTMLRTF::kTagKeyword) << upper;
        EXPECT_EQ(tagKind(lower), THTMLRTF::kTagKeyword) << lower;
    }
}

TEST(HtmlTags, ClosingFormsOnlyWhereListed)
{
    for (const char* n : {"/A", "/td", "/Legend", "/SCRIPT", "/h6", "/XMP", "/var"})
        EXPECT_EQ(tagKind(n), THTMLRTF::kTagKeyword) << n;
    // With the slash worth 122 these hashes stay inside the table, "/BR" being 122 + 2 + 18 = 142,
    // so the result is an unknown tag and not the attribute name that a hash past the end gives.
    for (const char* n : {"/BR", "/IMG", "/HR", "/META", "/INPUT", "/WBR", "/AREA"})
        EXPECT_EQ(tagKind(n), THTMLRTF::kUnknownTag) << n;
}

TEST(HtmlTags, SlotsLengthsAndOverflow)
{
    EXPECT_EQ(tagKind("Td"), THTMLRTF::kTagKeyword);
    EXPECT_EQ(tagKind("H7"), THTMLRTF::kUnknownTag);     // slot 15 has no keyword
    EXPECT_EQ(tagKind("HH"), THTMLRTF::kUnknownTag);     // 16, as "P" is 16 but longer
    EXPECT_EQ(tagKind("DOCTYPE"), THTMLRTF::kUnknownTag);
    EXPECT_EQ(tagKind("zzzzzzzzzz"), THTMLRTF::kAttributeName);  // hash 260: beyond the table
    // The table ends after the highest tag hash, 243.
    EXPECT_EQ(tagKind("ZZZZZZZZZI"), THTMLRTF::kUnknownTag);     // 243
    EXPECT_EQ(tagKind("ZZZZZZZZZJ"), THTMLRTF::kAttributeName);  // 244
    // 24 + 25 + 26 + 26 + 25 = 126, well inside the table, but no keyword matches.
    EXPECT_EQ(tagKind("xyzzy"), THTMLRTF::kUnknownTag);
}
