// In-process conversion speed: no process start, no file I/O. Each language
// of the corpus is converted from its 1 MB file (or the file named by
// VORN_BENCH_<FOLDER>, e.g. VORN_BENCH_HTML=/tmp/big-10mb.html) into a memory
// stream; beside it a plain table-driven byte scan of the same text, the
// floor any scanner stands on, and the style reader on the converter's RTF.
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"
#include "testkit/syntax_checks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Language {
    std::string folder;
    std::string_view syntaxName;
};

const std::string& corpusText(const std::string& folder)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(folder);
    if (it != cache.end())
        return it->second;
    std::string env = std::string("VORN_BENCH_") + folder;
    for (char& c : env)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string path = std::getenv(env.c_str()) ? std::getenv(env.c_str())
                                                : std::string(VORN_CORPUS_DIR) + "/" + folder +
                                                      "/big-1mb." + folder;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return cache[folder] = s.str();
}

void BM_Convert(benchmark::State& state, Language lang)
{
    const std::string& text = corpusText(lang.folder);
    if (text.empty()) {
        state.SkipWithError("no corpus file");
        return;
    }
    vorn::TMemoryStream out;
    std::size_t rtfBytes = 0;
    for (auto _ : state) {
        out.Clear();
        auto c = vorn::createConverter(lang.syntaxName);
        c->LoadText(text);
        c->WriteRtf(out);
        rtfBytes = out.Bytes().size();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["rtf/input"] = static_cast<double>(rtfBytes) / static_cast<double>(text.size());
}

// One table lookup per byte and a class change counter: what a scanner
// costs before it makes any tokens.
void BM_PlainTableScan(benchmark::State& state, Language lang)
{
    const std::string& text = corpusText(lang.folder);
    static const std::array<std::uint8_t, 256> classes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 1 : c == '<' ? 2 : c < 33 ? 3 : 4;
        return t;
    }();
    for (auto _ : state) {
        std::size_t changes = 0;
        std::uint8_t last = 0;
        for (unsigned char c : text) {
            std::uint8_t k = classes[c];
            changes += k != last;
            last = k;
        }
        benchmark::DoNotOptimize(changes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadStyles(benchmark::State& state, Language lang)
{
    const std::string& text = corpusText(lang.folder);
    auto c = vorn::createConverter(lang.syntaxName);
    c->LoadText(text);
    const std::string rtf = c->RtfText();
    for (auto _ : state) {
        vorn::RtfStyles s = vorn::readRtfStyles(rtf, false);
        benchmark::DoNotOptimize(s.styles.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The style path the editor's pass uses: style bytes straight from the scan.
void BM_Styles(benchmark::State& state, Language lang)
{
    const std::string& text = corpusText(lang.folder);
    auto c = vorn::createConverter(lang.syntaxName);
    vorn::syntaxtest::StyleBuffer out(text.size());
    for (auto _ : state) {
        c->WriteStyles(text.c_str(), out);
        benchmark::DoNotOptimize(out.styles.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const int registered = [] {
    for (const vorn::SyntaxEntry& e : vorn::syntaxTable()) {
        const Language l{std::string(vorn::syntaxtest::corpusFolder(e.name)), e.name};
        benchmark::RegisterBenchmark((std::string("Convert/") + l.folder).c_str(), BM_Convert, l)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("PlainTableScan/") + l.folder).c_str(), BM_PlainTableScan, l)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ReadStyles/") + l.folder).c_str(), BM_ReadStyles, l)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Styles/") + l.folder).c_str(), BM_Styles, l)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
