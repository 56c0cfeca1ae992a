// Golden files: tests/syntax/<language>/<input> with <input>.tokens (the token
// dump) and optionally <input>.rtf (the whole document) beside it.
// VORN_BLESS=1 rewrites the expected files from the converters' output; check
// every rewritten line by hand against the rules before committing it.
#include "testkit/syntax_checks.h"
#include "syntax/converters.h"
#include "syntax/tokendump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

struct Language {
    std::string folder;
    std::string syntaxName;
};

// GoogleTest finds this by argument type and uses it to show the syntax name in messages instead
// of the struct's raw bytes.
void PrintTo(const Language& l, std::ostream* os) { *os << l.syntaxName; }

// Built from the syntax table, so a new syntax is tested without a change here. An entry without a
// folder is kept on purpose: the test then fails on it instead of leaving it out unnoticed.
std::vector<Language> languages()
{
    std::vector<Language> all;
    for (const SyntaxEntry& e : syntaxTable())
        all.push_back({std::string(syntaxtest::corpusFolder(e.name)), std::string(e.name)});
    return all;
}

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, so callers
// check that it exists first.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool isExpectedFile(const fs::path& p)
{
    // Only the last extension counts: "a.css.tokens" is an expected file, "a.css" an input. An
    // input therefore cannot itself end in .rtf or .tokens.
    return p.extension() == ".tokens" || p.extension() == ".rtf";
}

class Golden : public ::testing::TestWithParam<Language> {};

} // namespace

TEST_P(Golden, TokenDumpsAndDocuments)
{
    const Language lang = GetParam();
    ASSERT_FALSE(lang.folder.empty()) << lang.syntaxName << " has no golden folder";
    const fs::path folder = fs::path(VORN_TEST_DIR) / lang.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << "no golden files for " << lang.syntaxName;
    const char* bless = std::getenv("VORN_BLESS");
    const bool rewrite = bless && std::string(bless) == "1";

    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && !isExpectedFile(e.path()))
            inputs.push_back(e.path());
    // Directory order is unspecified; sorting makes runs and their reports repeatable.
    std::sort(inputs.begin(), inputs.end());
    // Without this an empty folder would pass with nothing checked.
    ASSERT_FALSE(inputs.empty());

    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::string text = readAll(input);

        auto c = createConverter(lang.syntaxName);
        c->LoadText(text);
        const std::string dump = dumpTokens(*c);
        const fs::path tokens = input.string() + ".tokens";
        // Written before the existence check, so blessing can create a missing dump. The
        // comparison below then reads the file back.
        if (rewrite)
            writeAll(tokens, dump);
        ASSERT_TRUE(fs::exists(tokens)) << "missing " << tokens << " (VORN_BLESS=1 writes it)";
        EXPECT_EQ(dump, readAll(tokens));

        const fs::path rtfFile = input.string() + ".rtf";
        // Blessing only refreshes an .rtf that is already there; to start one for an input, create
        // the file first.
        if (fs::exists(rtfFile)) {
            const std::string rtf = syntaxtest::convert(lang.syntaxName, text);
            if (rewrite)
                writeAll(rtfFile, rtf);
            EXPECT_EQ(rtf, readAll(rtfFile));
        }
        // Runs when blessing too, so rewriting the expected files cannot hide a broken round trip.
        EXPECT_EQ(syntaxtest::checkRoundTrip(lang.syntaxName, text), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Golden, ::testing::ValuesIn(languages()),
                         [](const auto& info) {
                             // Test names must be unique and not empty, so an entry without a
                             // folder gets one from its index.
                             return info.param.folder.empty() ? "NoFolder" + std::to_string(info.index)
                                                              : info.param.folder;
                         });
