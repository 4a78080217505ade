#pragma once
// The older detail of one course of a training event (scene "Event", identifier
// "SBIDCourseDetailTVC"): opened for one session of an event, or, with isASingleCourseEvent,
// standing for a whole one-session event (its image, status, registration and calendar buttons,
// the online check-in row and venue notes of a virtual event). Under the header one row per kind
// of course work that has items, with the number still to do; a row opens the resource list or
// the quiz/survey/poll list. The opener sets the fields before the view loads; every appearance
// after the first refreshes the event from the back end and the store. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/events/data/NUVEventType.hpp"

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVCourseLocationView;
class NUVEventsCalendarHelper;
class NUVTrainingCourse;
class NUVTrainingEvent;
class NUVTrainingSession;

class NUVCourseDetailViewController : public platform::ListViewController,
                                      public platform::LabelLinkDelegate,
                                      public platform::CalendarEntryEditViewDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDCourseDetailTVC";
    static constexpr const char* HeaderLayoutName = "SBIDCourseDetailTVC";
    static constexpr const char* ShowCourseResourcesSegue = "showCourseResourcesSegue";
    static constexpr const char* ShowQSPListSegue = "showQSPListVC";
    // The segues' destinations in the scene.
    static constexpr const char* CourseResourceListIdentifier = "SBIDCourseResourceListVC";
    static constexpr const char* CourseQSPListIdentifier = "SBIDCourseQSPListVC";
    // Any fixed address: the token's link is never opened, a tap on it expands the description.
    static constexpr const char* TruncationTokenLink = "zova-internal://more";
    static constexpr const char* DateTemplate = "MMM d yyyy h:mm a zzz";

    static constexpr const char* CloseKey = "NUV.CONTENTPLAYER.HTML.CLOSE.TITLE";
    static constexpr const char* AddToCalendarKey = "NUV.EVENTS.ADDTOCALENDAR.BUTTON.TITLE";
    static constexpr const char* UpdateRegistrationKey = "NUV.EVENTS.UPDATE.REGISTRATION.BUTTON.TITLE";
    static constexpr const char* RegisterKey = "NUV.EVENTS.REGISTER.BUTTON.TITLE";
    static constexpr const char* MoreTruncationKey = "NUV.LEADERBOARD.MORE.TRUNCATION";
    static constexpr const char* ResourcesDescriptionKey = "NUV.EVENT.COURSE.RESOURCES.TITLEDESCRIPTION";
    static constexpr const char* ResourcesTitleKey = "VST.EVENT.COURSE.PREREQUISITES.RESOURCES.TITLE";
    static constexpr const char* AccessAlertTitleKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.TITLE";
    static constexpr const char* AccessAlertMessageKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.MESSAGE";
    static constexpr const char* AlertOKKey = "NUV.ALERT.OK.TITLE";

    // The dictionary keys the rows read.
    static constexpr const char* ResourceIDsKey = "resourceIDs";

    static constexpr double DimmedRowAlpha = 0.4;
    static constexpr double TabletPortraitImageHeight = 168;
    static constexpr double TabletLandscapeImageHeight = 266;
    static constexpr int CollapsedDescriptionLines = 3;
    static constexpr double VenuePopoverWidth = 300;
    static constexpr double VenuePopoverHeight = 200;
    static constexpr double PopoverAnchorSize = 5;

    NUVCourseDetailViewController();
    ~NUVCourseDetailViewController() override;
    std::string_view className() const override { return "NUVCourseDetailViewController"; }

    // The header's and the row's layouts.
    static void registerLayouts();
    // The screen, its two segues and the resource list in the "Event" scene
    // (instantiateCourseDetail answers the screen).
    static bool registerScreen();

    // Set by the opener.
    std::shared_ptr<NUVTrainingSession> session;
    std::shared_ptr<NUVTrainingEvent> event;
    bool showPostQSP = false;
    bool isASingleCourseEvent = false;
    std::optional<EventType> eventType;

    // The rows and what they hand on.
    std::vector<CourseMaterialType> rowDataSource;
    platform::Dictionary dataSource;
    std::vector<std::int64_t> resourceAssetIds;
    std::vector<platform::Dictionary> quizzes, polls, surveys;
    bool viewHasAppeared = false;

    // Outlets of the header layout.
    std::shared_ptr<platform::View> headerView() const { return headerView_.lock(); }
    std::shared_ptr<platform::StackView> headerStackView() const { return headerStackView_.lock(); }
    std::shared_ptr<platform::ImageView> eventImageView() const { return eventImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> eventImageViewHeightConstraint() const { return eventImageViewHeightConstraint_.lock(); }
    std::shared_ptr<platform::ImageView> courseCompletionCheckMark() const { return courseCompletionCheckMark_.lock(); }
    std::shared_ptr<platform::Label> courseTitleLabel() const { return courseTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> courseDatetimeLabel() const { return courseDatetimeLabel_.lock(); }
    std::shared_ptr<platform::Label> statusLabel() const { return statusLabel_.lock(); }
    std::shared_ptr<NUVCourseLocationView> locationView() const { return locationView_.lock(); }
    std::shared_ptr<platform::Label> venueNotesLabel() const { return venueNotesLabel_.lock(); }
    std::shared_ptr<platform::Label> courseDescription() const { return courseDescription_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> courseDescriptionHeightConstraint() const {
        return courseDescriptionHeightConstraint_.lock();
    }
    std::shared_ptr<platform::View> hairLineSeparatorView() const { return hairLineSeparatorView_.lock(); }
    std::shared_ptr<platform::Button> registerButton() const { return registerButton_.lock(); }
    std::shared_ptr<platform::Button> addToCalendarButton() const { return addToCalendarButton_.lock(); }

    // A single-course event's title; otherwise the session's title, else its course's; empty when
    // the object needed is absent.
    std::string courseTitle() const;
    // The event's date range for a single-course event, else the session's interval in the
    // event's zone; empty without a session, its event or either date.
    std::string courseDateText() const;
    // The session's HTML description in the subheadline style; empty without one.
    platform::AttributedString descriptionText() const;
    bool isDescriptionExpanded() const { return descriptionExpanded_; }
    // The number shown on the row of the kind (hidden at 0).
    std::int64_t countForKind(CourseMaterialType kind) const;
    bool isRowSelectable() const;

    void buildDataSource();
    void loadCourseWork(bool postWork);
    void updateHeader();
    void layoutHeader();
    void resizeTableHeader();
    void configureDescriptionLabel();

    // Actions.
    void dismissView();
    void didTapLocationView(platform::GestureRecognizer* sender);
    void handleLocationTap(platform::View* tappedView, platform::Point point);
    void showVenue(platform::View* tappedView, platform::Point point);
    void presentAsPopover(const std::shared_ptr<platform::ViewController>& controller, platform::View* sourceView,
                          platform::Point point);
    void didTapRegisterButton();
    void didTapAddToCalendarButton();
    void addToCalendar();
    void calendarAccessAnswered(bool granted);
    void showCalendarAccessAlert();
    void eventEditorDidComplete(platform::CalendarEntryEditViewController& editor, platform::CalendarEntryEditAction action);
    void handleLinkTap(platform::Label& label, const std::string& url);
    void openPhoneLink(const std::string& number);

    // Refresh.
    void refreshEventFromStore();
    void applyRefreshedEvent(const std::shared_ptr<NUVTrainingEvent>& refreshed);
    std::vector<std::shared_ptr<NUVTrainingSession>> matchingSessions(const std::shared_ptr<NUVTrainingEvent>& refreshed) const;

    void labelDidSelectLink(platform::Label& label, const platform::TextLink& link) override;
    void labelDidSelectPhoneNumber(platform::Label& label, const std::string& phoneNumber) override;
    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                      platform::CalendarEntryEditAction action) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

    std::size_t numberOfSections(platform::ListView&) override { return 1; }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    std::string describeLine() const override;

private:
    std::weak_ptr<NUVCourseDetailViewController> weakSelf();
    void expandDescription();
    void addDoneButtonWhenPresented();
    void setBackButtonTitle(std::optional<std::string> title);

    std::shared_ptr<NUVEventsCalendarHelper> calendarHelper_;
    std::shared_ptr<NUVTrainingCourse> handedCourse_;
    bool descriptionExpanded_ = false;
    bool allowed_ = false;
    bool laying_ = false;

    std::weak_ptr<platform::View> headerView_;
    std::weak_ptr<platform::StackView> headerStackView_;
    std::weak_ptr<platform::ImageView> eventImageView_, courseCompletionCheckMark_;
    std::weak_ptr<platform::LayoutConstraint> eventImageViewHeightConstraint_, courseDescriptionHeightConstraint_;
    std::weak_ptr<platform::Label> courseTitleLabel_, courseDatetimeLabel_, statusLabel_, venueNotesLabel_, courseDescription_;
    std::weak_ptr<NUVCourseLocationView> locationView_;
    std::weak_ptr<platform::View> hairLineSeparatorView_;
    std::weak_ptr<platform::Button> registerButton_, addToCalendarButton_;
};

}  // namespace zova
