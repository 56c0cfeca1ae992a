#pragma once
// A text under edits, its styles kept by the incremental styler the way the
// editing pane keeps them, checked against a whole scan of the text. Shared
// by the differential test and the edit-script fuzz target.
#include "syntax/incremental.h"
#include "testkit/syntax_checks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::syntaxtest {

class EditedText {
public:
    EditedText(std::string_view syntaxName, std::size_t spacing)
        : syntax_(syntaxName), converter_(createConverter(syntaxName)), styler_(spacing)
    {
    }

    // Inserted bytes carry a style no scan gives until a scan styles them.
    void Insert(std::size_t pos, std::string_view bytes)
    {
        pos = std::min(pos, text_.size());
        text_.insert(pos, bytes);
        store_.styles.insert(pos, bytes.size(), kUnstyled);
        styler_.Inserted(pos, bytes.size());
    }
    void Remove(std::size_t pos, std::size_t count)
    {
        pos = std::min(pos, text_.size());
        count = std::min(count, text_.size() - pos);
        text_.erase(pos, count);
        store_.styles.erase(pos, count);
        styler_.Removed(pos, count);
    }
    // Brings the styles up to date, as far as limit when one is given (the
    // scan may pause there); empty when they are those of a whole scan up to
    // where they are up to date, else where they differ.
    std::string Check(std::size_t limit = SIZE_MAX)
    {
        if (!windowed(limit))
            lastRange_ = styler_.Update(*converter_, text_.c_str(), text_.size(), store_, limit);
        if (store_.overrun)
            return "a style was written past the text";
        if (limit == SIZE_MAX && styler_.Paused())
            return "paused with no limit";
        std::string whole = stylePathStyles(syntax_, text_);
        whole.resize(text_.size(), '\0');  // unscanned bytes after a NUL
        const std::size_t upTo = std::min(styler_.StyledUpTo(), text_.size());
        if (styler_.Paused() && upTo < limit && upTo < text_.size() && text_.find('\0') > upTo)
            return "paused at " + std::to_string(upTo) + " before the limit " + std::to_string(limit);
        if (whole.compare(0, upTo, store_.styles, 0, upTo) == 0)
            return {};
        std::size_t i = 0;
        while (whole[i] == store_.styles[i])
            ++i;
        return "styles differ at byte " + std::to_string(i) + " of " + std::to_string(text_.size()) +
               ": incremental " + std::to_string(static_cast<std::uint8_t>(store_.styles[i])) + ", whole " +
               std::to_string(static_cast<std::uint8_t>(whole[i]));
    }
    // Updates first try a window of the text this long past the edits, read
    // from a copy of its own, so a read outside it is caught.
    void UseWindows(std::size_t bytes) { windowBytes_ = bytes; }
    int WindowedUpdates() const { return windowedUpdates_; }
    const std::string& Text() const { return text_; }
    bool Paused() const { return styler_.Paused(); }
    TIncrementalStyler::Range LastRange() const { return lastRange_; }

    static constexpr char kUnstyled = '\xFE';

private:
    std::string syntax_;
    std::unique_ptr<TRTFSyntax> converter_;
    std::string text_;
    StyleBuffer store_;
    TIncrementalStyler styler_;
    TIncrementalStyler::Range lastRange_;
    std::size_t windowBytes_ = 0;
    int windowedUpdates_ = 0;

    bool windowed(std::size_t limit)
    {
        if (windowBytes_ == 0)
            return false;
        const auto [at, end] = styler_.WindowFor(text_.size(), windowBytes_);
        const std::unique_ptr<char[]> window(new char[end - at + 1]);
        text_.copy(window.get(), end - at, at);
        window[end - at] = '\0';
        if (!styler_.UpdateWindow(*converter_, window.get(), at, end - at, text_.size(), store_, limit))
            return false;
        ++windowedUpdates_;
        return true;
    }
};

// Pieces that open or close what changes a scanner's state for a long way:
// comments, strings, script and server blocks, tags, style sheets' blocks,
// at-rules and declarations, line ends. The NUL comes last.
inline const std::vector<std::string_view>& statePieces()
{
    static const std::vector<std::string_view> pieces = {
        "/*", "*/", "<!--", "-->", "\"", "'", "\"\"\"", "<?php ", "?>", "<%", "%>", "<script>",
        "</script>", "<", ">", "=", "&amp;", "&", "{", "}", "(*", "*)", "asm ", "end;", "property ",
        "--", "#", "//", "\r\n", "\n", "\r", " ", "<![CDATA[", "]]>", "<!DOCTYPE ", "\\", "x",
        ";", ":", "@media x", "@font-face", "url(", "a:hover{",
        std::string_view("\0", 1),
    };
    return pieces;
}

} // namespace vorn::syntaxtest
