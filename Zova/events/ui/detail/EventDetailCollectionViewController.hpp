#pragma once
// One training event of the learner as a column of cards: the pending banner, the picture (compact
// width), the description, the join line of a virtual event, the course-work rows, the instruction
// note, the venue's map and the cancel-registration button; which of them show follows from the
// event (EventDetailSections). A Register button fills the bottom toolbar while registration is
// open; a one-session event has a more menu (the collections holding its course, the report form).
// Every appearance and every return to the foreground asks the back end for the event again;
// pulling down asks for all events.
//
// Openers make it from the "Discover" scene ("SBIDEventDetailCollectionViewController") or through
// ContentScreenHooks::makeEventDetail, set `event` before the view loads and push it. One class
// over files by concern: data, sections, cells and refresh here, the layout in ...Layout.cpp, the
// actions in ...Actions.cpp. Main thread only; back-end answers reach the screen on the main queue
// and a screen let go meanwhile is not touched.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutDimension.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/events/ui/detail/EventDetailSections.hpp"

namespace platform {
class BarButtonItem;
class CalendarStore;
class CompositionalLayout;
class GridView;
class MenuAction;
class RefreshControl;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class ActivityEntityInfo;
class CourseWorkCell;
class NUVEventsCalendarHelper;
class NUVGuidedLearningUserData;
class NUVTrainingCourse;
class NUVTrainingEvent;
class ReuseableBannerView;

class EventDetailCollectionViewController : public platform::ViewController,
                                            public platform::GridViewDataSource,
                                            public platform::GridViewDelegate,
                                            public platform::CalendarEntryEditViewDelegate,
                                            public platform::AdaptivePresentationControllerDelegate {
public:
    using SectionKind = EventDetailSectionKind;
    using CourseWork = EventDetailCourseWork;
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;

    static constexpr const char* StoryboardIdentifier = "SBIDEventDetailCollectionViewController";
    static constexpr const char* TitleKey = "VST.EVENT.TITLE";
    static constexpr const char* MoreAccessibilityKey = "VST.MORE.ACCESSIBILITY_LABEL";
    static constexpr const char* MoreSymbol = "ellipsis.circle.fill";
    static constexpr const char* RoundedRectElementKind = "rounded-rect-element-kind";
    static constexpr double InterSectionSpacing = 10;
    static constexpr double CompactSideInset = 20;
    static constexpr double RegisterButtonWidth = 335;
    static constexpr double RegisterCenteringMinimumWidth = 375;

    EventDetailCollectionViewController();
    ~EventDetailCollectionViewController() override;
    std::string_view className() const override { return "EventDetailCollectionViewController"; }

    // Adds the screen to the "Discover" scene.
    static bool registerScreen();
    // A screen for the event, as the scene makes it (view not loaded).
    static std::shared_ptr<EventDetailCollectionViewController> make(const std::shared_ptr<NUVTrainingEvent>& event);

    // ---- State ---------------------------------------------------------------------------------
    // Set by the opener before the view loads; replaced by the refreshes.
    std::shared_ptr<NUVTrainingEvent> event;
    std::vector<SectionKind> sections;
    // Built once, when the view loads.
    std::vector<CourseWork> courseWork;
    // Computed on first use and kept.
    bool isSingleSessionEvent();
    std::shared_ptr<platform::GridView> collectionView() const { return collectionView_; }
    std::shared_ptr<ReuseableBannerView> stickyBanner() const { return stickyBanner_.lock(); }
    std::shared_ptr<platform::RefreshControl> refreshControl() const { return refreshControl_; }
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();
    // The more button (one-session events only) and its actions, built once at load.
    std::shared_ptr<platform::BarButtonItem> moreButton() const { return moreButton_; }

    // ---- Sections, cells, refresh --------------------------------------------------------------
    void configureSections();
    void setupCourseWork();
    void configureStickyBanner(ReuseableBannerView& banner) const;
    void updateBackgroundColor();
    // The foreground notification and every appearance: the event's details, then the stored
    // event again.
    void refreshEventsDetail();
    // Pull to refresh: every event, then the stored event again.
    void refreshAllEvents();

    // ---- Layout (EventDetailCollectionViewControllerLayout.cpp) --------------------------------
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    double horizontalInset();
    // None when the screen is gone or the index is outside `sections` (a programming error).
    std::optional<platform::LayoutSection> sectionLayout(std::size_t index);
    static platform::LayoutSection fullWidthSection(platform::LayoutDimension height);
    platform::LayoutSection descriptionSection();
    platform::LayoutSection joinSection();
    platform::LayoutSection scheduleSection();
    platform::LayoutSection instructionSection();
    platform::LayoutSection mapSection();
    platform::LayoutSection unregisterSection();
    // 135 scaled for the body text style at the current text size.
    double mapHeight() const;
    // The sizing cells' fitted heights at the collection's width less both side insets.
    double measuredDescriptionHeight();
    double measuredInstructionHeight();

    // ---- Actions (EventDetailCollectionViewControllerActions.cpp) ------------------------------
    void updateRegisterToolbar();
    void didTapRegisterButton();
    // The more menu's actions; they hold the screen weakly.
    std::vector<std::shared_ptr<platform::MenuAction>> moreMenuActions();
    void showParentCollections(const std::vector<Collection>& collections);
    void presentReportIssue();
    void selectCourseWorkRow(std::size_t item);
    void openAssessment(const platform::Dictionary& item, const std::shared_ptr<NUVTrainingCourse>& course);
    void openAsset(const platform::Dictionary& item, std::int64_t courseID);
    void showAddressInMaps(const std::shared_ptr<NUVTrainingEvent>& shownEvent);
    // The maps search address of a one-line location ("<base>/?q=<value>"); none without a base.
    static std::optional<std::string> mapsSearchAddress(const std::string& location);
    void addEventToCalendar();
    void handleCalendarAccess(bool granted);
    void openOnlineEvent(const std::shared_ptr<NUVTrainingEvent>& shownEvent);
    // The course's items of a kind over every session, assessments then resources by position.
    std::vector<platform::Dictionary> courseWorkItems(CourseWorkType kind) const;
    // After a course-work row handed an entity to the router, with the info, the source type and id.
    static platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>& entityInfoCapture();
    // The register button in the toolbar, when shown.
    std::shared_ptr<platform::View> registerButton() const { return registerButton_.lock(); }

    // ---- Collection view -----------------------------------------------------------------------
    std::size_t numberOfSections(platform::GridView&) override;
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override;

    // ---- Editor and presentations --------------------------------------------------------------
    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                      platform::CalendarEntryEditAction action) override;
    platform::ViewController::ModalPresentationStyle adaptivePresentationStyleForPresentationController(
        platform::PresentationController&, const platform::TraitCollection&) override;

    // ---- Controller callbacks ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "EventDetailCollectionViewController event=5101 sections=description,schedule,map toolbar=Register"
    std::string describeLine() const override;

private:
    std::weak_ptr<EventDetailCollectionViewController> weakSelf();
    void configureCourseWorkCell(CourseWorkCell& cell, std::size_t item) const;
    void finishDetailsRefresh(const std::shared_ptr<NUVTrainingEvent>& read);
    void finishAllEventsRefresh(const std::shared_ptr<NUVTrainingEvent>& read);
    void reloadList();
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
    std::shared_ptr<NUVTrainingCourse> firstSessionCourse() const;
    std::shared_ptr<platform::GridView> collectionView_;
    std::shared_ptr<ReuseableBannerView> stickyBannerView_;
    std::weak_ptr<ReuseableBannerView> stickyBanner_;
    std::shared_ptr<platform::RefreshControl> refreshControl_;
    std::shared_ptr<platform::BarButtonItem> moreButton_;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    std::weak_ptr<platform::View> registerButton_;
    std::optional<bool> isSingleSessionEvent_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
