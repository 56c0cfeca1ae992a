// Any bytes: through every converter (the round trip must hold and WriteRtf
// must equal the token-by-token document), and straight into the style
// reader (an error is fine, a crash or a read outside the input is not).
#include "platform/errors.h"
#include "syntax/rtfstyles.h"
#include "testkit/syntax_checks.h"

#include <cstdio>
#include <cstdlib>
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
