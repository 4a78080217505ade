#pragma once
// The kinds of user-interface object that capture knows. Each kind's raw text is the class name
// of that kind in the platform's headless toolkit; hosts name kinds by these texts to give them
// titles of their own and to silence them. Captured events carry a kind's category title in
// "evtCategory": the host's title for the kind when it gave one, else the raw text.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Trackline/model/LogAttribute.hpp"

namespace trackline {

enum class ITLClass {
    tableviewSwipeAction,
    barButton,
    button,
    segmentControl,
    stepper,
    slider,
    switchControl,
    datePicker,
    pageControl,
    refreshControl,
    alert,
    tapGesture,
    swipeGesture,
    pinchGesture,
    longPressGesture,
    panGesture,
    tableView,
    scrollView,
    collectionView,
    tabBar,
    searchBar,
    viewController,
};

inline constexpr std::size_t ITLClassCount = 22;

std::string_view rawValue(ITLClass kind);
// Exact, case-sensitive match of a raw text.
[[nodiscard]] std::optional<ITLClass> itlClass(std::string_view rawValue);
// Looked up afresh on every call: the host's title (an empty one too), else the raw text.
std::string categoryTitle(ITLClass kind);
// The entries whose key is a kind's raw text; the others are dropped.
std::map<ITLClass, std::string> customTitles(const TextAttributes& titles);

}  // namespace trackline
