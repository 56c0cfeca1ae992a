// The appended-archive reader on arbitrary program files: it may refuse them,
// never crash, and never hand out more bytes than an entry declares.
#include "platform/errors.h"
#include "updater/archive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vorn::updater;
    const MemorySource src(std::string_view(reinterpret_cast<const char*>(data), size));
    Limits limits;
    limits.maxTotalSize = 8 << 20; // keeps each run fast
    try {
        const Directory dir = readDirectory(src, "fuzz", limits);
        for (const Entry& e : dir.entries) {
            const std::string framed = "/" + e.name + "/";
            if (e.name.empty() || e.name.front() == '/' || framed.find("/../") != std::string::npos ||
                e.name.find('\\') != std::string::npos || e.dataOffset + e.compressedSize > size)
                std::abort(); // an unsafe name or a range outside the input got through
            std::uint64_t produced = 0;
            try {
                inflateEntry(src, "fuzz", e, [&](const char*, std::size_t n) {
                    produced += n;
                    if (produced > e.size)
                        std::abort();
                });
            } catch (const vorn::Error&) {
            }
        }
    } catch (const vorn::Error&) {
    }
    return 0;
}
