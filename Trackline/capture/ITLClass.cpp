/*
 * Translates between the kinds of interface object and their raw texts through one array indexed
 * by the enumerator's value, and puts the host's own titles, keyed by kind, ahead of those texts.
 */
#include "Trackline/capture/ITLClass.hpp"

#include <array>

#include "Trackline/facade/Trackline.hpp"

namespace trackline {

namespace {
// Order must follow the enum: switchControl is 6, so "Toggle" stands at index 6. A text too few
// would still compile and leave an empty last entry.
constexpr std::array<std::string_view, ITLClassCount> itlClassRawValues{
    "RowActionButton", "ToolbarItem",  "Button",       "SegmentPicker",    "Stepper",    "Slider",
    "Toggle",          "DatePicker",   "PageDots",     "PullToRefresh",    "AlertDialog", "TapGesture",
    "SwipeGesture",    "PinchGesture", "LongPressGesture", "PanGesture",   "ListView",   "ScrollView",
    "GridView",        "TabStrip",     "SearchField",  "Screen",
};
}  // namespace

// The index is unchecked, so kind must be a declared enumerator.
std::string_view rawValue(ITLClass kind) { return itlClassRawValues[static_cast<std::size_t>(kind)]; }

std::optional<ITLClass> itlClass(std::string_view text) {
    for (std::size_t i = 0; i < itlClassRawValues.size(); ++i)
        if (itlClassRawValues[i] == text) return static_cast<ITLClass>(i);
    return std::nullopt;
}

std::string categoryTitle(ITLClass kind) {
    const auto titles = Trackline::categoryCustomTitles();
    if (const auto title = titles.find(kind); title != titles.end()) return title->second;
    return std::string(rawValue(kind));
}

std::map<ITLClass, std::string> customTitles(const TextAttributes& titles) {
    std::map<ITLClass, std::string> kinds;
    for (const auto& [key, title] : titles)
        if (const auto kind = itlClass(key)) kinds.insert_or_assign(*kind, title);
    return kinds;
}

}  // namespace trackline
