// Every local link and picture of every help page names a file that ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// Walks the help folder with its subfolders, pulls each quoted href and src out of the .htm pages
// with a regular expression, and checks that the target is a regular file relative to the page's
// own folder. The counts at the end keep the test from passing when it found no pages or hardly
// any links.
TEST(HelpPages, EveryLocalLinkResolves)
{
    const fs::path help = fs::path(VORN_SOURCE_DIR) / "data" / "help";
    ASSERT_TRUE(fs::exists(help / "index.htm"));
    const std::regex ref(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    int pages = 0, links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(help)) {
        if (entry.path().extension() != ".htm")
            continue;
        ++pages;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string page = text.str();
        for (std::sregex_iterator m(page.begin(), page.end(), ref), end; m != end; ++m) {
            std::string target = (*m)[1];
            if (target.find(':') != std::string::npos)  // http:, mailto:, ...
                continue;
            // Only the file part is checked: "a.htm#top" becomes "a.htm", while "#top" becomes
            // empty and is skipped as a link within the page.
            target = target.substr(0, target.find('#'));
            if (target.empty())
                continue;
            ++links;
            EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target))
                << entry.path().filename() << " links to " << target;
        }
    }
    EXPECT_GE(pages, 12);  // the index and a page per window and tool
    EXPECT_GT(links, pages);
}
