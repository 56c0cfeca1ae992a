#pragma once
// Find and replace over UTF-8 text: plain text or a regular expression, with
// match case and whole word. Works on bytes, so a byte that is not valid
// UTF-8 never matches and never stops a search, and what is not replaced is
// left exactly as it was.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct SearchOptions {
    bool matchCase = false;
    // The characters just before and after a match are not letters, digits or "_".
    bool wholeWord = false;
    // what is a Perl-style regular expression; "^" and "$" match at every line
    // (a line ends at CR, LF or CR LF), and the replacement's \1 ... \9 put in
    // the groups (\0 the whole match; \\, \n, \r and \t a backslash, LF, CR
    // and Tab). Otherwise both are plain text.
    bool regularExpression = false;
};

struct TextMatch {
    std::size_t start = 0, end = 0;
};

class TSearchPattern {
public:
    // Raises vorn::Error with a message for the user when what is not a
    // valid regular expression or the replacement names a group it lacks.
    TSearchPattern(std::string_view what, std::string_view replacement, SearchOptions options);
    ~TSearchPattern();
    TSearchPattern(const TSearchPattern&) = delete;
    TSearchPattern& operator=(const TSearchPattern&) = delete;

    // The first match that starts at or after from. Raises vorn::Error when
    // the expression takes too much work on this text. An empty what matches
    // nothing, as in Find.
    std::optional<TextMatch> find(std::string_view text, std::size_t from) const;

    // The replacement for [start, end) when a match spans exactly that,
    // else nothing (a selection made by hand that is not a match).
    std::optional<std::string> replacementFor(std::string_view text, std::size_t start, std::size_t end) const;

    // Every match of text replaced, in one pass: the changed span [start,
    // end) of text and what takes its place, how many were replaced, and
    // where a position (the caret) moves to.
    struct Replaced {
        std::size_t count = 0;
        std::size_t start = 0, end = 0;
        std::string text;
        std::size_t position = 0;
    };
    Replaced replaceAll(std::string_view text, std::size_t position = 0) const;

private:
    struct Compiled;
    // One piece of the replacement: literal text, or a group's text when group >= 0.
    struct Piece {
        std::string text;
        int group = -1;
    };

    bool match(std::string_view text, std::size_t from, bool anchored) const;
    void appendReplacement(std::string_view text, std::string& out) const;

    std::unique_ptr<Compiled> compiled_;
    std::vector<Piece> pieces_;
    bool empty_ = false;
};

} // namespace vorn
