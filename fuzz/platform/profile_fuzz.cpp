// Any bytes as a profile file: reading never fails, and a value written is the
// value read back, whatever the rest of the file holds.
#include "platform/profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string word(const uint8_t*& p, const uint8_t* end, std::size_t maxLen)
{
    static const char alphabet[] = "abcXYZ019_.";
    std::string out;
    const std::size_t len = p < end ? (*p++ % (maxLen + 1)) : 1;
    for (std::size_t i = 0; i < len && p < end; ++i)
        out += alphabet[*p++ % (sizeof alphabet - 1)];
    return out.empty() ? "k" : out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const std::string section = word(p, end, 6);
    const std::string key = word(p, end, 6);
    const std::string value = word(p, end, 12);
    const std::string text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));

    (void)vorn::profileGet(text, section, key, "");
    (void)vorn::profileParseInt(text);
    const std::string written = vorn::profileSet(text, section, key, value);
    bool found = false;
    if (vorn::profileGet(written, section, key, "", &found) != value || !found)
        std::abort();
    return 0;
}
