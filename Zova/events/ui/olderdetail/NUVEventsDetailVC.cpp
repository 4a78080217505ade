// The older event detail's set-up, scene contribution, day groups, table and segues.

#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"

#include <algorithm>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Segue.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/olderdetail/NUVEventVenueView.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailLayout.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailSender.hpp"
#include "Zova/events/ui/olderdetail/VenueScreenEvent.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/events/ui/olderdetail/OlderDetailText.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Names under which the constructor declares the three handlers. Whatever connects to an action by
// name has to match the spelling, trailing colon included.
constexpr const char* OlderDetailVenueTapAction = "openVenueDetailWithSender:";
constexpr const char* OlderDetailRegisterAction = "didTapRegisterButtonWithSender:";
constexpr const char* OlderDetailAddToCalendarAction = "didTapAddToCalendarButtonWithSender:";
// The list-wide value set in viewDidLoad. For a section that has a day group, heightForHeader
// answers with the header cell's own RowHeight instead.
constexpr double OlderDetailDayHeaderHeight = 44;

// A null session or one without a start date counts as timestamp 0, so it sorts ahead of every
// session with a positive start. Null entries take part in the sort and are dropped only in the
// grouping loop.
std::int64_t olderDetailSessionStart(const std::shared_ptr<NUVTrainingSession>& session) { return session ? session->startDate().value_or(0) : 0; }

}  // namespace

// Binds layout names to members before any layout is loaded. View outlets land in weak fields, so
// the screen does not keep those views alive by itself.
NUVEventsDetailVC::NUVEventsDetailVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("tableHeader", tableHeader_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("statusLabel", statusLabel_);
    declareOutlet("venueLabel", venueLabel_);
    declareOutlet("durationTitleLabel", durationTitleLabel_);
    declareOutlet("durationValueLabel", durationValueLabel_);
    declareOutlet("eventImageView", eventImageView_);
    declareOutlet("mapIconPin", mapIconPin_);
    declareOutlet("venueView", venueView_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareOutlet("eventRegistrationButton", eventRegistrationButton_);
    declareOutlet("hairLineSeparatorView", hairLineSeparatorView_);
    declareOutlet("eventDescription", eventDescription_);
    declareOutlet("venueNotesLabel", venueNotesLabel_);
    // Each entry holds the layout name, an empty weak slot for the loader to fill and the address
    // of the public strong field that viewDidLoad copies it into. The addresses point into this
    // very object, so the entries are valid for this instance only.
    constraintOutlets_ = {
        {"eventTitleHeightConstraint", {}, &eventTitleHeightConstraint},
        {"eventImageViewHeightConstraint", {}, &eventImageViewHeightConstraint},
        {"addToCalendarToDateVerticalConstraint", {}, &addToCalendarToDateVerticalConstraint},
        {"eventStatusToVenueViewVerticalConstraint", {}, &eventStatusToVenueViewVerticalConstraint},
        {"venueNotesToDurationVerticalConstraint", {}, &venueNotesToDurationVerticalConstraint},
        {"venueNotesToAddToCalendarVerticalConstraint", {}, &venueNotesToAddToCalendarVerticalConstraint},
        {"venueNotesToDateLabelVerticalConstraint", {}, &venueNotesToDateLabelVerticalConstraint},
        {"venueNotesHeightConstraint", {}, &venueNotesHeightConstraint},
        {"venueNotesToVenueViewVerticalConstraint", {}, &venueNotesToVenueViewVerticalConstraint},
        {"venueViewHeightConstraint", {}, &venueViewHeightConstraint},
        {"eventDescriptionHeightConstraint", {}, &eventDescriptionHeightConstraint},
        {"eventDescriptionTopConstraint", {}, &eventDescriptionTopConstraint},
        {"eventDescriptionBottomConstraint", {}, &eventDescriptionBottomConstraint},
        {"hairLineBottomConstraint", {}, &hairLineBottomConstraint},
        {"eventStatusToDateVerticalConstraint", {}, &eventStatusToDateVerticalConstraint},
        {"venueViewToDateVerticalConstraint", {}, &venueViewToDateVerticalConstraint},
        {"venueViewToAddToCalendarVerticalConstraint", {}, &venueViewToAddToCalendarVerticalConstraint},
    };
    // The vector is not resized again: its slots stay where the outlets point.
    for (auto& outlet : constraintOutlets_) declareOutlet(outlet.name, outlet.loaded);
    declareOutlet("durationToRegistrationConstraint", durationToRegistrationLoaded_);
    declareOutlet("registrationHeightConstraint", registrationHeightLoaded_);
    // The cast gives null when the sender is not a gesture recognizer, and the handler is still
    // called with that null.
    declareAction(OlderDetailVenueTapAction, [this](platform::Object* sender, const platform::Event*) {
        openVenueDetailWithSender(dynamic_cast<platform::GestureRecognizer*>(sender));
    });
    declareAction(OlderDetailRegisterAction, [this](platform::Object* sender, const platform::Event*) { didTapRegisterButtonWithSender(sender); });
    declareAction(OlderDetailAddToCalendarAction, [this](platform::Object* sender, const platform::Event*) { didTapAddToCalendarButtonWithSender(sender); });
}

NUVEventsDetailVC::~NUVEventsDetailVC() = default;

// Needs a shared_ptr that already owns the screen, as the make_shared in registerScene provides,
// so it cannot be called from the constructor.
std::weak_ptr<NUVEventsDetailVC> NUVEventsDetailVC::weakSelf() {
    return std::static_pointer_cast<NUVEventsDetailVC>(shared_from_this());
}

// The existence check makes repeated calls harmless: the layout is registered once and found
// afterwards.
void NUVEventsDetailVC::registerLayouts() {
    if (!platform::LayoutResource::exists(HeaderLayoutName)) olderdetail::registerHeaderLayout();
}

bool NUVEventsDetailVC::registerScene() {
    const auto scene = NUVStoryboardAdditions::EventStoryboardName;
    bool added = NUVStoryboardAdditions::addScreen(scene, StoryboardIdentifier, [] { return std::make_shared<NUVEventsDetailVC>(); });
    const struct {
        const char* identifier;
        const char* destination;
    } segues[] = {
        {ShowCourseDetailsSegue, CourseDetailIdentifier},
        {ShowVenueAddressSegue, VenueIdentifier},
        {ShowVenueVirtualSegue, VirtualVenueIdentifier},
    };
    // addSegue stands before the && so that it runs for every entry even after an earlier failure.
    // If the first segue fails, the other two are still tried and the result is false.
    for (const auto& segue : segues)
        added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, segue.identifier, segue.destination,
                                                 platform::Segue::Kind::Show) && added;
    return added;
}

