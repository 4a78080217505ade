#pragma once
// The older list of the learner's training events: one section per month of their start, a
// search field in place of the title, a Today bar pinned under the list that scrolls to the event
// running now (else the next one), pull to refresh asking the back end for the list, and unread
// badges. Contributed to the "Event" scene as "SBIDEventsListVC" (no screen of the app opens it):
// on a tablet it is the primary column of a split view whose secondary column shows the chosen
// event's detail; on a phone, or collapsed, the detail is pushed. A one-session event opens the
// course detail, any other the older event detail. Reads events only from the store through the
// events store service and writes only their viewed flag. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/Predicate.hpp"
#include "Platform/ui/controllers/SplitViewControllerDelegate.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"

namespace platform {
class BarButtonItem;
class Button;
class Label;
class TransitionCoordinator;
}  // namespace platform

namespace zova {

class NUVEventsListVC : public platform::ListViewController,
                        public platform::SearchFieldDelegate,
                        public platform::SplitViewControllerDelegate {
public:
    using Event = NUVTrainingEvent::Event;
    using Events = NUVTrainingEvent::Events;

    static constexpr const char* StoryboardIdentifier = "SBIDEventsListVC";
    // The screen's own views: the no-results background, the Today bar, the no-event-selected
    // background.
    static constexpr const char* LayoutName = "NUVEventsListVC";
    static constexpr const char* HeaderIdentifier = "Header";
    static constexpr const char* NoEventSelectedKey = "NUV.EVENTS.NO.EVENT.SELECTED";
    static constexpr const char* NoResultKey = "NUV.GENERAL.NO.RESULT";
    static constexpr const char* TodayTitleKey = "NUV.EVENTS.TODAY.BUTTON.TITLE";
    static constexpr const char* BackTitleKey = "NUV.EVENT.NAVIGATION.ALLEVENTS.TITLE";
    static constexpr const char* CancelTitleKey = "NUV.ALERT.CANCEL.TITLE";
    static constexpr const char* SearchPlaceholderKey = "NUV.EVENT.SEARCH.PLACEHOLDER.TITLE";
    static constexpr const char* LearnAssetCompletedNotification = "LearnAssetCompletedNotification";
    static constexpr const char* CurrentYearTemplate = "MMMM";
    static constexpr const char* OtherYearTemplate = "MMMM yyyy";
    static constexpr double TodayBarHeight = 45;
    static constexpr double PrimaryColumnFraction = 0.32;
    static constexpr double HeaderHeight = 44;
    static constexpr double SearchFadeIn = 0.3;
    static constexpr double SearchFadeOut = 0.5;
    static constexpr double TodayFadeIn = 0.3;
    static constexpr const char* ShowSearchAction = "showSearchBar";
    static constexpr const char* HideSearchAction = "hideSearchBar";
    static constexpr const char* TodayAction = "todayButtonPressedWithSender";
    static constexpr const char* RefreshAction = "fetchEventsFromServer";

    NUVEventsListVC();
    ~NUVEventsListVC() override;
    std::string_view className() const override { return "NUVEventsListVC"; }

    // The screen with its views loaded from its layout.
    static std::shared_ptr<NUVEventsListVC> instantiate();
    // What the scene gives: the list on a phone; on a tablet a split view of the list in a
    // navigation controller beside a navigation controller over an empty list.
    static std::shared_ptr<platform::ViewController> instantiateForDevice();
    // The layouts of the screen and of its row.
    static void registerLayouts();
    // Contributes the screen to the "Event" scene.
    static bool registerScreen();

    // Outlets.
    std::shared_ptr<platform::View> noResultsView;
    std::shared_ptr<platform::Label> noResultsLabel() const { return noResultsLabel_.lock(); }
    std::shared_ptr<platform::View> todayView() const { return todayView_; }
    std::shared_ptr<platform::Button> todayButton() const { return todayButton_.lock(); }
    std::shared_ptr<platform::BarButtonItem> searchButton;
    std::shared_ptr<platform::View> noEventSelectedView;
    std::shared_ptr<platform::Label> noEventSelectedLabel() const { return noEventSelectedLabel_.lock(); }

    // State.
    std::optional<Events> fetchedEvents;
    std::vector<Events> arrayOfMonths;
    std::optional<std::int64_t> selectedEventID;
    bool shouldSetDefaultScrollPosition = true;
    // Made on first use: minimal, the screen its delegate.
    std::shared_ptr<platform::SearchField> searchBar();

    // Loads and reloads.
    void loadEvents(std::function<void()> completion = {});
    void applyFetchedEvents(const std::optional<Events>& events);
    void refreshEvents() { loadEvents(); }
    void fetchEventsFromServer();

    // The list order: stable by start value; events without one keep their places.
    static Events orderEvents(Events events);
    void buildMonthSections(const Events& events);
    std::optional<std::string> monthHeaderText(std::size_t section) const;
    static bool isDateInCurrentYear(platform::Date date);

    // Search: every word in one of the seven fields, the words bound as values.
    static platform::Predicate searchPredicate(const std::string& text);
    static std::vector<std::string> searchWords(const std::string& text);
    // The events of the list the text matches, in list order.
    Events filterEvents(const Events& events, const std::string& text) const;
    void searchTextChanged(const std::string& text);
    void showSearchBar();
    void hideSearchBar();

    // Selection and the detail.
    void showEventDetail(const Event& event);
    void markViewed(const Event& event);
    void reselectSelectedEvent();
    std::optional<platform::IndexPath> indexPathForEventID(std::int64_t eventID) const;
    // The event found and opened: true; none of the learner's: false. Always called once unless
    // the completion is empty.
    void showDetailControllerForPushNotification(std::int64_t eventID, std::function<void(bool)> completion = {});

    // Today.
    Event runningEvent() const;
    void scrollToToday();
    void scrollToEvent(const Event& event);
    void todayButtonPressedWithSender(platform::Object* sender);
    void showTodayView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    std::size_t numberOfSections(platform::ListView&) override { return arrayOfMonths.size(); }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView&, std::size_t) override { return HeaderHeight; }
    std::optional<platform::IndexPath> willSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    void searchBarTextDidChange(platform::SearchField& field, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::SearchField& field) override;
    void searchBarCancelButtonClicked(platform::SearchField& field) override;

