// The command-line converter, run as a program.
#include "testkit/syntax_checks.h"
#include "syntax/tokendump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn;

namespace {

// The outcome of one run. status is the exit code, or -1 when the shell did not end by a normal
// exit; out and err hold the complete streams, zero bytes included.
struct Result {
    int status;
    std::string out, err;
};

std::string readAll(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests run in parallel, in several processes: every temporary name carries the pid.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

std::string writeTemp(const std::string& name, const std::string& bytes)
{
    std::string p = tempPath(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a program is started on it.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// args is shell text; stdinFile may be empty.
Result run(const std::string& args, const std::string& stdinFile = "")
{
    // These two names are the same for each run in a process, so a run has to finish and be read
    // back before the next one starts. Result keeps copies, which lets a test compare two runs.
    const std::string out = tempPath("vornrtf.out");
    const std::string err = tempPath("vornrtf.err");
    std::string cmd = std::string("'") + VORN_BIN_DIR + "/vornrtf' " + args + " >'" + out + "' 2>'" + err + "'";
    // With no input file the program gets an immediate end of input instead of waiting on the
    // terminal the tests were started from.
    cmd += stdinFile.empty() ? " </dev/null" : " <'" + stdinFile + "'";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readAll(out), readAll(err)};
}

} // namespace

TEST(Vornrtf, ConvertsFileOrStandardInputByteForByte)
{
    // The literal has 22 characters, so a length of 23 takes in its closing zero as well; the
    // added zero and "tail" follow. Both sides of the comparison get these same bytes.
    const std::string text = std::string("<a b=\"c\">{\\}\xe9\r\n&amp;\n\r", 23) + std::string(1, '\0') + "tail";
    const std::string file = writeTemp("vornrtf_in.htm", text);
    Result r = run("'" + file + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, syntaxtest::convert("HTML", text));
    EXPECT_EQ(r.err, "");

    Result x = run("--syntax XML", file);
    EXPECT_EQ(x.status, 0);
    EXPECT_EQ(x.out, syntaxtest::convert("XML", text));

    Result y = run("--syntax=XML -", file);
    EXPECT_EQ(y.out, x.out);

    // A file is mapped, and its text ends at the zeros after it in its last
    // page, or in an empty page after it where it fills its last page.
    for (std::size_t size : {std::size_t(4095), std::size_t(4096), std::size_t(3 << 20), std::size_t(3 << 20) + 1}) {
        std::string page(size, 'a');
        page[size - 1] = '>';
        page[0] = '<';
        Result p = run("'" + writeTemp("vornrtf_page.htm", page) + "'");
        EXPECT_EQ(p.out, syntaxtest::convert("HTML", page)) << size;
    }
}

TEST(Vornrtf, SyntaxNamesPickConvertersAsTheEditorDoes)
{
    const std::string text = "<a b='c'>x</a>";
    const std::string file = writeTemp("vornrtf_names.xml", text);
    // The file is named .xml and the option says "xml", yet HTML is expected: an unknown name
    // falls back to HTML, and the file's extension plays no part.
    EXPECT_EQ(run("--syntax xml '" + file + "'").out, syntaxtest::convert("HTML", text));  // case matters
    EXPECT_EQ(run("--syntax '' '" + file + "'").out, syntaxtest::convert("HTML", text));
    EXPECT_EQ(run("'" + file + "'").out, syntaxtest::convert("HTML", text));
    Result tokens = run("--tokens --syntax XML '" + file + "'");
    auto c = createConverter("XML");
    c->LoadText(text);
    EXPECT_EQ(tokens.out, dumpTokens(*c));
    // Every name of the table, CSS's included.
    const std::string sheet = "a:hover { color: #fff; }";
    const std::string sheetFile = writeTemp("vornrtf_names.css", sheet);
    for (const SyntaxEntry& e : syntaxTable())
        EXPECT_EQ(run("--syntax '" + std::string(e.name) + "' '" + sheetFile + "'").out,
                  syntaxtest::convert(e.name, sheet))
            << e.name;
}

TEST(Vornrtf, HelpErrorsAndExitStatus)
{
    Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: vornrtf"), std::string::npos);

    Result missing = run("/nonexistent-folder/none.htm");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Cannot open file /nonexistent-folder/none.htm\n");
    EXPECT_EQ(missing.out, "");

    // Status 2 is for a wrong command line: an unknown option, an option without its value, two
    // file names. A file that cannot be opened gives 1, as above.
    EXPECT_EQ(run("--bogus").status, 2);
    EXPECT_EQ(run("--syntax").status, 2);
    EXPECT_EQ(run("a b").status, 2);

    const std::string err = tempPath("vornrtf_full.err");
    // The shell returns the status of the second command, and its 2> empties the file the first
    // one wrote to. Status and message are thus those of the run whose output goes to /dev/full,
    // where writes fail as on a full disk.
    int rc = std::system((std::string("'") + VORN_BIN_DIR + "/vornrtf' --help </dev/null >/dev/null 2>'" + err + "'; '" +
                          VORN_BIN_DIR + "/vornrtf' </dev/null >/dev/full 2>'" + err + "'")
                             .c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
    EXPECT_EQ(readAll(err), "Unable to write to standard output\n");
}