// ---- Loading -------------------------------------------------------------------------------------

void NUVEventsDetailVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto list = listView();
    list->setBackgroundColor(platform::SystemColor::systemBackground());
    // The cell layouts are registered by name before the list is told to use those names, and only
    // when no earlier screen has done so.
    if (!platform::LayoutResource::exists(NUVEventDetailCell::LayoutName)) NUVEventDetailCell::registerLayout();
    if (!platform::LayoutResource::exists(NUVEventSectionHeaderCell::LayoutName)) NUVEventSectionHeaderCell::registerLayout();
    list->registerCellResource(CellReuseIdentifier, NUVEventDetailCell::LayoutName);
    list->registerCellResource(HeaderReuseIdentifier, NUVEventSectionHeaderCell::LayoutName);
    list->setRowHeight(NUVEventDetailCell::RowHeight);
    list->setSectionHeaderHeight(OlderDetailDayHeaderHeight);
    // Shown while there is no event.
    auto background = std::make_shared<platform::View>();
    background->setBackgroundColor(platform::SystemColor::systemBackground());
    list->setBackgroundView(background);

    registerLayouts();
    // Loading with this screen as owner fills the declared outlets. The loaded objects stay in
    // this local until the method returns; since the outlets are weak, the header has to be handed
    // to the list before then.
    auto objects = platform::LayoutResource::load(HeaderLayoutName, shared_from_this());
    // Copies every loaded constraint into its strong field. A name that the layout does not
    // contain leaves its field null, so users of these fields have to allow for null.
    for (auto& outlet : constraintOutlets_) *outlet.held = outlet.loaded.lock();
    durationToRegistration_ = durationToRegistrationLoaded_.lock();
    registrationHeight_ = registrationHeightLoaded_.lock();
    if (auto header = tableHeader()) {
        // Takes the list's width but keeps the height from the layout.
        header->setFrame({0, 0, list->bounds().width(), header->frame().height()});
        list->setTableHeaderView(header);
    }
    list->setTableFooterView(std::make_shared<platform::View>());

    if (auto button = addToCalendarButton()) button->setTitle(olderdetail::text(AddToCalendarKey));
    configureDescriptionLabel();
    // setFetchedEvent stores the event before it touches the view, so a load started from there
    // already finds it here. A view loaded without an event records nothing at this point. A
    // missing ID is reported as 0 and a missing status as an empty string.
    if (fetchedEvent_) {
        platform::Dictionary attributes;
        attributes.set("myEventID", fetchedEvent_->eventID().value_or(0));
        attributes.set("status", fetchedEvent_->status().value_or(""));
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::MyEventViewedEvent, attributes);
    }
    if (auto label = durationTitleLabel()) label->setText(olderdetail::text(DurationLabelKey));
}

