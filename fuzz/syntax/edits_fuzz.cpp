// Edit scripts: any bytes read as a syntax, a checkpoint spacing and a run of
// edits (typed bytes, pieces that open and close comments and strings,
// deletions, copies); after each check the incremental styles must equal a
// whole scan's.
#include "testkit/edited_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Reads the input front to back. Past the end Byte gives 0, so an edit cut short by the end of the
// input still gets its operands.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t Number() { return Byte() | (static_cast<std::size_t>(Byte()) << 8); }
    std::string_view Bytes(std::size_t n)
    {
        // at_ never passes size_, so the subtraction cannot wrap; asking for 63 bytes with 5 left
        // gives those 5.
        n = std::min(n, size_ - at_);
        std::string_view s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vorn::syntaxtest::EditedText;
    static const std::vector<std::string_view> syntaxes = vorn::syntaxtest::syntaxNamesAndFallback();
    Script script(data, size);
    const std::string_view syntax = syntaxes[script.Byte() % syntaxes.size()];
    // A power of two from 1 to 2048: a byte of 14 gives 14 % 12 = 2, so a spacing of 4.
    const std::size_t spacing = std::size_t{1} << (script.Byte() % 12);
    EditedText text(syntax, spacing);
    const auto& pieces = vorn::syntaxtest::statePieces();
    auto check = [&] {
        const std::string problem = text.Check();
        if (!problem.empty()) {
            std::fprintf(stderr, "%.*s, spacing %zu: %s\n", static_cast<int>(syntax.size()), syntax.data(), spacing,
                         problem.c_str());
            std::abort();
        }
    };
    while (script.More()) {
        const std::uint8_t op = script.Byte();
        const std::size_t length = text.Text().size();
        // The + 1 lets an edit fall at the very end: 10 bytes of text give positions 0 to 10.
        const std::size_t pos = length == 0 ? 0 : script.Number() % (length + 1);
        switch (op % 6) {
        case 0: text.Insert(pos, script.Bytes(script.Byte() % 64)); break;
        case 1: text.Insert(pos, pieces[script.Byte() % pieces.size()]); break;
        case 2: text.Remove(pos, script.Byte() % 16); break;
        case 3: text.Remove(pos, script.Number()); break;
        case 4: {
            // An empty text is handled apart because % length would divide by zero.
            const std::size_t from = length == 0 ? 0 : script.Number() % length;
            text.Insert(pos, text.Text().substr(from, script.Number() % 512));
            break;
        }
        // Comparing only on this op lets several edits pile up between two checks.
        default: check(); break;
        }
    }
    // Covers the edits made since the last check, and an input with no edits at all.
    check();
    return 0;
}