    bool showViewController(platform::SplitViewController& split, const std::shared_ptr<platform::ViewController>& controller,
                            platform::Object* sender) override;
    bool collapseSecondaryOntoPrimary(platform::SplitViewController& split, platform::ViewController& secondary,
                                      platform::ViewController& primary) override;
    std::shared_ptr<platform::ViewController> separateSecondaryFromPrimary(platform::SplitViewController& split,
                                                                           platform::ViewController& primary) override;
    std::shared_ptr<platform::ViewController> primaryViewControllerForExpanding(platform::SplitViewController& split) override;

    std::string describeLine() const override;

private:
    Event eventAt(const platform::IndexPath& path) const;
    // The split view when it shows two columns.
    std::shared_ptr<platform::SplitViewController> expandedSplit() const;
    // The first and the top controller of the navigation controller in the secondary column.
    std::shared_ptr<platform::ViewController> secondaryRoot() const;
    std::shared_ptr<platform::ViewController> secondaryTop() const;
    void openDetail(const std::shared_ptr<platform::ViewController>& screen);
    void sizeTransitionCompleted();
    // The secondary column's empty table, the column width, both columns and the delegate, once.
    void configureInSplitView();
    void reopenShownDetail();

    std::weak_ptr<platform::Label> noResultsLabel_, noEventSelectedLabel_;
    std::shared_ptr<platform::View> todayView_;
    std::weak_ptr<platform::View> todayViewOutlet_;
    std::weak_ptr<platform::Button> todayButton_;
    std::shared_ptr<platform::SearchField> searchBar_;
    std::shared_ptr<platform::BarButtonItem> cancelItem_;
    bool splitConfigured_ = false;
    platform::NotificationCenter::Observation fetchedObservation_, completedObservation_;
};

}  // namespace zova
