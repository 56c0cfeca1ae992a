// Any bytes as a recovery journal: the reader accepts a record whole or raises
// vorn::Error, and what it accepts writes back to the same bytes.
#include "platform/errors.h"
#include "platform/journal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const vorn::Journal j = vorn::decodeJournal(bytes);
        if (vorn::encodeJournal(j) != bytes)
            std::abort();
    } catch (const vorn::Error&) {
    }
    return 0;
}
