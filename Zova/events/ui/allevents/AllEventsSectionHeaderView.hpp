#pragma once
// The all-events list's one section header (layout "AllEventsSectionHeaderView"): the Invited /
// Active / Past segments (no counts; none selected until the list selects one) and, at compact
// width, the tappable "Sorted by …" label with the direction's chevron over a bottom separator. It
// passes the chosen section with its current order to the list, and a tap on the label. Main
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/events/ui/allevents/EventFilter.hpp"
#include "Zova/events/ui/allevents/EventSortByType.hpp"

namespace platform {
class Label;
class LayoutBuilder;
class SegmentPicker;
}  // namespace platform

namespace zova {

class AllEventsSectionHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "AllEventsSectionHeaderView";
    static constexpr const char* AscendingKey = "VST.SAVEDCONTENT.ASCENDING";
    static constexpr const char* DescendingKey = "VST.SAVEDCONTENT.DESCENDING";
    static constexpr const char* SegmentChangedAction = "segmentControlChanged";
    static constexpr const char* ShowSortAction = "showSortByOptions";

    AllEventsSectionHeaderView();
    std::string_view className() const override { return "AllEventsSectionHeaderView"; }
    // Makes the header's objects into a load (the header first).
    static std::shared_ptr<AllEventsSectionHeaderView> build(platform::LayoutBuilder& build, bool topLevel);
    static void registerLayout();
    // A header from the layout (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<AllEventsSectionHeaderView> loadFromLayout();

    std::shared_ptr<platform::SegmentPicker> segmentedControl() const { return segmentedControl_.lock(); }
    std::shared_ptr<platform::Label> sortByLabel() const { return sortByLabel_.lock(); }
    std::shared_ptr<platform::View> bottomSeparator() const { return bottomSeparator_.lock(); }

    std::function<void(EventFilter, EventSortByType)> eventFilterChangedBlock;
    std::function<void()> showSortOptionsBlock;
    EventFilter selectedEventFilter = EventFilter::Invited;
    EventSortByType selectedSortOption = EventSortByType::EventDateAscending;

    // The text, a space and the chevron of `selectedSortOption`'s direction; spoken with the
    // direction word.
    void setSortLabel(const std::string& text);
    void segmentControlChanged();
    void showSortByOptions();

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::SegmentPicker> segmentedControl_;
    std::weak_ptr<platform::Label> sortByLabel_;
    std::weak_ptr<platform::View> bottomSeparator_;
};

}  // namespace zova
