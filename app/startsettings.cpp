/*
 * Turns the text of a settings file into a StartSettings value without touching a file or a
 * window. readStartSettings looks up each key through the profile functions and passes it through
 * the check for its kind: flagOn, listPath or clampTo. The manager's page is only parsed, as its
 * range depends on the pages the caller has.
 */
#include "app/startsettings.h"

#include "platform/profile.h"

#include <algorithm>
#include <climits>

namespace vorn {

namespace {

constexpr std::string_view kOptions = "Vorn options";
constexpr std::string_view kManager = "Vorn Manager options";
constexpr std::string_view kInterface = "Vorn Interface";

int clampTo(long long value, long long low, long long high)
{
    // Bounds are brought into int range first, so the cast cannot lose bits, and high is never
    // left below low, which std::clamp requires. With left 2147483000 and width 1920, the upper
    // bound 2147486840 becomes 2147483647.
    low = std::clamp(low, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    high = std::clamp(high, low, static_cast<long long>(INT_MAX));
    return static_cast<int>(std::clamp(value, low, high));
}

std::string listPath(std::string value)
{
    if (value.empty() || value.front() != '/' || value.find('\0') != std::string::npos)
        return {};
    return value;
}

} // namespace

bool flagOn(std::string_view value)
{
    return value == "1";
}

StartSettings readStartSettings(std::string_view text, const Desktop& desktop)
{
    auto str = [&](std::string_view section, std::string_view key) { return profileGet(text, section, key, {}); };
    auto flag = [&](std::string_view key) { return flagOn(str(kOptions, key)); };

    StartSettings s;
    s.automaticPreview = flag("Automatic Preview");
    s.wordWrap = flag("Word Wrap");
    bool haveCloseTags = false;
    const std::string closeTags = profileGet(text, kOptions, "Close Tags", {}, &haveCloseTags);
    // Only a missing key means on; a key that is present but empty is off.
    s.closeTags = !haveCloseTags || flagOn(closeTags);
    s.workingOffline = flag("Working Offline");
    s.showProjects = flag("Show Project Start");
    s.showPreview = flag("Show Preview Start");
    s.showManager = flag("Show Manager Start");
    s.qlist1 = listPath(str(kManager, "Qlist1"));
    s.qlist2 = listPath(str(kManager, "Qlist2"));
    bool haveTab = false;
    const std::string tab = profileGet(text, kManager, "Tab", {}, &haveTab);
    if (haveTab)
        s.tab = profileParseInt(tab);

    const long long left = desktop.left, top = desktop.top;
    const long long width = std::max(desktop.width, 0), height = std::max(desktop.height, 0);
    auto num = [&](std::string_view key) { return static_cast<long long>(profileParseInt(str(kInterface, key))); };
    // On a desktop from 0 to 1920 the range is -1920 to 3840, so a saved 5000 becomes 3840. The
    // sums are done in long long and cannot overflow.
    auto x = [&](std::string_view key) { return clampTo(num(key), left - width, left + 2 * width); };
    auto y = [&](std::string_view key) { return clampTo(num(key), top - height, top + 2 * height); };
    // All four keys have the same type, so a swapped pair would still compile: the order is
    // height, width, left, top.
    auto place = [&](std::string_view h, std::string_view w, std::string_view l, std::string_view t) {
        return WindowPlace{clampTo(num(h), 0, height), clampTo(num(w), 0, width), x(l), y(t)};
    };
    s.main = place("Height", "Width", "Left", "Top");
    s.preview = place("Height Pr", "Width Pr", "Left Pr", "Top Pr");
    s.managerLeft = x("Left Manager");
    s.managerTop = y("Top Manager");
    return s;
}

} // namespace vorn