void NUVEventsDetailVC::viewDidLayoutSubviews() {
    platform::ListViewController::viewDidLayoutSubviews();
    // The header is refilled only when the size changed, so ordinary layout passes cost nothing.
    // lastLayoutSize starts at 0 by 0, which means a first pass with an empty view is skipped too.
    const auto size = view()->bounds().size;
    if (size == lastLayoutSize) return;
    // Recorded first: filling the header lays it out again inside this pass.
    lastLayoutSize = size;
    updateEventDetails();
}

void NUVEventsDetailVC::viewDidAppear(bool animated) {
    platform::ListViewController::viewDidAppear(animated);
    // Set before the refresh, so refreshEventsDetail already runs with the flag true.
    hasAppeared_ = true;
    refreshEventsDetail();
}

void NUVEventsDetailVC::viewWillTransitionToSize(platform::Size size,
                                                 const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ListViewController::viewWillTransitionToSize(size, coordinator);
    if (!coordinator) return;
    auto weak = weakSelf();
    // No animation is passed, only the second block. It holds the screen weakly because the screen
    // may be gone when the block runs, and it looks up the event and label again for the same
    // reason. The description is measured before the header is resized around it.
    coordinator->animateAlongsideTransition(nullptr, [weak](const platform::TransitionCoordinator&) {
        auto screen = weak.lock();
        if (!screen || !screen->fetchedEvent_ || !screen->eventDescription()) return;
        screen->updateDescriptionHeight();
        screen->resizeTableHeader();
    });
}

void NUVEventsDetailVC::setFetchedEvent(std::shared_ptr<NUVTrainingEvent> event) {
    // Stored before the change handler runs, because that handler asks for the view and may
    // thereby trigger viewDidLoad, which reads this field. There is no check for an equal event:
    // setting the same one again rebuilds everything.
    fetchedEvent_ = std::move(event);
    fetchedEventDidChange();
}

void NUVEventsDetailVC::fetchedEventDidChange() {
    (void)view();
    // Type and status are replaced only by values the event carries. A null event, or one lacking
    // either string, leaves the earlier value in place.
    if (fetchedEvent_) {
        if (auto type = fetchedEvent_->type()) eventType = eventtype::fromTypeString(*type);
        if (auto status = fetchedEvent_->status()) eventStatus = eventtype::fromStatusString(*status);
    }
    if (auto description = eventDescription()) description->setAttributedText(eventDescriptionText());
    // Has to precede the reload, since the table answers its section and row questions from
    // arrayOfDays.
    groupSessionsByDay();
    // The rows first: filling the header resizes it inside a batch, checked against the days.
    listView()->reloadData();
    updateEventDetails();
}

// ---- Day groups ----------------------------------------------------------------------------------

