#pragma once
// The detail of one training event of the learner as a grouped table: the event detail header on
// top and, for an event of exactly one session whose course is known, that course's materials
// rows. The bottom toolbar carries the register or cancel-registration button while registration
// is allowed; the navigation bar carries Done when the screen heads a presented stack and, for a
// one-session event, a more menu (the collections holding the course, report an issue). Pulling
// down asks for every event, a return to the foreground and every later appearance ask for this
// one; each then reads the stored event again on the events context and shows the main context's
// copy, also after a failed request.
//
// Openers make it from the "Discover" scene ("SBIDEventDetailViewController",
// NUVStoryboardAdditions::instantiateEventDetailVC) or with make, set `event` before the view
// loads, and push it or present it in a navigation controller. Main thread only; closures the
// screen hands out hold it weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"

namespace platform {
class BarButtonItem;
class Button;
class MenuAction;
}  // namespace platform

namespace zova {

class CourseMaterialsDataSourceDelegate;
class EventDetailHeaderView;
class NUVGuidedLearningUserData;
class NUVTrainingCourse;
class NUVTrainingEvent;

class EventDetailViewController : public platform::ListViewController,
                                  public platform::CalendarEntryEditViewDelegate,
                                  public platform::AdaptivePresentationControllerDelegate {
public:
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;

    static constexpr const char* StoryboardIdentifier = "SBIDEventDetailViewController";
    static constexpr const char* DismissedNotification = "EventDetailDismissedNotification";
    static constexpr const char* TitleKey = "VST.EVENT.TITLE";
    static constexpr const char* DoneKey = "VST.DONE.TITLE";
    static constexpr const char* MoreAccessibilityKey = "VST.MORE.ACCESSIBILITY_LABEL";
    static constexpr const char* MoreSymbol = "ellipsis.circle.fill";
    static constexpr const char* RefreshColorName = "BlueGrey";
    static constexpr double ToolbarContainerWidth = 200;
    static constexpr double ToolbarContainerHeight = 80;

    EventDetailViewController();
    ~EventDetailViewController() override;
    std::string_view className() const override { return "EventDetailViewController"; }

    // Adds the screen to the "Discover" scene.
    static bool registerScreen();
    // A screen for the event, as the scene makes it (view not loaded).
    static std::shared_ptr<EventDetailViewController> make(const std::shared_ptr<NUVTrainingEvent>& event);

    // ---- State ---------------------------------------------------------------------------------
    std::shared_ptr<NUVTrainingEvent> event;
    std::shared_ptr<EventDetailHeaderView> eventHeaderView;
    // Computed on first use and kept.
    bool isSingleSessionEvent();
    std::shared_ptr<CourseMaterialsDataSourceDelegate> courseMaterialsDatasource;
    bool viewHasAppeared = false;

    // The more button (one-session events only), its menu built once at load.
    std::shared_ptr<platform::BarButtonItem> moreButton() const { return moreButton_; }
    // The button in the toolbar while one is shown.
    std::shared_ptr<platform::Button> registerButton() const { return registerButton_.lock(); }

    // ---- Steps ---------------------------------------------------------------------------------
    void setUpHeaderView();
    void configureHeader();
    void sizeHeaderToFit();
    void refreshAllEvents();
    void refreshEventsDetail();
    void addToCalendar();
    void handleCalendarAccess(bool granted);
    void updateRegistrationToolbar();
    void didTapRegisterButton();
    std::vector<std::shared_ptr<platform::MenuAction>> makeMoreMenuItems();
    void close();

    // ---- Editor and presentations --------------------------------------------------------------
    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                      platform::CalendarEntryEditAction action) override;
    platform::ViewController::ModalPresentationStyle adaptivePresentationStyleForPresentationController(
        platform::PresentationController&, const platform::TraitCollection&) override;

    // ---- Controller callbacks ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "EventDetailViewController event=5101 materials=pre,post toolbar=\"Register\" more=..."
    std::string describeLine() const override;

private:
    std::weak_ptr<EventDetailViewController> weakSelf();
    std::shared_ptr<NUVTrainingCourse> firstSessionCourse() const;
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
    // Done heads a presented stack: set at load, or at the first appearance when the stack was
    // made around the screen before being presented.
    void updateDoneButton();
    void showAddressInMaps(const std::shared_ptr<NUVTrainingEvent>& shown);
    void openOnlineEvent(const std::shared_ptr<NUVTrainingEvent>& shown);
    void presentEventEditor();
    void presentReportIssue();
    void finishAllEventsRefresh(const std::shared_ptr<NUVTrainingEvent>& read);
    void finishDetailsRefresh(const std::shared_ptr<NUVTrainingEvent>& read);

    std::optional<bool> isSingleSessionEvent_;
    std::shared_ptr<platform::BarButtonItem> moreButton_;
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    std::vector<std::string> moreMenuTitles_;
    std::weak_ptr<platform::Button> registerButton_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
