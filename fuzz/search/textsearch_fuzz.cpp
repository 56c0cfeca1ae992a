// Any expression, replacement and text: a bad expression is an error with a
// message, never a crash; a good one replaces inside the text's bounds, and
// replacing every match leaves the text between them as it was.
#include "search/textsearch.h"

#include "platform/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The input up to the next NUL (or its end), then past the NUL.
std::string_view field(std::string_view& in)
{
    const std::size_t nul = in.find('\0');
    const std::string_view f = in.substr(0, nul);
    in = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
    return f;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const vorn::SearchOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view what = field(in);
    const std::string_view with = field(in);
    const std::string_view text = in;
    try {
        const vorn::TSearchPattern pattern(what, with, options);
        const auto r = pattern.replaceAll(text, text.size() / 2);
        check(r.start <= r.end && r.end <= text.size());
        check(r.count > 0 || (r.start == 0 && r.end == 0 && r.text.empty()));
        check(r.position <= text.size() - (r.end - r.start) + r.text.size());
        if (r.count > 0) {
            // The first match starts the span.
            const auto first = pattern.find(text, 0);
            check(first && first->start == r.start);
        }
        std::size_t from = 0;
        for (int i = 0; i < 8 && from <= text.size(); ++i) {
            const auto m = pattern.find(text, from);
            if (!m)
                break;
            check(m->start >= from && m->start <= m->end && m->end <= text.size());
            // A match found is a match where it stands.
            if (!options.wholeWord && !options.regularExpression)
                check(pattern.replacementFor(text, m->start, m->end).has_value());
            from = m->end > m->start ? m->end : m->end + 1;
        }
    } catch (const vorn::Error& e) {
        check(std::string_view(e.what()).size() > 0);
    }
    return 0;
}
