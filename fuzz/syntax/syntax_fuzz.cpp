// Any bytes: through every converter (the round trip must hold, WriteRtf
// must equal the token-by-token document and the document written in two
// halves at once), and straight into the style reader (an error is fine, a
// crash or a read outside the input is not).
#include "platform/errors.h"
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"
#include "syntax/splitrtf.h"
#include "testkit/syntax_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string_view> syntaxes = vorn::syntaxtest::syntaxNamesAndFallback();
    for (std::string_view syntax : syntaxes) {
        std::string problem = vorn::syntaxtest::checkRoundTrip(syntax, text);
        if (!problem.empty()) {
            std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(syntax.size()), syntax.data(), problem.c_str());
            std::abort();
        }
        // Split where the first bytes say, else in the middle.
        const std::size_t length = std::strlen(text.c_str());
        const std::size_t split = size >= 2 ? (data[0] | data[1] << 8) % (length + 1) : length / 2;
        auto whole = vorn::createConverter(syntax);
        whole->LoadText(text);
        auto first = vorn::createConverter(syntax);
        auto second = vorn::createConverter(syntax);
        vorn::TMemoryStream halves;
        vorn::writeRtfSplit(*first, *second, text.c_str(), length, split, halves);
        if (halves.Bytes() != whole->RtfText()) {
            std::fprintf(stderr, "%.*s: the document in two halves differs\n", static_cast<int>(syntax.size()),
                         syntax.data());
            std::abort();
        }
    }
    // The reader gets exactly the input bytes, with nothing readable after them.
    try {
        vorn::RtfStyles s = vorn::readRtfStyles(std::string_view(reinterpret_cast<const char*>(data), size));
        if (s.styles.size() != s.text.size())
            std::abort();
    } catch (const vorn::Error&) {
    }
    return 0;
}
