#pragma once
// The older, table-based detail of one training event of the learner (scene "Event", identifier
// "SIBNUVEventDetailVC"): a table header with the picture, title, dates, status, venue row,
// duration line, register and add-to-calendar buttons and the description (three lines until a
// link in it is tapped), then the sessions grouped by calendar day of the device, each day
// headed in the event's own zone. A session row opens the older course detail. The caller sets
// fetchedEvent (a main-context record); every appearance reads the stored event again. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/data/NUVEventType.hpp"

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class LayoutConstraint;
class View;
}  // namespace platform

namespace zova {

class NUVEventVenueView;
class NUVEventsCalendarHelper;
class NUVTrainingCourse;
class NUVTrainingEvent;
class NUVTrainingSession;

class NUVEventsDetailVC : public platform::ListViewController,
                          public platform::LabelLinkDelegate,
                          public platform::CalendarEntryEditViewDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SIBNUVEventDetailVC";
    static constexpr const char* HeaderLayoutName = "SIBNUVEventDetailVC";
    static constexpr const char* CellReuseIdentifier = "Cell";
    static constexpr const char* HeaderReuseIdentifier = "Header";
    static constexpr const char* ShowCourseDetailsSegue = "showCourseDetailsSegue";
    static constexpr const char* ShowVenueAddressSegue = "showVenueAddressSegue";
    static constexpr const char* ShowVenueVirtualSegue = "showVenueVirtualSegue";
    // The destinations' identifiers in the scene (their owners add the screens).
    static constexpr const char* CourseDetailIdentifier = "SBIDCourseDetailTVC";
    static constexpr const char* VenueIdentifier = "SBIDEventVenueVC";
    static constexpr const char* VirtualVenueIdentifier = "SBIDEventVirtualVenueDetailVC";
    static constexpr const char* DayHeaderTemplate = "EEE MMMM d";
    // Any constant: the token's link is never read, a tap on it expands the description.
    static constexpr const char* TruncationTokenLink = "zova-more://description";

    static constexpr const char* UpdateRegistrationKey = "NUV.EVENTS.UPDATE.REGISTRATION.BUTTON.TITLE";
    static constexpr const char* RegisterKey = "NUV.EVENTS.REGISTER.BUTTON.TITLE";
    static constexpr const char* AddToCalendarKey = "NUV.EVENTS.ADDTOCALENDAR.BUTTON.TITLE";
    static constexpr const char* DurationLabelKey = "NUV.EVENTS.DURATION.LABEL.TITLE";
    static constexpr const char* DurationValueKey = "NUV.EVENTS.DURATION.TITLE";
    static constexpr const char* OnlineCheckInKey = "NUV.EVENT.ONLINE.CHECKIN.TITLE";
    static constexpr const char* VenueTBDKey = "NUV.EVENT.VENUE.TBD.TITLE";
    static constexpr const char* MoreTruncationKey = "NUV.LEADERBOARD.MORE.TRUNCATION";
    static constexpr const char* AccessAlertTitleKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.TITLE";
    static constexpr const char* AccessAlertMessageKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.MESSAGE";
    static constexpr const char* AlertOKKey = "NUV.ALERT.OK.TITLE";

    static constexpr double DimmedRowAlpha = 0.4;
    static constexpr double TabletPortraitImageHeight = 168;
    static constexpr double TabletLandscapeImageHeight = 266;
    static constexpr double TabletLandscapeWidthFraction = 0.68;
    static constexpr double TabletPortraitWidthFraction = 0.58;
    static constexpr double TextSideInsets = 32;
    static constexpr double MeasureHeight = 43;
    static constexpr double VirtualVenueRowHeight = 36;
    static constexpr double VenueNotesGap = 14;
    static constexpr int CollapsedDescriptionLines = 3;
    static constexpr double VenuePopoverWidth = 300;
    static constexpr double VenuePopoverHeight = 200;

    NUVEventsDetailVC();
    ~NUVEventsDetailVC() override;
    std::string_view className() const override { return "NUVEventsDetailVC"; }

    // The header's layout, the row and day-header prototypes, the screen and its three segues in
    // the "Event" scene.
    static void registerLayouts();
    static bool registerScene();

    const std::shared_ptr<NUVTrainingEvent>& fetchedEvent() const { return fetchedEvent_; }
    void setFetchedEvent(std::shared_ptr<NUVTrainingEvent> event);
    std::optional<EventType> eventType;
    std::optional<EventStatus> eventStatus;
    std::vector<std::vector<std::shared_ptr<NUVTrainingSession>>> arrayOfDays;
    platform::Size lastLayoutSize{0, 0};

