// Any bytes as a document opened in the editor, read in blocks cut anywhere:
// the blocks' UTF-8 verdict is the whole text's, a Windows-1252 text becomes
// valid UTF-8 block by block as it does whole and within the room set aside
// for it, and the pane's text turns back into the very same bytes.
#include "platform/encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets where the blocks are cut.
    const std::size_t step = 1 + data[0] % 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    vorn::Utf8Check check;
    std::string converted;
    std::size_t high = 0;
    for (std::size_t at = 0, n = 1; at < bytes.size(); at += n, n = n * step % 13 + 1) {
        const std::string_view block = bytes.substr(at, n);
        check.feed(block);
        converted += vorn::windows1252ToUtf8(block);
        for (const char c : block)
            high += static_cast<unsigned char>(c) >> 7;
    }
    const bool valid = vorn::isValidUtf8(bytes);
    if (check.valid() != valid || (!check.validSoFar() && valid))
        std::abort();
    const vorn::TextEncoding encoding = vorn::detectEncoding(bytes);
    const std::string pane = vorn::toPane(bytes, encoding);
    if (encoding == vorn::TextEncoding::Windows1252) {
        if (pane != converted || !vorn::isValidUtf8(pane) || pane.size() > bytes.size() + 2 * high)
            std::abort();
    } else if (pane != bytes) {
        std::abort();
    }
    if (vorn::fromPane(pane, encoding) != bytes)
        std::abort();
    return 0;
}
