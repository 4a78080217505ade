#pragma once
// The learner's list of all training events ("SBIDAllEventsVC" of the "ForYou" scene): one plain
// section under a header with the Invited / Active / Past segments (and, at compact width, the
// sorted-by label that opens the sort action sheet; at regular width a Sort button opens the sort
// sheet as a popover), its rows in one of six orders, the empty state as the table's background. A
// row pushes the event detail. The screen never fetches: its presenter sets `events` (a snapshot
// of main-context events) before the view loads. The order and the direction flags live only as
// long as the screen.
//
// One class over files by concern: the core (loading, appearing, rows, filter) here, the orders
// and the sort choices in ...Sort.cpp. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/ui/allevents/EventFilter.hpp"
#include "Zova/events/ui/allevents/EventSortByType.hpp"

namespace platform {
class BarButtonItem;
class Label;
class LayoutBuilder;
}  // namespace platform

namespace zova {

class AllEventsSectionHeaderView;
class NoEventsView;
class NUVTrainingEvent;

class AllEventsViewController : public platform::ListViewController {
public:
    using Event = std::shared_ptr<NUVTrainingEvent>;
    using Events = std::vector<Event>;
    // The presenter's three lists; each may be missing.
    struct EventLists {
        std::optional<Events> Invited;
        std::optional<Events> Active;
        std::optional<Events> Past;
    };
    // What an order compares of one event, read once per sort.
    struct SortKeys {
        std::int64_t start = 0;
        bool hasStart = false;
        std::string title;
        std::string typeText;
    };

    static constexpr const char* StoryboardIdentifier = "SBIDAllEventsVC";
    static constexpr const char* SceneLayoutName = "AllEventsViewController";
    static constexpr const char* TitleKey = "VST.EVENTS.TITLE";
    static constexpr const char* NoEventsTitleKey = "VST.EVENTS.NOEVENTS.TITLE";
    static constexpr const char* SortButtonTitleKey = "VST.EVENTS.SORT.LABEL";
    static constexpr const char* SortSheetTitleKey = "VST.EVENTS.ACTIONSHEET.SORT.BY.TITLE";
    static constexpr const char* CancelTitleKey = "NUV.ALERT.CANCEL.TITLE";
    // Posted when the modal event detail closes.
    static constexpr const char* EventDetailDismissedNotification = "EventDetailDismissedNotification";
    static constexpr double SortSheetWidth = 250;
    static constexpr double SortSheetHeight = 168;
    static constexpr double EstimatedRowHeight = 140;

    AllEventsViewController();
    ~AllEventsViewController() override;
    std::string_view className() const override { return "AllEventsViewController"; }

    // The scene's layout (header, empty state, the screen's outlets) and the scene contribution.
    static void registerLayouts();
    static bool registerScene();
    // As the scene makes it: the screen with its header and empty state connected.
    static std::shared_ptr<AllEventsViewController> instantiate();

    // ---- Outlets and state -----------------------------------------------------------------------
    std::shared_ptr<AllEventsSectionHeaderView> sectionHeaderView() const { return sectionHeaderView_.lock(); }
    std::shared_ptr<NoEventsView> noEventsView() const { return noEventsView_.lock(); }
    std::shared_ptr<platform::Label> noEventsTitle() const { return noEventsTitle_.lock(); }
    std::shared_ptr<platform::Label> noEventsTitleDescription() const { return noEventsTitleDescription_.lock(); }
    std::shared_ptr<platform::BarButtonItem> sortButton;
    std::optional<EventLists> events;
    std::optional<Events> filteredEvents;
    EventFilter filteredBy = EventFilter::Invited;
    EventSortByType sortBy = EventSortByType::EventDateAscending;
    bool isDateAscending = false;
    bool isTitleAscending = true;
    bool isEventTypeAscending = true;
    EventSortByType selectedSortOrder = EventSortByType::EventDateAscending;
    bool didTraitCollectionChange = false;

    // ---- Filter and order ------------------------------------------------------------------------
    void applyFilter(EventFilter filter, EventSortByType order);
    void sortEvents(EventSortByType order);
    EventSortByType nextSortOrder(EventSortByType key);
    static bool compareEvents(const NUVTrainingEvent& a, const NUVTrainingEvent& b, EventSortByType order);
    static SortKeys sortKeysOf(const NUVTrainingEvent& event);
    static bool compareKeys(const SortKeys& a, const SortKeys& b, EventSortByType order);
    void showSortOptions();
    void sortByKeyChosen(EventSortByType key);
    // One turn of the main queue later (the popover's choice).
    void applySortChoice(EventSortByType key);
    // Reloads what the rows show; neither refetches nor re-sorts.
    void reloadEvents();

    // ---- Controller and table --------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    // AllEventsViewController filter=Active order=EventDateDescending rows=2 "Title A" "Title B" [empty]
    std::string describeLine() const override;

private:
    static void buildScene(platform::LayoutBuilder& build);
    std::weak_ptr<AllEventsViewController> weakSelf();
    bool isRegularWidth();

    std::weak_ptr<AllEventsSectionHeaderView> sectionHeaderView_;
    std::weak_ptr<NoEventsView> noEventsView_;
    std::weak_ptr<platform::Label> noEventsTitle_;
    std::weak_ptr<platform::Label> noEventsTitleDescription_;
    // The scene's top-level objects (the header, the empty state), as a loaded scene keeps them.
    std::vector<std::shared_ptr<platform::Object>> sceneObjects_;
    platform::NotificationCenter::Observation dismissedObservation_;
};

}  // namespace zova
