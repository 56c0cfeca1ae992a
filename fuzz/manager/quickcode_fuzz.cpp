// Any bytes as a list file: reading never fails, no entry holds a line end or
// a NUL, and a list written reads back as the same entries.
#include "manager/quickcode_list.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vorn::QuickCodeList entries = vorn::parseQuickCodeList(bytes);
    for (const std::string& e : entries)
        if (e.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
    const std::string written = vorn::formatQuickCodeList(entries);
    if (vorn::parseQuickCodeList(written) != entries)
        std::abort();
    // Written as read: the same bytes again.
    if (vorn::formatQuickCodeList(vorn::parseQuickCodeList(written)) != written)
        std::abort();
    return 0;
}