    // Outlets of the header layout.
    std::shared_ptr<platform::View> tableHeader() const { return tableHeader_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::Label> statusLabel() const { return statusLabel_.lock(); }
    std::shared_ptr<platform::Label> venueLabel() const { return venueLabel_.lock(); }
    std::shared_ptr<platform::Label> durationTitleLabel() const { return durationTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> durationValueLabel() const { return durationValueLabel_.lock(); }
    std::shared_ptr<platform::ImageView> eventImageView() const { return eventImageView_.lock(); }
    std::shared_ptr<platform::ImageView> mapIconPin() const { return mapIconPin_.lock(); }
    std::shared_ptr<NUVEventVenueView> venueView() const { return venueView_.lock(); }
    std::shared_ptr<platform::Button> addToCalendarButton() const { return addToCalendarButton_.lock(); }
    std::shared_ptr<platform::Button> eventRegistrationButton() const { return eventRegistrationButton_.lock(); }
    std::shared_ptr<platform::View> hairLineSeparatorView() const { return hairLineSeparatorView_.lock(); }
    std::shared_ptr<platform::Label> eventDescription() const { return eventDescription_.lock(); }
    std::shared_ptr<platform::Label> venueNotesLabel() const { return venueNotesLabel_.lock(); }

    // The constraints the screen switches, held here so that a deactivated one can come back.
    std::shared_ptr<platform::LayoutConstraint> eventTitleHeightConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventImageViewHeightConstraint;
    std::shared_ptr<platform::LayoutConstraint> addToCalendarToDateVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventStatusToVenueViewVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueNotesToDurationVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueNotesToAddToCalendarVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueNotesToDateLabelVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueNotesHeightConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueNotesToVenueViewVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueViewHeightConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventDescriptionHeightConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventDescriptionTopConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventDescriptionBottomConstraint;
    std::shared_ptr<platform::LayoutConstraint> hairLineBottomConstraint;
    std::shared_ptr<platform::LayoutConstraint> eventStatusToDateVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueViewToDateVerticalConstraint;
    std::shared_ptr<platform::LayoutConstraint> venueViewToAddToCalendarVerticalConstraint;

    // The course detail of a course of the event, in its own navigation stack, presented.
    static void showCourseDetailsFor(const std::shared_ptr<NUVTrainingCourse>& course,
                                     const std::shared_ptr<NUVTrainingEvent>& event, platform::ViewController& presenter);
    // On the next turn: opens the course detail of the shown session of the id as a tap on its
    // row would; the completion hears whether it was opened.
    void showCourseDetailControllerForSessionID(std::int64_t sessionID, std::function<void(bool)> completion);
    std::optional<platform::IndexPath> indexPathForSessionID(std::int64_t sessionID) const;
    bool isSelectionAllowedForIndexPath(const platform::IndexPath& path) const;

    void refreshEventsDetail();
    void openVenueDetailWithSender(platform::GestureRecognizer* sender);
    void didTapRegisterButtonWithSender(platform::Object* sender);
    void didTapAddToCalendarButtonWithSender(platform::Object* sender);
    void handleCalendarAccess(bool granted);

    // The description as shown: the event's HTML description in the subheadline style.
    platform::AttributedString eventDescriptionText() const;
    // The day header of a session: "EEE MMMM d" in the event's zone, upper-cased.
    static std::string dayHeaderText(const NUVTrainingSession& session);
    // The text width the header's title and notes are measured at.
    double headerTextWidth() const;
    bool isDescriptionExpanded() const { return descriptionExpanded_; }

    void fetchedEventDidChange();
    void groupSessionsByDay();
    void updateEventDetails();
    void applyEventLayout();
    void configureDescriptionLabel();
    void updateDescriptionHeight();
    void resizeTableHeader();
    void expandDescription();

    void labelDidSelectLink(platform::Label& label, const platform::TextLink& link) override;
    void labelDidSelectPhoneNumber(platform::Label& label, const std::string& phoneNumber) override;
    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                      platform::CalendarEntryEditAction action) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void prepareForSegue(platform::Segue& segue, platform::Object* sender) override;

    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::optional<double> heightForHeader(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    std::string describeLine() const override;

private:
    std::weak_ptr<NUVEventsDetailVC> weakSelf();
    std::shared_ptr<NUVTrainingSession> sessionAt(const platform::IndexPath& path) const;
    void showVenueController(const std::shared_ptr<platform::ViewController>& controller, platform::View* sourceView,
                             platform::Point sourcePoint);
    void setBackButtonTitleToEventTitle();
    void showEventImage();

    std::shared_ptr<NUVTrainingEvent> fetchedEvent_;
    std::shared_ptr<NUVEventsCalendarHelper> calendarHelper_;
    bool descriptionExpanded_ = false;
    bool hasAppeared_ = false;
    // Counts the course details prepared by the segue: whether a lookup opened one.
    std::size_t courseDetailsOpened_ = 0;

    std::weak_ptr<platform::View> tableHeader_;
    std::weak_ptr<platform::Label> titleLabel_, dateLabel_, statusLabel_, venueLabel_, durationTitleLabel_, durationValueLabel_;
    std::weak_ptr<platform::ImageView> eventImageView_, mapIconPin_;
    std::weak_ptr<NUVEventVenueView> venueView_;
    std::weak_ptr<platform::Button> addToCalendarButton_, eventRegistrationButton_;
    std::weak_ptr<platform::View> hairLineSeparatorView_;
    std::weak_ptr<platform::Label> eventDescription_, venueNotesLabel_;
    // The layout's constraints, taken into the strong fields above once loaded.
    struct ConstraintOutlet {
        const char* name;
        std::weak_ptr<platform::LayoutConstraint> loaded;
        std::shared_ptr<platform::LayoutConstraint>* held;
    };
    std::vector<ConstraintOutlet> constraintOutlets_;
    // Layout of our own: a hidden duration line or registration button takes no room.
    std::weak_ptr<platform::LayoutConstraint> durationToRegistrationLoaded_, registrationHeightLoaded_;
    std::shared_ptr<platform::LayoutConstraint> durationToRegistration_, registrationHeight_;
};

}  // namespace zova
