// The five script converters: their keyword lists (every word in any case,
// near-misses not), the Pascal and SQL styles as the pane reads them, the
// Pascal asm colour beyond the colour table, and inputs meant to break a
// scanner.
#include "testkit/syntax_checks.h"
#include "syntax/jscriptrtf.h"
#include "syntax/pasrtf.h"
#include "syntax/phprtf.h"
#include "syntax/scanner.h"
#include "syntax/sqlrtf.h"
#include "syntax/vbscriptrtf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace vorn;
using vorn::syntaxtest::checkRoundTrip;
using vorn::syntaxtest::checkTokens;
using vorn::syntaxtest::convert;

namespace {

// The keyword lists as the languages' rules give them, independent of the
// converters' own tables.
const char* const kJScriptWords =
    "abs acos action alert alinkColor Anchor anchor anchors appCodeName Applet applets appName "
    "appVersion Area arguments Array array asin atan atan2 back bgColor big blink blur bold Boolean "
    "border break Button caller ceil charAt Checkbox checked clearTimeout click close closed comment "
    "complete confirm constructor continue cookie cos current Date defaultChecked defaultSelected "
    "defaultStatus defaultValue description document domain E elements else embeds enabledPlugin "
    "encoding escape eval exp fgColor filename FileUpload fixed floor focus fontcolor fontsize for "
    "Form form forms forward Frame frames Function function getDate getDay getHours getMinutes "
    "getMonth getSeconds getTime getTimezoneOffset getYear go hash height Hidden history host "
    "hostname href hspace if Image images in index indexOf isNaN italics javaEnabled join lastIndexOf "
    "lastModified length Link link linkColor links LN10 LN2 location log LOG10E LOG2E loop lowsrc "
    "Math max MAX_VALUE method MimeType mimeTypes min MIN_VALUE name NaN navigator NEGATIVE_INFINITY "
    "new next Number object onAbort onBlur onChange onClick onError onFocus onLoad onMouseOut "
    "onMouseOver onReset onSelect onSubmit onUnload open opener Option options parent parse "
    "parseFloat parseInt Password pathname PI Plugin plugins port POSITIVE_INFINITY pow previous "
    "prompt property protocol prototype Radio random referrer refresh reload replace Reset reset "
    "return reverse round scroll search Select select selected selectedIndex self setDate setHours "
    "setMinutes setMonth setSeconds setTime setTimeout setYear sin small sort split sqrt SQRT1_2 "
    "SQRT2 src status strike String sub submit substring suffixes sup taint taintEnabled tan target "
    "Text text Textarea this title toGMTString toLocaleString toLowerCase top toString toUpperCase "
    "type unescape untaint URL userAgent UTC value valueOf var vlinkColor vspace while width window "
    "with write writeln "
    ;
// Adjacent literals join with nothing between them, so each line has to end in a space. Without it
// the last word of one line and the first of the next would fuse, and the count kept in
// languages() would no longer match.
const char* const kPhpWords =
    "and array break case cfunction class const continue default die do double echo else elseif empty "
    "endfor endif endswitch endwhile eval exit extends false float for function global highlight_file "
    "highlight_string if include int integer isset list new object old_function or print real require "
    "return show_source static string switch true unset var while xor __FILE__ __LINE__ "
    ;
const char* const kVBScriptWords =
    "And Byref Byval Call Case Class Const Dim Do Each Else End Eqv Erase Error Exit Explicit For "
    "Function Get If Imp Is Let Loop Mod Next Not On Option Or Private property Public Randomize "
    "ReDim Rem Select Set Sub Then Wend While Xor "
    ;
const char* const kPascalWords =
    "Absolute Abstract And Array As Asm Assembler Automated Begin Case Cdecl Class Const Constructor "
    "Default Destructor Dispid Dispinterface Div Do Downto Dynamic Else End Except Export Exports "
    "External Far File Finalization Finally For Forward Function Goto If Implementation In Inherited "
    "Initialization Inline Interface Is Label Library Message Mod Near Nil Not Object Of Or Out "
    "Override Packed Pascal Private Procedure Program Property Protected Public Published Raise "
    "Record Register Repeat Resourcestring Safecall Set Shl Shr Stdcall String Stringresource Then "
    "Threadvar To Try Type Unit Until Uses Var Virtual While With Xor "
    ;
// Kept apart from the list above because these words are keywords only inside a property
// declaration and plain identifiers elsewhere.
const char* const kPascalPropertyWords =
    "Index Nodefault Read Readonly Stored Write Writeonly "
    ;
const char* const kSqlWords =
    "ACTIVE AFTER ALL ALTER AND ANY AS ASC ASCENDING AT AUTO BASE_NAME BEFORE BEGIN BETWEEN BY CACHE "
    "CAST CHECK COLUMN COMMIT COMMITTED COMPUTED CONDITIONAL CONSTRAINT CONTAINING COUNT CREATE "
    "CURRENT CURSOR DATABASE DEBUG DECLARE DEFAULT DELETE DESC DESCENDING DISTINCT DO DOMAIN DROP "
    "ELSE END ENTRY_POINT ESCAPE EXCEPTION EXECUTE EXISTS EXIT EXTERNAL EXTRACT FILTER FOR FOREIGN "
    "FROM FULL FUNCTION GENERATOR GRANT GROUP HAVING IF IN INACTIVE INDEX INNER INSERT INTO IS "
    "ISOLATION JOIN KEY LEFT LEVEL LIKE MERGE NAMES NO NOT NULL OF ON ONLY OR ORDER OUTER PARAMETER "
    "PASSWORD PLAN POSITION PRIMARY PRIVILEGES PROCEDURE PROTECTED READ RETAIN RETURNS REVOKE RIGHT "
    "ROLLBACK SCHEMA SELECT SET SHADOW SHARED SNAPSHOT SOME SUSPEND TABLE THEN TO TRANSACTION TRIGGER "
    "UNCOMMITTED UNION UNIQUE UPDATE USER USING VIEW WAIT WHEN WHERE WHILE WITH WORK "
    ;

// Splits at any run of white space, so the space at the end of a list yields no empty word.
std::vector<std::string> splitWords(const char* list)
{
    std::vector<std::string> words;
    std::istringstream in(list);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// f is std::toupper or std::tolower, which take an int that must be EOF or fit an unsigned char;
// hence the cast.
std::string withCase(std::string w, int (*f)(int))
{
    for (char& c : w)
        c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return w;
}

// Even positions become upper case and odd ones lower case, so "begin" turns into "BeGiN". This
// catches a comparison that only knows words written in a single case.
std::string alternating(std::string w)
{
    for (std::size_t i = 0; i < w.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(w[i]);
        w[i] = static_cast<char>(i % 2 ? std::tolower(c) : std::toupper(c));
    }
    return w;
}

// Byte comparison as the languages define it: case-blind letters, and (for
// the script walk) all digits alike.
bool sameWord(const std::string& a, const std::string& b)
{
    // Comes first because the loop indexes b with positions of a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Any digit matches any other, so "LN3" counts as the listed "LN2". A digit against a
        // letter falls through to the comparison below and fails.
        if (std::isdigit(x) && std::isdigit(y))
            continue;
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// What one script converter is expected to do with its keywords, next to the number of words its
// own table reports.
struct Language {
    const char* syntax;
    int keywordColor, identifierColor;
    std::vector<std::string> words;
    // Counts entries, not distinct spellings: the JavaScript list has both "Anchor" and "anchor",
    // and each counts.
    std::size_t listed;    // how many the rules list
    int tableWords;        // how many the converter's table holds
    bool pascal;           // a digit or "_" makes any word an identifier
    // Has to end at a token boundary, or colorAfter cannot find the word and returns -1.
    const char* prefix;    // text before the word (the property state)
};

// Builds the expectations for the five converters. The word lists come from this file and only the
// table sizes from the converters, so a word lost or added on either side shows up as a
// difference.
std::vector<Language> languages()
{
    // The Pascal table holds both groups, so the lists are joined for the count of 97. The prefix
    // "property " then puts every word inside a declaration, where the second group has the
    // keyword colour as well.
    auto pascalAll = splitWords(kPascalWords);
    for (auto& w : splitWords(kPascalPropertyWords))
        pascalAll.push_back(w);
    return {
        {"JAVA SCRIPT", 3, 2, splitWords(kJScriptWords), 248, TJScriptRTF::Keywords().WordCount(), false, ""},
        {"PHP", 4, 2, splitWords(kPhpWords), 55, TPHPRTF::Keywords().WordCount(), false, ""},
        {"VBSCRIPT", 3, 2, splitWords(kVBScriptWords), 44, TVBScriptRTF::Keywords().WordCount(), false, ""},
        {"DELPHI SCRIPT", 3, 2, pascalAll, 97, TPasRTF::Keywords().WordCount(), true, "property "},
        {"SQL", 3, 2, splitWords(kSqlWords), 126, TSQLRTF::Keywords().WordCount(), false, ""},
    };
}

// The colour of the token that begins right after prefix, and its text.
std::pair<int, std::string> colorAfter(std::string_view syntax, const std::string& prefix, const std::string& word)
{
    // The space after the word ends its token, so the scanner does not meet the end of the text
    // while still reading it.
    const std::string text = prefix + word + " ";
    auto c = createConverter(syntax);
    c->LoadText(text);
    // Adds up token lengths until they cover the prefix. With an empty prefix the loop does not
    // run and the first token is the one wanted.
    std::size_t offset = 0;
    while (!c->AtEnd() && offset < prefix.size()) {
        offset += c->TokenText().size();
        c->Advance();
    }
    // Either the text ran out or a token reached across the end of the prefix, so no token begins
    // at the word. The colour -1 equals none of the expected ones and fails the caller's check.
    if (c->AtEnd() || offset != prefix.size())
        return {-1, ""};
    // The text is copied because the converter and the source string both end with this call.
    return {c->TokenColor(), std::string(c->TokenText())};
}

std::string readAll(const fs::path& p)
{
    // Binary mode keeps CR LF as two bytes on every platform. A file that cannot be opened gives
    // an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends whole units until at least the given number of bytes is there, so the result may run
// over by up to one byte less than a unit; that is why the reserve adds a unit. The unit must not
// be empty, or the loop would not end.
std::string repeat(const std::string& unit, std::size_t bytes)
{
    std::string s;
    s.reserve(bytes + unit.size());
    while (s.size() < bytes)
        s += unit;
    return s;
}

} // namespace

TEST(ScriptKeywords, EveryListedWordInAnyCaseAndNoNearMiss)
{
    for (const Language& lang : languages()) {
        SCOPED_TRACE(lang.syntax);
        // Checks the list in this file first: a mistake in it would make everything below
        // meaningless for this language, so the test stops here.
        ASSERT_EQ(lang.words.size(), lang.listed);
        // The loop over the words finds those the table lacks. Only this count notices a word that
        // the table has and the list does not.
        EXPECT_EQ(lang.tableWords, static_cast<int>(lang.listed));
        const std::string prefix = lang.prefix;
        auto isKeyword = [&](const std::string& w) {
            // A digit or "_" rules a Pascal word out before the list is searched, so "End0" is
            // expected as an identifier.
            if (lang.pascal && w.find_first_of("0123456789_") != std::string::npos)
                return false;
            for (const std::string& k : lang.words)
                if (sameWord(k, w))
                    return true;
            return false;
        };
        for (const std::string& w : lang.words) {
            for (const std::string& s : {w, withCase(w, std::toupper), withCase(w, std::tolower), alternating(w)}) {
                auto [color, text] = colorAfter(lang.syntax, prefix, s);
                // The colour alone could come from a token that covers just part of the word, so
                // its text is compared too.
                EXPECT_EQ(text, s);
                EXPECT_EQ(color, lang.keywordColor) << s;
            }
            // Another length, and a digit or "_" where the walk stops.
            std::vector<std::string> misses = {w + "0", w + "_", w + "x", "x" + w};
            // The length checks keep the shortened word from being empty and put the "_" inside
            // the word, with letters on both sides: "Begin" becomes "Begi" and "B_gin".
            if (w.size() > 1)
                misses.push_back(w.substr(0, w.size() - 1));
            if (w.size() > 2)
                misses.push_back(w.substr(0, 1) + "_" + w.substr(2));
            for (const std::string& m : misses) {
                auto [color, text] = colorAfter(lang.syntax, prefix, m);
                EXPECT_EQ(text, m);
                // A changed word can still be a keyword. "anchors" without its last letter is the
                // listed "anchor", and "atan" with a 0 added matches "atan2", since digits are
                // alike. The expectation is therefore worked out for each word.
                EXPECT_EQ(color, isKeyword(m) ? lang.keywordColor : lang.identifierColor) << m;
            }
        }
    }
}

TEST(ScriptKeywords, PascalPropertyWordsOnlyInsideAPropertyDeclaration)
{
    for (const std::string& w : splitWords(kPascalPropertyWords)) {
        // Without "property" before it the word is an ordinary identifier, colour 2.
        EXPECT_EQ(colorAfter("DELPHI SCRIPT", "", w).first, 2) << w;
        // The name, the colon and the type leave the declaration open, so the word after them
        // still gets the keyword colour.
        EXPECT_EQ(colorAfter("DELPHI SCRIPT", "property X: T ", w).first, 3) << w;
        // A semicolon closes the declaration; so do a comment and the keyword "end" in the two
        // checks after this.
        EXPECT_EQ(colorAfter("DELPHI SCRIPT", "property X; ", w).first, 2) << w;
        EXPECT_EQ(colorAfter("DELPHI SCRIPT", "property X (* c *) ", w).first, 2) << w;
        EXPECT_EQ(colorAfter("DELPHI SCRIPT", "property X end ", w).first, 2) << w;
    }
}

// What the pane gets: Pascal and SQL comments italic, keywords bold, the
// Pascal asm tokens at index 9 of a table that ends at 8.
TEST(ScriptStyles, BoldItalicAndTheAsmIndexReachThePane)
{
    // Looks up the style at the first place where what occurs, which works because there is one
    // style per byte of text. If it does not occur, find gives npos and at() throws, so a wrong
    // sample cannot read outside the styles.
    auto styleAt = [](const RtfStyles& s, const std::string& text, std::string_view what) {
        return static_cast<std::uint8_t>(s.styles.at(text.find(what)));
    };
    {
        const std::string text = "begin { c }\r\nasm mov eax, 1 end;";
        const RtfStyles s = readRtfStyles(convert("DELPHI SCRIPT", text));
        ASSERT_EQ(s.text, text);
        // Nine entries have the indexes 0 to 8, so the asm colour checked below has no entry in
        // the table and must still come through the reader unchanged.
        ASSERT_EQ(s.colors.size(), 9u);
        const std::uint8_t begin = styleAt(s, text, "begin"), comment = styleAt(s, text, "{ c }");
        EXPECT_TRUE(styleBold(begin) && !styleItalic(begin) && styleColor(begin) == 3);
        EXPECT_TRUE(styleItalic(comment) && !styleBold(comment) && styleColor(comment) == 1);
        EXPECT_EQ(s.colors[1].blue, 255);
        // The whole style byte is compared, not only its colour, so a bold or italic asm token
        // would fail as well.
        for (std::string_view asmToken : {"mov", "eax", ",", "1 "})
            EXPECT_EQ(styleAt(s, text, asmToken), TPasRTF::kAsmColor) << asmToken;
        // The words that open and close the block keep the keyword style; only what stands between
        // them takes the asm colour. The semicolon after "end" is back to an ordinary colour.
        EXPECT_EQ(styleAt(s, text, "asm"), styleAt(s, text, "end"));
        EXPECT_EQ(styleAt(s, text, ";"), 7);
    }
    {
        const std::string text = "SELECT x /* c\r\nd */ 'v'";
        const RtfStyles s = readRtfStyles(convert("SQL", text));
        ASSERT_EQ(s.text, text);
        ASSERT_EQ(s.colors.size(), 8u);
        // The two comment styles are taken on either side of the line break. The break is a token
        // of its own, so the colour and the italics have to be taken up again after it.
        const std::uint8_t kw = styleAt(s, text, "SELECT"), c1 = styleAt(s, text, "/*"), c2 = styleAt(s, text, "d */");
        EXPECT_TRUE(styleBold(kw) && styleColor(kw) == 3);
        EXPECT_TRUE(styleItalic(c1) && styleColor(c1) == 1 && c1 == c2);
        EXPECT_EQ(styleAt(s, text, "x"), 2);  // bold and italic end with their token
        EXPECT_EQ(styleAt(s, text, "'v'"), 6);
    }
}

// Each must finish in one pass (a quadratic scan would not, at this size),
// give only non-empty tokens, line breaks apart, and keep the round trip.
TEST(ScriptHostileInputs, FinishAndKeepTheInvariant)
{
    const std::size_t mb = 1 << 20;
    std::string allHigh, allBytes;
    // The counter is an int because a byte could never exceed 0xFF, and the loop would not end.
    for (int c = 0x80; c <= 0xFF; ++c)
        allHigh += static_cast<char>(c);
    // Starts at 1, since a NUL would end the scan and hide the bytes after it.
    for (int c = 1; c <= 0xFF; ++c)
        allBytes += static_cast<char>(c);
    const std::pair<const char*, std::string> cases[] = {
        {"unclosed block comment", "/*" + repeat("* / x/", mb)},
        {"unclosed block comment lines", "/*" + repeat("*\r\n/", mb)},
        {"unclosed brace comment lines", "{" + repeat("x{\r\n", mb)},
        {"unclosed paren-star comment", "(*" + repeat("* ) (*)\r\n", mb)},
        {"unclosed single string", "'" + repeat("x\\'' ", mb)},
        {"unclosed single string lines", "'" + repeat("x\r\n", mb)},
        {"unclosed double string", "\"" + repeat("\\\"\"\" ", mb)},
        {"unclosed double string lines", "\"" + repeat("x\\\"\r\n", mb)},
        {"unclosed date", "#" + repeat("1/", mb)},
        {"one long line", repeat("word asm mov end property read ", mb)},
        {"one long identifier", repeat("abc_1", mb)},
        {"one long number", "1" + repeat("0.e-x_", mb)},
        {"operators", repeat("<<=->|=..(.@@:=", mb)},
        {"high bytes", repeat(allHigh, mb)},
        {"every byte", repeat(allBytes, mb)},
        {"CR without LF", repeat("a\r", mb)},
        {"LF without CR", repeat("a\n", mb)},
        {"NUL inside", "x /* y" + std::string(1, '\0') + "*/ z"},
    };
    for (const auto& [name, text] : cases) {
        for (std::string_view syntax : syntaxtest::scriptSyntaxNames()) {
            SCOPED_TRACE(std::string(name) + " / " + std::string(syntax));
            // The whole megabyte through scanner and writer; the invariant on
            // its start, where the reader's own cost per token stays small.
            EXPECT_EQ(checkTokens(syntax, text), "");
            // c_str() cuts the text at its first NUL, where the scan ends too: the last case
            // counts 6 bytes. The RTF must be longer than that, as it holds the text and its own
            // control words.
            EXPECT_GT(convert(syntax, text).size(), std::string(text.c_str()).size());
            // substr takes what there is, so the short NUL case is checked whole.
            EXPECT_EQ(checkRoundTrip(syntax, text.substr(0, 64 * 1024)), "");
        }
    }
}

TEST(ScriptCorpus, LineBreaksAreTokensOfTheirOwn)
{
    const fs::path corpus = fs::path(VORN_CORPUS_DIR);
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    int files = 0;
    for (std::string_view syntax : syntaxtest::scriptSyntaxNames()) {
        const std::string_view folder = syntaxtest::corpusFolder(syntax);
        // Stops the test, because joining an empty folder name to the corpus path would walk the
        // files of every language.
        ASSERT_FALSE(folder.empty()) << syntax << " has no corpus folder";
        for (const auto& e : fs::recursive_directory_iterator(corpus / folder)) {
            const fs::path& p = e.path();
            // extension() gives only the last suffix, with its dot, so a name ending in ".sql.xz"
            // is passed over as ".xz".
            if (!e.is_regular_file() || p.extension() == ".xz" || p.extension() == ".tsv")
                continue;
            EXPECT_EQ(checkTokens(syntax, readAll(p)), "") << p;
            ++files;
        }
    }
    // A lower bound on the files read, so that folders with hardly anything in them do not count
    // as a pass.
    EXPECT_GT(files, 50);
}