void NUVEventsDetailVC::groupSessionsByDay() {
    // Rebuilt from scratch each time, so a null event ends with no groups.
    arrayOfDays.clear();
    std::vector<std::shared_ptr<NUVTrainingSession>> current;
    auto sessions = fetchedEvent_ ? fetchedEvent_->sessions().objects() : std::vector<std::shared_ptr<NUVTrainingSession>>{};
    // The grouping loop closes a group whenever the day changes, so the sessions must be in time
    // order: days A, B, A would otherwise give three groups. The stable sort keeps the event's
    // order for sessions that start together. Only the local vector is reordered.
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto& a, const auto& b) { return olderDetailSessionStart(a) < olderDetailSessionStart(b); });
    // The device's calendar and zone decide the day, not the event's.
    const auto calendar = platform::Calendar::current();
    using Unit = platform::Calendar::Unit;
    // Zeros match no real date, so the first session always counts as a new day; the check for an
    // empty group then keeps an empty section from being pushed.
    int lastDay = 0, lastMonth = 0, lastYear = 0;
    for (auto& session : sessions) {
        if (!session) continue;
        auto parts = calendar.components({Unit::Day, Unit::Month, Unit::Year},
                                         NUVDateAdditions::dateFromTimeStamp(static_cast<double>(olderDetailSessionStart(session))));
        // A session whose date cannot be split fully joins the group that is open and leaves the
        // remembered day untouched.
        if (parts.day && parts.month && parts.year) {
            // With starts on 3 May 09:00, 3 May 14:00 and 4 May 09:00, the second session matches
            // the remembered day and joins the first. The third differs, so the pair is pushed and
            // a new group begins.
            if ((*parts.day != lastDay || *parts.month != lastMonth || *parts.year != lastYear) && !current.empty()) {
                arrayOfDays.push_back(std::move(current));
                current.clear();
            }
            lastDay = *parts.day, lastMonth = *parts.month, lastYear = *parts.year;
        }
        current.push_back(session);
    }
    // The loop pushes a group only when a later day follows, so the last one is still open here.
    // In the example above it is the 4 May session.
    if (!current.empty()) arrayOfDays.push_back(std::move(current));
}

std::string NUVEventsDetailVC::dayHeaderText(const NUVTrainingSession& session) {
    platform::DateFormatter formatter;
    auto event = session.event();
    // The header uses the event's zone while the grouping used the device's, so the two can name
    // different dates. With the device in UTC and the event nine hours ahead, a session at 20:00
    // UTC on 3 May is grouped under 3 May but headed 4 May. A session without an event falls back
    // to the default zone.
    formatter.setTimeZone(event ? event->displayTimeZone() : platform::TimeZone::defaultTimeZone());
    // The template names only the fields wanted; their order and punctuation follow the locale.
    formatter.setLocalizedDateFormatFromTemplate(DayHeaderTemplate);
    auto date = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(session.startDate().value_or(0)));
    return platform::Text::uppercased(formatter.string(date));
}

std::shared_ptr<NUVTrainingSession> NUVEventsDetailVC::sessionAt(const platform::IndexPath& path) const {
    // An out-of-range path gives null instead of reading past the groups, so callers must check
    // the result.
    if (path.section >= arrayOfDays.size() || path.row >= arrayOfDays[path.section].size()) return nullptr;
    return arrayOfDays[path.section][path.row];
}

std::optional<platform::IndexPath> NUVEventsDetailVC::indexPathForSessionID(std::int64_t sessionID) const {
    // Returns the first match in day and row order. A session without an ID compares as 0, so a
    // lookup of 0 finds the first such session.
    for (std::size_t day = 0; day < arrayOfDays.size(); ++day)
        for (std::size_t row = 0; row < arrayOfDays[day].size(); ++row)
            if (arrayOfDays[day][row] && arrayOfDays[day][row]->sessionID().value_or(0) == sessionID)
                return platform::IndexPath::forRow(row, day);
    return std::nullopt;
}

bool NUVEventsDetailVC::isSelectionAllowedForIndexPath(const platform::IndexPath&) const {
    // The path is ignored: the status decides for all rows alike, and an unknown status allows
    // selection. The same answer drives the dimming in cellForRow and the refusal in
    // willSelectRow, which keeps look and behaviour in step.
    if (!eventStatus) return true;
    switch (*eventStatus) {
        case EventStatus::Waitlisted:
        case EventStatus::Declined:
        case EventStatus::Invited:
            return false;
        default:
            return true;
    }
}

// ---- Table ---------------------------------------------------------------------------------------

std::size_t NUVEventsDetailVC::numberOfSections(platform::ListView&) {
    // Without a status, or for a canceled event, no day is shown although arrayOfDays keeps its
    // groups. indexPathForSessionID can therefore return a path the table does not currently
    // display.
    if (!eventStatus || *eventStatus == EventStatus::Canceled) return 0;
    return arrayOfDays.size();
}

std::size_t NUVEventsDetailVC::numberOfRows(platform::ListView&, std::size_t section) {
    return section < arrayOfDays.size() ? arrayOfDays[section].size() : 0;
}

