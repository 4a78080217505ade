#pragma once
// The events sort sheet shown as a popover at regular width: three 55-point rows, date, title and
// event type; the chosen key ticked with the arrow of the current order. A tap hands the row's key
// (its ascending case) to `didSelectOption`, then the sheet dismisses itself. Made in code. Main
// thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/ui/allevents/EventSortByType.hpp"

namespace zova {

class SortOptionsViewController : public platform::ListViewController {
public:
    static constexpr double RowHeight = 55;
    static constexpr const char* UpArrowImage = "SortOptionUpArrow";
    static constexpr const char* DownArrowImage = "SortOptionDownArrow";

    SortOptionsViewController();
    std::string_view className() const override { return "SortOptionsViewController"; }

    // The key to tick (its ascending case), the current order (for the arrow), what a choice runs.
    EventSortByType selectedOption = EventSortByType::EventDateAscending;
    EventSortByType sortByOrder = EventSortByType::EventDateAscending;
    std::function<void(EventSortByType)> didSelectOption;

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return 3; }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::string describeLine() const override;
};

}  // namespace zova
