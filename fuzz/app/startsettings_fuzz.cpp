// Any bytes as the settings file at start-up, on any screens: every value that
// comes out is one the windows can take as it is. Sizes are within the screens'
// extent, places within one extent of their edges (so a window's far edge is
// still an int), and a list to restore is a full path without a NUL.
#include "app/startsettings.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Screens of up to 64K pixels a side, anywhere within a million of the origin.
int take(const uint8_t*& p, const uint8_t* end, int low, int high)
{
    std::uint32_t v = 0;
    if (end - p >= 4) {
        std::memcpy(&v, p, 4);
        p += 4;
    }
    return low + static_cast<int>(v % static_cast<std::uint32_t>(high - low + 1));
}

void checkAxis(long long place, long long extent, long long origin, long long span)
{
    if (extent < 0 || extent > span || place < origin - span || place > origin + 2 * span)
        std::abort();
    if (place + extent > INT_MAX || place < INT_MIN)
        std::abort();
}

void checkList(const std::string& path)
{
    if (!path.empty() && (path.front() != '/' || path.find('\0') != std::string::npos))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    vorn::Desktop desk;
    desk.left = take(p, end, -(1 << 20), 1 << 20);
    desk.top = take(p, end, -(1 << 20), 1 << 20);
    desk.width = take(p, end, 0, 1 << 16);
    desk.height = take(p, end, 0, 1 << 16);
    const std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));

    const vorn::StartSettings s = vorn::readStartSettings(text, desk);
    for (const vorn::WindowPlace& w : {s.main, s.preview}) {
        checkAxis(w.left, w.width, desk.left, desk.width);
        checkAxis(w.top, w.height, desk.top, desk.height);
    }
    checkAxis(s.managerLeft, 0, desk.left, desk.width);
    checkAxis(s.managerTop, 0, desk.top, desk.height);
    checkList(s.qlist1);
    checkList(s.qlist2);
    // The same text on the same screens reads the same.
    const vorn::StartSettings again = vorn::readStartSettings(text, desk);
    if (again.main.width != s.main.width || again.tab != s.tab || again.qlist1 != s.qlist1 ||
        again.closeTags != s.closeTags)
        std::abort();
    return 0;
}