std::shared_ptr<platform::ListCell> NUVEventsDetailVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellReuseIdentifier, path);
    cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    // Written on every call, in both directions, because a reused cell may still be dimmed from an
    // earlier row.
    cell->contentView()->setAlpha(isSelectionAllowedForIndexPath(path) ? 1.0 : DimmedRowAlpha);
    auto row = std::dynamic_pointer_cast<NUVEventDetailCell>(cell);
    if (!row) return cell;
    auto session = sessionAt(path);
    row->setSession(session);
    // Used as a number, not a flag: 3 puts "3" in the label, while 0 hides it. Without a session
    // or an event it is 0.
    const std::int64_t count = session && fetchedEvent_ ? NUVTrainingEvent::hasIncompletePostWork(*fetchedEvent_, *session) : 0;
    if (auto label = row->count()) {
        label->setText(std::to_string(count));
        label->setHidden(count == 0);
    }
    return cell;
}

std::optional<double> NUVEventsDetailVC::heightForHeader(platform::ListView&, std::size_t section) {
    // A section beyond the groups gets no height from here.
    if (section >= arrayOfDays.size()) return std::nullopt;
    return NUVEventSectionHeaderCell::RowHeight;
}

std::shared_ptr<platform::View> NUVEventsDetailVC::viewForHeader(platform::ListView& list, std::size_t section) {
    (void)list;
    // One prototype per shown day: a pooled header could be handed out for two days at once.
    auto header = NUVEventSectionHeaderCell::loadFromLayout();
    std::shared_ptr<platform::View> cell = header;
    // The first session stands for its whole day. groupSessionsByDay never stores an empty group
    // or a null session, but arrayOfDays is public, so both are checked before the dereference.
    if (header && section < arrayOfDays.size() && !arrayOfDays[section].empty() && arrayOfDays[section].front())
        if (auto label = header->monthLabel()) label->setText(dayHeaderText(*arrayOfDays[section].front()));
    return cell;
}

std::optional<platform::IndexPath> NUVEventsDetailVC::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // An empty result refuses the selection, so a tap on a dimmed row does not go on to
    // didSelectRow.
    if (!isSelectionAllowedForIndexPath(path)) return std::nullopt;
    return path;
}

void NUVEventsDetailVC::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // The session travels as the segue's sender and is unpacked in prepareForSegue. A path without
    // a session still performs the segue, with a null session inside the sender.
    performSegue(ShowCourseDetailsSegue, std::make_shared<olderdetail::SessionSender>(sessionAt(path)));
}

// ---- Segues --------------------------------------------------------------------------------------

void NUVEventsDetailVC::setBackButtonTitleToEventTitle() {
    // Without an event the custom title is cleared rather than left at an earlier event's title.
    navigationItem()->setBackButtonTitle(fetchedEvent_ ? std::optional<std::string>(fetchedEvent_->title()) : std::nullopt);
}

void NUVEventsDetailVC::prepareForSegue(platform::Segue& segue, platform::Object* sender) {
    const auto& identifier = segue.identifier();
    const auto& destination = segue.destination();
    if (identifier == ShowCourseDetailsSegue) {
        auto detail = std::dynamic_pointer_cast<NUVCourseDetailViewController>(destination);
        auto* session = dynamic_cast<olderdetail::SessionSender*>(sender);
        // With a different destination type, another kind of sender or a null session, nothing is
        // handed over and the counter stays put. courseDetailsOpened_ thus rises only for a detail
        // that received its session, and comparing it before and after a segue shows whether one
        // was prepared.
        if (!detail || !session || !session->session) return;
        detail->session = session->session;
        // An unknown type is not passed on, so the destination keeps whatever value it already
        // has.
        if (eventType) detail->eventType = eventType;
        detail->event = fetchedEvent_;
        ++courseDetailsOpened_;
        setBackButtonTitleToEventTitle();
    } else if ((identifier == ShowVenueAddressSegue || identifier == ShowVenueVirtualSegue) && destination) {
        (void)olderdetail::handEventToVenueScreen(*destination, fetchedEvent_);
    }
}

std::string NUVEventsDetailVC::describeLine() const {
    std::string line = platform::ListViewController::describeLine();
    // An event without an ID prints as event=0, while no event prints nothing. With ID 42, two
    // groups and an expanded description, the added text is " event=42 days=2
    // descriptionExpanded".
    if (fetchedEvent_) line += " event=" + std::to_string(fetchedEvent_->eventID().value_or(0));
    // Counts the stored groups, which may be more than the sections shown, since numberOfSections
    // can answer 0 while groups exist.
    line += " days=" + std::to_string(arrayOfDays.size());
    if (descriptionExpanded_) line += " descriptionExpanded";
    return line;
}

}  // namespace zova
