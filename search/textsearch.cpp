#include "search/textsearch.h"

#include "platform/errors.h"

#include <algorithm>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace vorn {

namespace {

// What a single match may cost before the search gives up: enough for any
// sensible expression, and a pathological one ends in a message, not a hang.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr std::size_t kJitStackMax = 4 << 20;

std::string pcreMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n)) : std::string();
}

bool isAsciiWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// what as an expression that matches exactly its characters.
std::string quoted(std::string_view what)
{
    std::string out;
    out.reserve(what.size() * 2);
    for (char c : what) {
        if (!isAsciiWordByte(static_cast<unsigned char>(c)))
            out += '\\';
        out += c;
    }
    return out;
}

// The first byte after the UTF-8 character at pos (one byte for a byte that
// does not start one).
std::size_t nextCharacter(std::string_view text, std::size_t pos)
{
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

// Where in the expression an error is, counted in characters as the user sees them.
std::string where(std::string_view pattern, std::size_t offset)
{
    if (offset >= pattern.size())
        return " (at the end)";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if ((static_cast<unsigned char>(pattern[i]) & 0xC0) != 0x80)
            ++characters;
    return " (at character " + std::to_string(characters + 1) + ")";
}

} // namespace

struct TSearchPattern::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    pcre2_match_data* data = nullptr;
    bool jit = false;

    ~Compiled()
    {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

TSearchPattern::TSearchPattern(std::string_view what, std::string_view replacement, SearchOptions options)
    : compiled_(std::make_unique<Compiled>()), empty_(what.empty())
{
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE;
    if (!options.matchCase)
        flags |= PCRE2_CASELESS;
    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    auto compile = [&](const std::string& pattern, int* error, PCRE2_SIZE* offset) {
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, error, offset,
                             compileContext);
    };
    int error = 0;
    PCRE2_SIZE offset = 0;
    std::string pattern = options.regularExpression ? std::string(what) : quoted(what);
    if (options.regularExpression) {
        // Its own errors, at its own offsets, before any wrapping.
        pcre2_code* alone = compile(pattern, &error, &offset);
        if (!alone) {
            pcre2_compile_context_free(compileContext);
            throw Error("Invalid regular expression: " + pcreMessage(error) + where(pattern, offset));
        }
        pcre2_code_free(alone);
    }
    // Marks count as part of a word, as in the pane's Find: "cafe" is not a
    // whole word of "cafe" + a combining acute.
    if (options.wholeWord)
        pattern = "(?<![\\w\\p{M}])(?:" + pattern + ")(?![\\w\\p{M}])";
    compiled_->code = compile(pattern, &error, &offset);
    pcre2_compile_context_free(compileContext);
    if (!compiled_->code)
        throw Error("Invalid regular expression: " + pcreMessage(error));
    // Without JIT it still matches, slower.
    compiled_->jit = pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE) == 0;

    compiled_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled_->context, kMatchLimit);
    pcre2_set_depth_limit(compiled_->context, kDepthLimit);
    compiled_->stack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
    pcre2_jit_stack_assign(compiled_->context, nullptr, compiled_->stack);
    compiled_->data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);

    // The replacement, split once into text and group references.
    uint32_t groups = 0;
    pcre2_pattern_info(compiled_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
    std::string text;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (!options.regularExpression || c != '\\' || i + 1 == replacement.size()) {
            text += c;
            continue;
        }
        const char e = replacement[++i];
        if (e >= '0' && e <= '9') {
            const int group = e - '0';
            if (static_cast<uint32_t>(group) > groups)
                throw Error("The replacement refers to group \\" + std::string(1, e) +
                            ", but the regular expression has " +
                            (groups == 0 ? std::string("no groups")
                                         : groups == 1 ? std::string("only 1 group")
                                                       : "only " + std::to_string(groups) + " groups"));
            if (!text.empty())
                pieces_.push_back({std::move(text), -1});
            text.clear();
            pieces_.push_back({{}, group});
        } else if (e == 'n') {
            text += '\n';
        } else if (e == 'r') {
            text += '\r';
        } else if (e == 't') {
            text += '\t';
        } else if (e == '\\') {
            text += '\\';
        } else {
            text += '\\';
            text += e;
        }
    }
    if (!text.empty())
        pieces_.push_back({std::move(text), -1});
}

TSearchPattern::~TSearchPattern() = default;

bool TSearchPattern::match(std::string_view text, std::size_t from, bool anchored) const
{
    // An empty view may have no data at all, which this PCRE2 does not take.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
    // An anchored match is not what the JIT code was compiled for.
    const int rc = compiled_->jit && !anchored
                       ? pcre2_jit_match(compiled_->code, subject, text.size(), from, 0, compiled_->data,
                                         compiled_->context)
                       : pcre2_match(compiled_->code, subject, text.size(), from, anchored ? PCRE2_ANCHORED : 0,
                                     compiled_->data, compiled_->context);
    if (rc >= 0)
        return true;
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    throw Error("The regular expression takes too much work on this text: " + pcreMessage(rc));
}

void TSearchPattern::appendReplacement(std::string_view text, std::string& out) const
{
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->data);
    const uint32_t pairs = pcre2_get_ovector_count(compiled_->data);
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out += piece.text;
            continue;
        }
        const auto g = static_cast<uint32_t>(piece.group);
        if (g < pairs && ovector[2 * g] != PCRE2_UNSET && ovector[2 * g] <= ovector[2 * g + 1])
            out.append(text.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]));
    }
}

std::optional<TextMatch> TSearchPattern::find(std::string_view text, std::size_t from) const
{
    if (empty_ || from > text.size() || !match(text, from, false))
        return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->data);
    // \K can put the start after the end; such a match counts as empty.
    return TextMatch{ovector[0], std::max(ovector[0], ovector[1])};
}

std::optional<std::string> TSearchPattern::replacementFor(std::string_view text, std::size_t start,
                                                          std::size_t end) const
{
    if (empty_ || start > text.size() || !match(text, start, true))
        return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->data);
    if (ovector[0] != start || ovector[1] != end)
        return std::nullopt;
    std::string out;
    appendReplacement(text, out);
    return out;
}

TSearchPattern::Replaced TSearchPattern::replaceAll(std::string_view text, std::size_t position) const
{
    Replaced r;
    r.position = position;
    std::size_t copied = 0;  // text before this is in r.text or before r.start
    long long moved = 0;     // how far the matches so far moved what follows them
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::optional<TextMatch> m = find(text, from);
        if (!m)
            break;
        if (r.count == 0) {
            r.start = m->start;
            copied = m->start;
            r.text.reserve(text.size() - m->start + text.size() / 8);
        }
        r.text.append(text.substr(copied, m->start - copied));
        const std::size_t before = r.text.size();
        appendReplacement(text, r.text);
        const auto grown = static_cast<long long>(r.text.size() - before) - static_cast<long long>(m->end - m->start);
        if (m->start < position && position < m->end)
            r.position = static_cast<std::size_t>(static_cast<long long>(m->start) + moved);
        else if (m->end <= position && m->start < position)
            r.position = static_cast<std::size_t>(static_cast<long long>(position) + moved + grown);
        moved += grown;
        copied = m->end;
        ++r.count;
        if (m->end == m->start) {
            if (m->end >= text.size())
                break;
            from = nextCharacter(text, m->end);
        } else {
            from = m->end;
        }
    }
    r.end = r.count ? copied : 0;
    return r;
}

} // namespace vorn
