// The older course detail's set-up, scene contribution, header, description, rows and segues.

#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"

#include <algorithm>

#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Segue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListViewController.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailLayout.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseLocationView.hpp"
#include "Zova/events/ui/coursedetail/NUVTrainingCourseCell.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Shows one course as a list with a large header, working from `event`, `session` and
// `isASingleCourseEvent`, which must be set before the view loads. viewDidLoad loads the header,
// then buildDataSource turns the course into `dataSource`, a dictionary that also serves the row
// counts and the segues, and `rowDataSource`, the kinds of material that get a row. updateHeader
// fills in the texts and ends in layoutHeader, which decides what is visible and sizes the header.
// layoutHeader runs again on each layout pass, so it must give the same result when repeated.
constexpr const char* CourseDetailDismissAction = "dismissView:";
constexpr const char* CourseDetailLocationTapAction = "didTapLocationView:";
// This name and the next are also written out in the header layout, so both places have to change
// together.
constexpr const char* CourseDetailRegisterAction = "didTapRegisterButton:";
constexpr const char* CourseDetailCalendarAction = "didTapAddToCalendarButton:";

std::string courseDetailText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Chooses the register button's title: these statuses give the update wording. The rest, among
// them Invited, Declined and Canceled, give the plain register wording.
bool courseDetailUpdatesRegistration(EventStatus status) {
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::NoShow:
        case EventStatus::Attended:
        case EventStatus::Waitlisted:
        case EventStatus::Incomplete:
        case EventStatus::Attending:
            return true;
        default:
            return false;
    }
}

// Decides whether the calendar button may show. Each status but these two passes, Declined and
// Waitlisted included.
bool courseDetailIsCalendarStatus(EventStatus status) { return status != EventStatus::Canceled && status != EventStatus::Invited; }

// In these statuses the material rows are drawn faint and cannot be selected; isRowSelectable is
// built on this.
bool courseDetailIsDimmedStatus(EventStatus status) {
    return status == EventStatus::Waitlisted || status == EventStatus::Declined || status == EventStatus::Invited;
}

// Every line feed becomes one blank.
std::string courseDetailOnOneLine(std::string text) {
    // Works character by character, so the length stays the same and two line feeds in a row leave
    // two blanks.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The list of item dictionaries a value holds; none for another shape.
std::optional<std::vector<platform::Dictionary>> courseDetailItems(const platform::Value* value) {
    if (!value || !value->array()) return std::nullopt;
    std::vector<platform::Dictionary> items;
    for (const auto& item : *value->array()) {
        // One item of another shape rejects the whole list; it is not skipped. An empty array, by
        // contrast, gives an empty list and not nullopt.
        if (!item.dictionary()) return std::nullopt;
        items.push_back(*item.dictionary());
    }
    return items;
}

// The reverse of courseDetailItems: it wraps the items so that they can be stored in `dataSource`
// and read back from there.
platform::Array courseDetailArray(const std::vector<platform::Dictionary>& items) {
    platform::Array array;
    for (const auto& item : items) array.push_back(platform::Value(item));
    return array;
}

// Carries the tapped row's kind through performSegue. prepareForSegue sees only a platform::Object
// and casts it back to this class to learn which list to hand over.
class KindSender : public platform::Object {
public:
    explicit KindSender(CourseMaterialType kind) : kind(kind) {}
    std::string_view className() const override { return "KindSender"; }
    CourseMaterialType kind;
};

}  // namespace

// Binds the outlet and action names to members. This has to happen before viewDidLoad loads the
// header layout, because loading connects the parts by these names.
NUVCourseDetailViewController::NUVCourseDetailViewController() : platform::ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("headerView", headerView_);
    declareOutlet("headerStackView", headerStackView_);
    declareOutlet("eventImageView", eventImageView_);
    declareOutlet("eventImageViewHeightConstraint", eventImageViewHeightConstraint_);
    declareOutlet("courseCompletionCheckMark", courseCompletionCheckMark_);
    declareOutlet("courseTitleLabel", courseTitleLabel_);
    declareOutlet("courseDatetimeLabel", courseDatetimeLabel_);
    declareOutlet("statusLabel", statusLabel_);
    declareOutlet("locationView", locationView_);
    declareOutlet("venueNotesLabel", venueNotesLabel_);
    declareOutlet("courseDescription", courseDescription_);
    declareOutlet("courseDescriptionHeightConstraint", courseDescriptionHeightConstraint_);
    declareOutlet("hairLineSeparatorView", hairLineSeparatorView_);
    declareOutlet("registerButton", registerButton_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareAction(CourseDetailDismissAction, [this](platform::Object*, const platform::Event*) { dismissView(); });
    // The location handler wants the gesture itself. A sender of another class becomes null in the
    // cast.
    declareAction(CourseDetailLocationTapAction, [this](platform::Object* sender, const platform::Event*) {
        didTapLocationView(dynamic_cast<platform::GestureRecognizer*>(sender));
    });
    declareAction(CourseDetailRegisterAction, [this](platform::Object*, const platform::Event*) { didTapRegisterButton(); });
    declareAction(CourseDetailCalendarAction, [this](platform::Object*, const platform::Event*) { didTapAddToCalendarButton(); });
}

NUVCourseDetailViewController::~NUVCourseDetailViewController() = default;

// Needs the controller to be held by a shared_ptr already, so it cannot be used in the
// constructor.
std::weak_ptr<NUVCourseDetailViewController> NUVCourseDetailViewController::weakSelf() {
    return std::static_pointer_cast<NUVCourseDetailViewController>(shared_from_this());
}

// Can be called repeatedly: the two checks by name keep a layout from being registered again. The
// resource list screen looks after its own layouts.
void NUVCourseDetailViewController::registerLayouts() {
    if (!platform::LayoutResource::exists(HeaderLayoutName)) coursedetail::registerHeaderLayout();
    if (!platform::LayoutResource::exists(NUVTrainingCourseCell::LayoutName)) NUVTrainingCourseCell::registerLayout();
    NUVCourseResourceListViewController::registerLayouts();
}

// Adds this screen, the two list screens it leads to and the segues between them. It answers true
// only when each addition succeeded; a list screen that the scene already has counts as success.
bool NUVCourseDetailViewController::registerScreen() {
    const auto scene = NUVStoryboardAdditions::EventStoryboardName;
    bool added = NUVStoryboardAdditions::addScreen(scene, StoryboardIdentifier, [] { return std::make_shared<NUVCourseDetailViewController>(); });
    // `added` stands last in the condition so that the call is made even after an earlier failure.
    // If the first addScreen answers false, the remaining screens and segues are still added, and
    // the method answers false at the end.
    if (!NUVStoryboardAdditions::hasScreen(scene, CourseResourceListIdentifier))
        added = NUVStoryboardAdditions::addScreen(scene, CourseResourceListIdentifier,
                                                  [] { return std::make_shared<NUVCourseResourceListViewController>(); }) && added;
    if (!NUVStoryboardAdditions::hasScreen(scene, CourseQSPListIdentifier))
        added = NUVStoryboardAdditions::addScreen(scene, CourseQSPListIdentifier,
                                                  [] { return std::make_shared<NUVCourseQSPListViewController>(); }) && added;
    added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, ShowCourseResourcesSegue, CourseResourceListIdentifier,
                                             platform::Segue::Kind::Show) && added;
    added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, ShowQSPListSegue, CourseQSPListIdentifier,
                                             platform::Segue::Kind::Show) && added;
    return added;
}

// ---- Loading and appearance ----------------------------------------------------------------------

void NUVCourseDetailViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto list = listView();
    list->setBackgroundColor(platform::SystemColor::systemBackground());
    // The layouts have to be registered before the next lines refer to them by name.
    registerLayouts();
    list->registerCellResource(NUVTrainingCourseCell::ReuseIdentifier, NUVTrainingCourseCell::LayoutName);
    list->setEstimatedRowHeight(NUVTrainingCourseCell::RowHeight);
    // Held until the table holds the header.
    auto loaded = platform::LayoutResource::load(HeaderLayoutName, shared_from_this());

    // Fills the rows before the table is asked for them by reloadData at the end.
    buildDataSource();
    configureDescriptionLabel();
    list->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
    // Puts the header in the table even without an event, a case in which layoutHeader returns at
    // once. The width comes from the list because the layout's own frame is only a starting size.
    if (auto header = headerView()) {
        header->setFrame({0, 0, list->bounds().width(), header->frame().height()});
        list->setTableHeaderView(header);
    }
    // Must come before updateHeader, which chooses the location text by type. Without a type
    // `eventType` stays unset, and updateHeader then leaves the location row alone.
    if (event && event->type()) eventType = eventtype::fromTypeString(*event->type());
    addDoneButtonWhenPresented();
    if (auto location = locationView()) {
        std::shared_ptr<platform::View> target = location;
        // On an isTavix device only the title text reacts to a tap, not the full width of the row.
        // If there is no title label, the row itself stays the target.
        if (NUVDeviceAdditions::isTavix())
            if (auto title = location->courseLocationTitleLabel()) target = title;
        target->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(shared_from_this(), CourseDetailLocationTapAction));
        // Needed for the title label, which takes no touches by default. updateHeader can still
        // switch off the whole row, and with it the title inside.
        target->setUserInteractionEnabled(true);
    }
    if (auto button = addToCalendarButton()) button->setTitle(courseDetailText(AddToCalendarKey));
    navigationItem()->setTitle(courseTitle());
    updateHeader();
    list->reloadData();
}

// Adds a close button only when the screen is presented and the left side of the bar is free. The
// second test also makes repeated calls harmless: viewWillAppear calls this again and finds the
// button in place.
void NUVCourseDetailViewController::addDoneButtonWhenPresented() {
    if (!presentingViewController() || !navigationItem()->leftBarButtonItems().empty()) return;
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
        courseDetailText(CloseKey), platform::BarButtonItem::Style::Done, shared_from_this(), platform::Action(CourseDetailDismissAction)));
}

void NUVCourseDetailViewController::viewWillAppear(bool animated) {
    platform::ListViewController::viewWillAppear(animated);
    // A stack presented after the view loaded has its presenter only now.
    addDoneButtonWhenPresented();
    if (!event) return;
    // A return to the screen, for example from one of the lists, refreshes the event and stops
    // here, so the view metric below is captured only on a first appearance.
    if (viewHasAppeared) {
        refreshEventFromStore();
        return;
    }
    auto course = session ? session->course() : nullptr;
    if (!course) return;
    platform::Dictionary attributes;
    // Missing IDs are sent as 0 and a missing status as an empty text, so the attributes always
    // have the same keys.
    attributes.set("assetID", course->courseID().value_or(0));
    attributes.set("principalAssetID", course->principalCourseID().value_or(0));
    attributes.set("myEventID", event->eventID().value_or(0));
    attributes.set("status", course->status().value_or(""));
    attributes.set("sourceType", "COURSE");
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CourseViewedEvent, attributes);
}

void NUVCourseDetailViewController::viewDidAppear(bool animated) {
    platform::ListViewController::viewDidAppear(animated);
    // Set here and not in viewWillAppear, so an appearance that starts but does not finish still
    // leaves the next one counted as the first.
    viewHasAppeared = true;
}

void NUVCourseDetailViewController::viewDidLayoutSubviews() {
    platform::ListViewController::viewDidLayoutSubviews();
    // The description's height depends on the width, so the header is measured again after each
    // pass, for example after a rotation.
    layoutHeader();
}

// ---- Texts ---------------------------------------------------------------------------------------

std::string NUVCourseDetailViewController::courseTitle() const {
    if (isASingleCourseEvent) return event ? event->title().value_or("") : std::string();
    if (!session) return {};
    if (auto title = session->title()) return *title;
    if (auto course = session->course()) return course->title().value_or("");
    return {};
}

// Takes the dates from the session's own event, not from the `event` member. A single-course event
// shows the event's date range; other sessions show start to end and need both times, or the text
// is empty.
std::string NUVCourseDetailViewController::courseDateText() const {
    auto owner = session ? session->event() : nullptr;
    if (!owner) return {};
    if (isASingleCourseEvent) return owner->dateRangeText().value_or("");
    const auto start = session->startDate();
    const auto end = session->endDate();
    if (!start || !end) return {};
    platform::DateIntervalFormatter formatter(DateTemplate);
    // The times are shown in the event's display time zone, which may differ from the device's.
    formatter.setTimeZone(owner->displayTimeZone());
    return formatter.string(NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*start)),
                            NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*end)));
}

// Turns the session's HTML description into styled text. The result is empty when there is no
// session, no description or no readable HTML.
platform::AttributedString NUVCourseDetailViewController::descriptionText() const {
    std::optional<std::string> description = session ? std::optional<std::string>(session->titleDesc()) : std::nullopt;
    if (!description) return {};
    auto text = String::htmlAttributedString(*description);
    if (!text) return {};
    platform::ParagraphStyle paragraph;
    // The alignment is set explicitly from the device's layout direction, over the whole text.
    paragraph.alignment = platform::Device::current().layoutDirection() == platform::Device::LayoutDirection::RightToLeft
                              ? platform::TextAlignment::Right
                              : platform::TextAlignment::Left;
    platform::TextAttributes style;
    style.paragraphStyle = paragraph;
    text->addAttributes(style, {0, text->length()});
    return AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());
}

// ---- Header --------------------------------------------------------------------------------------

void NUVCourseDetailViewController::updateHeader() {
    if (!isViewLoaded()) return;
    if (auto date = courseDatetimeLabel()) date->setText(courseDateText());
    if (isASingleCourseEvent) {
        if (auto image = eventImageView()) {
            // Without a stored picture the path is empty and the image is set to null, which
            // clears a picture from an earlier update.
            auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeEvent, event ? event->eventID().value_or(0) : 0);
            image->setImage(path ? platform::Image::imageWithContentsOfFile(*path) : nullptr);
        }
    } else {
        // One course of a larger event has no registration or status of its own to show here, so
        // both rows are hidden and the stack closes up.
        if (auto button = registerButton()) button->setHidden(true);
        if (auto status = statusLabel()) status->setHidden(true);
    }
    if (auto title = courseTitleLabel()) title->setText(courseTitle());
    if (auto status = statusLabel()) status->setText(event ? event->localizedStatus().value_or("") : std::string());
    // Without a status the button keeps the title it has.
    if (event && event->status())
        if (auto button = registerButton())
            button->setTitle(courseDetailText(courseDetailUpdatesRegistration(eventtype::fromStatusString(*event->status())) ? UpdateRegistrationKey
                                                                                                                          : RegisterKey));
    // The cases below are tried in order: a session place in a larger event, then an online
    // single-course event, then a single-course event with a place, then one with only a venue,
    // and last nothing to show.
    if (eventType)
        if (auto row = locationView()) {
            const bool isVirtual = *eventType == EventType::Virtual;
            const std::optional<std::string> place = session ? std::optional<std::string>(session->location()) : std::nullopt;
            auto venue = event ? event->venue() : nullptr;
            const std::string venueText = venue ? venue->locationText(true) : std::string();
            auto title = row->courseLocationTitleLabel();
            auto setTitle = [&title](const std::string& text) {
                if (title) title->setText(text);
            };
            if (place && !isASingleCourseEvent) {
                setTitle(*place);
                // In a larger event the place can be tapped unless the event is virtual.
                row->setUserInteractionEnabled(!isVirtual);
            } else if (isASingleCourseEvent && isVirtual) {
                row->configureForOnlineCheckIn();
                if (place) row->setUserInteractionEnabled(true);
            } else if (place) {
                // Joins the session's place and the venue: "Room 4" with a venue text of "Main
                // Hall" gives "Room 4, Main Hall".
                setTitle(venue ? *place + ", " + venueText : std::string());
                row->setUserInteractionEnabled(true);
            } else if (isASingleCourseEvent) {
                setTitle(venueText);
            } else {
                setTitle("");
            }
        }
    if (auto notes = venueNotesLabel()) {
        // An unset `eventType` compares unequal to Virtual, so the notes are then emptied as for
        // the other types.
        if (isASingleCourseEvent && eventType == EventType::Virtual) {
            notes->setLinkDelegate(std::static_pointer_cast<NUVCourseDetailViewController>(shared_from_this()));
            notes->setLinkColor(NUVColorAdditions::globalTintColor());
            notes->setPressedLinkColor(NUVColorAdditions::globalTintColorWithReducedAlpha());
            notes->setLinkDetectionKinds(platform::AllLinkKinds);
            notes->setText(courseDetailOnOneLine(event ? event->venueNotes().value_or("") : std::string()));
        } else {
            notes->setText(std::string());
        }
    }
    // Comes last because the heights measured there depend on the texts set above.
    layoutHeader();
}

// Sets the visibility of the header's parts from the event, its status and its type, measures the
// description, and then resizes the table header. Without an event it does nothing. Each step
// gives the same result when repeated.
void NUVCourseDetailViewController::layoutHeader() {
    if (!event || !isViewLoaded() || laying_) return;
    // Resizing the header lays the screen out again, which comes back here.
    laying_ = true;
    const auto status = event->status() ? std::optional<EventStatus>(eventtype::fromStatusString(*event->status())) : std::nullopt;
    auto course = session ? session->course() : nullptr;
    auto check = courseCompletionCheckMark();
    if (isASingleCourseEvent) {
        // The picture's height follows the orientation here, so it is read again on each pass.
        // Other devices keep the height from the layout.
        if (NUVDeviceAdditions::isTavix())
            if (auto application = platform::Application::shared(); application)
                if (auto height = eventImageViewHeightConstraint())
                    height->setConstant(platform::isPortrait(application->interfaceOrientation()) ? TabletPortraitImageHeight
                                                                                                   : TabletLandscapeImageHeight);
        if (check) check->setAlpha(course && course->isCompleted().value_or(false) ? 1 : 0);
        // Both the type and the status must be known; otherwise the calendar button and the
        // location row stay as they are.
        if (eventType && status) {
            const bool calendarStatus = courseDetailIsCalendarStatus(*status);
            if (*eventType == EventType::Virtual) {
                // For a virtual event the location row serves the online check-in, so it
                // disappears together with the calendar button once the event has ended. For other
                // types only the status counts, and the calendar button stays after the end.
                const bool shows = calendarStatus && !event->hasEnded();
                if (auto row = locationView()) row->setHidden(!shows);
                if (auto button = addToCalendarButton()) button->setHidden(!shows);
            } else if (auto button = addToCalendarButton()) {
                button->setHidden(!calendarStatus);
            }
        }
        if (auto button = registerButton()) button->setHidden(!event->isRegistrationAllowed());
    } else {
        if (check) check->setAlpha(0);
        // With the picture gone, the layout's weaker top constraint moves the stack to the top of
        // the header. The removal is not undone here, and the superview test makes later passes
        // skip it.
        if (auto image = eventImageView(); image && image->superview()) image->removeFromSuperview();
        if (auto button = addToCalendarButton(); button && button->superview()) button->removeFromSuperview();
        // The row shows only when the session has a location and the event is not virtual. An
        // unset type counts as not virtual.
        if (auto row = locationView()) row->setHidden(!(session && session->location() && eventType != EventType::Virtual));
    }
    // A virtual single-course event shows its notes if it has any, and an empty text counts as
    // having them. A single-course event of unknown type leaves the label as it is; in the
    // remaining cases it is hidden.
    if (auto notes = venueNotesLabel()) {
        if (isASingleCourseEvent && eventType == EventType::Virtual)
            notes->setHidden(!event->venueNotes());
        else if (!(isASingleCourseEvent && !eventType))
            notes->setHidden(true);
    }
    auto description = courseDescription();
    if (auto height = courseDescriptionHeightConstraint(); height && description) {
        double width = description->bounds().width();
        // Before its first layout the label has no width, and measuring at 0 would give a useless
        // height. The estimate is the list's width less the stack's two side margins: 375 - 32 =
        // 343.
        if (width <= 0) width = std::max(0.0, listView()->bounds().width() - 32);
        const bool empty = !description->text() || description->text()->empty();
        // The bounds are made so tall that only the line limit can cut the text. A collapsed
        // description is therefore measured at its few lines and an expanded one in full. Empty
        // text gets 0.
        height->setConstant(empty ? 0 : description->textRectForBounds({0, 0, width, 1e6}, description->numberOfLines()).height());
    }
    // The description and the line above it show or hide together, depending on whether the
    // session has a description at all.
    const bool described = session && session->titleDesc();
    if (description) description->setHidden(!described);
    if (auto line = hairLineSeparatorView()) line->setHidden(!described);
    if (auto header = headerView()) {
        // Forces the layout now, because resizeTableHeader reads the stack's frame and would
        // otherwise get the height from before these changes.
        header->setNeedsLayout();
        header->layoutIfNeeded();
    }
    resizeTableHeader();
    // Cleared only after the resize, since the layout passes set off by the resize must still find
    // it set. No path between setting and clearing may return early, or the header would never be
    // laid out again.
    laying_ = false;
}

// Gives the header the height of its stack, plus the picture's for a single-course event. With a
// stack of 310 and a picture of 190 the header becomes 500 high.
void NUVCourseDetailViewController::resizeTableHeader() {
    auto header = headerView();
    auto stack = headerStackView();
    if (!header || !stack || !isViewLoaded()) return;
    auto list = listView();
    double height = stack->frame().height();
    if (isASingleCourseEvent && eventImageView())
        if (auto image = eventImageViewHeightConstraint()) height += image->constant();
    auto frame = header->frame();
    // Stops when the header is in place at the right height. Setting it again would cause another
    // layout pass, which would lead back here each time.
    if (list->tableHeaderView() == header && frame.height() == height) return;
    // The table takes the header's height when the header is set, so the header is taken out,
    // resized and put back; changing the frame alone would leave the rows where they were.
    list->setTableHeaderView(nullptr);
    frame.size.height = height;
    header->setFrame(frame);
    list->setTableHeaderView(header);
    header->layoutIfNeeded();
}

// ---- Description ---------------------------------------------------------------------------------

void NUVCourseDetailViewController::configureDescriptionLabel() {
    auto description = courseDescription();
    if (!description) return;
    description->setAttributedText(descriptionText());
    description->setLinkDetectionKinds(platform::WebLinks);
    description->setLinkDelegate(std::static_pointer_cast<NUVCourseDetailViewController>(shared_from_this()));
    if (descriptionExpanded_) {
        description->setLineBreakMode(platform::LineBreakMode::WordWrap);
        description->setNumberOfLines(0);
        // The token is removed so that no "more" text remains from the collapsed form.
        description->setAttributedTruncationToken(std::nullopt);
    } else {
        description->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        description->setNumberOfLines(CollapsedDescriptionLines);
        // The token is the dots followed by the localized word for more. Both parts carry the same
        // link, so a tap on either counts as a link tap; only the word takes the tint colour.
        platform::TextAttributes plain;
        plain.font = platform::Font::systemFont(12);
        plain.link = std::string(TruncationTokenLink);
        platform::AttributedString token("...", plain);
        platform::TextAttributes more = plain;
        more.foregroundColor = NUVColorAdditions::globalTintColor();
        token.append(platform::AttributedString(courseDetailText(MoreTruncationKey), more));
        description->setAttributedTruncationToken(token);
    }
    description->setNeedsLayout();
    // The line limit affects the measured height, so the header has to be fitted again.
    layoutHeader();
}

void NUVCourseDetailViewController::expandDescription() {
    // The flag is set first because configureDescriptionLabel reads it to choose the form.
    descriptionExpanded_ = true;
    configureDescriptionLabel();
}

// ---- Rows ----------------------------------------------------------------------------------------

void NUVCourseDetailViewController::buildDataSource() {
    // loadCourseWork appends to these lists, so without clearing them a second build would show
    // each item twice.
    dataSource = {};
    rowDataSource.clear();
    resourceAssetIds.clear();
    quizzes.clear();
    polls.clear();
    surveys.clear();
    auto course = session ? session->course() : nullptr;
    if (!course) return;
    dataSource = NUVManagedObjectAdditions::dictionaryRepresentation(*course);
    // The flag is only raised here: a value that is already true stays, even if the course's
    // post-work is not active.
    if (!showPostQSP) showPostQSP = course->isPostWorkActive().value_or(false);
    if (event) {
        // Must be set before the pre-work call, which reads it and loads nothing when it is false.
        allowed_ = eventtype::isPostWorkStatus(eventtype::statusOf(event->status()));
        // Pre-work goes first, so it stands ahead of post-work in each list.
        loadCourseWork(false);
        loadCourseWork(true);
    }
    // A kind gets a row only if it has items. This order is the order on screen.
    if (!resourceAssetIds.empty()) rowDataSource.push_back(CourseMaterialType::Resources);
    if (!quizzes.empty()) rowDataSource.push_back(CourseMaterialType::Quiz);
    if (!surveys.empty()) rowDataSource.push_back(CourseMaterialType::Survey);
    if (!polls.empty()) rowDataSource.push_back(CourseMaterialType::Poll);
}

// Appends the pre-work or the post-work of the course to the lists and writes the lists so far to
// `dataSource`. Resources and assessments have separate conditions, so post-work can add one
// without the other.
void NUVCourseDetailViewController::loadCourseWork(bool postWork) {
    auto course = session ? session->course() : nullptr;
    if (!course) return;
    if (!postWork && !allowed_) return;
    // Pre-work resources need only the check above; post-work resources must also be available for
    // this session.
    if (!postWork || NUVTrainingEvent::isPostResourceAvailableForSession(*session, event.get())) {
        const auto ids = course->courseWorkResourceIDs(postWork);
        // The list holds the IDs of both calls, and the dictionary entry is replaced as a whole.
        // With 11 and 12 from pre-work and 20 from post-work, the entry is 11, 12 after the first
        // call and 11, 12, 20 after the second.
        resourceAssetIds.insert(resourceAssetIds.end(), ids.begin(), ids.end());
        if (course->resources() && course->resources()->dictionary()) {
            platform::Array list;
            for (auto id : resourceAssetIds) list.push_back(platform::Value(id));
            dataSource.set(ResourceIDsKey, list);
        }
    }
    // Stands after the resources on purpose: post-work assessments wait for `showPostQSP` or an
    // event that was attended and is closed, while the resources have been handled by then.
    if (postWork && !(event && (showPostQSP || event->isAttendedAndClosed()))) return;
    const auto assessments = course->assessments();
    const auto* blocks = assessments ? assessments->dictionary() : nullptr;
    auto items = courseDetailItems(blocks ? blocks->find(postWork ? "postWork" : "preWork") : nullptr);
    if (!items) return;
    std::string eventStatus = event ? event->eventStatus().value_or("") : std::string();
    // Lowering the case makes "Closed" and "CLOSED" match below. The unsigned char parameter
    // matters because tolower is undefined for negative values. A missing status becomes empty
    // text and leaves the items enabled.
    std::transform(eventStatus.begin(), eventStatus.end(), eventStatus.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool enabled = eventStatus != "closed";
    // Each item is a copy, so the added flag does not reach the list it was read from.
    for (auto item : *items) {
        item.set("isQSPEnabled", enabled);
        const auto* type = item.find("type");
        const auto kind = type && type->text() ? *type->text() : std::string();
        // The type must match exactly, capitals included. An item with another type, or with none,
        // is left out.
        if (kind == "QUIZ") quizzes.push_back(std::move(item));
        else if (kind == "POLL") polls.push_back(std::move(item));
        else if (kind == "SURVEY") surveys.push_back(std::move(item));
    }
    // countForKind and prepareForSegue look these entries up by coursematerial::rawValue, so the
    // keys must equal those values.
    dataSource.set("QUIZ", courseDetailArray(quizzes));
    dataSource.set("POLL", courseDetailArray(polls));
    dataSource.set("SURVEY", courseDetailArray(surveys));
}

// Counts what the learner still has to complete, for the number at the end of the row. Resources
// are counted from their IDs by NUVTrainingCourse, the other kinds by the flag in their items.
std::int64_t NUVCourseDetailViewController::countForKind(CourseMaterialType kind) const {
    if (kind == CourseMaterialType::Resources) {
        const auto* ids = dataSource.find(ResourceIDsKey);
        if (!ids || !ids->array() || ids->array()->empty()) return 0;
        std::vector<std::int64_t> assetIDs;
        for (const auto& id : *ids->array())
            if (auto value = id.integerValue()) assetIDs.push_back(*value);
        return NUVTrainingCourse::incompleteAssetCount(assetIDs);
    }
    auto items = courseDetailItems(dataSource.find(coursematerial::rawValue(kind)));
    if (!items) return 0;
    return std::count_if(items->begin(), items->end(), [](const platform::Dictionary& item) {
        const auto* completed = item.find("isCompleted");
        // Only an explicit false counts. Of three quizzes with true, false and no flag, the result
        // is 1.
        return completed && completed->isBool() && completed->boolValue() == false;
    });
}

// Without an event or a status the rows can be selected. The same test sets how faint a row is
// drawn, so look and behaviour agree.
bool NUVCourseDetailViewController::isRowSelectable() const {
    return !(event && event->status() && courseDetailIsDimmedStatus(eventtype::fromStatusString(*event->status())));
}

std::size_t NUVCourseDetailViewController::numberOfRows(platform::ListView&, std::size_t) { return rowDataSource.size(); }

std::shared_ptr<platform::ListCell> NUVCourseDetailViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(NUVTrainingCourseCell::ReuseIdentifier, path);
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    // Set in both directions because a reused cell may still be faint from earlier.
    cell->contentView()->setAlpha(isRowSelectable() ? 1.0 : DimmedRowAlpha);
    auto row = std::dynamic_pointer_cast<NUVTrainingCourseCell>(cell);
    // A cell must be returned in any case, so a cell of another class or a row out of range goes
    // back without content.
    if (!row || path.row >= rowDataSource.size()) return cell;
    const auto kind = rowDataSource[path.row];
    row->courseMaterialType = kind;
    if (auto title = row->titleLabel()) title->setText(coursematerial::prerequisitesTitle(kind));
    const auto count = countForKind(kind);
    if (auto label = row->count()) {
        label->setText(std::to_string(count));
        // A count of 0 hides the label. The call is made for other counts too, to show the label
        // again in a reused cell.
        label->setHidden(count == 0);
    }
    return cell;
}

std::optional<platform::IndexPath> NUVCourseDetailViewController::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // Answering nullopt refuses the selection, so didSelectRow does not run for faint rows.
    if (!isRowSelectable()) return std::nullopt;
    return path;
}

void NUVCourseDetailViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.row >= rowDataSource.size()) return;
    const auto kind = rowDataSource[path.row];
    // Resources have their own screen; quizzes, surveys and polls share one, which learns the kind
    // from the sender.
    performSegue(kind == CourseMaterialType::Resources ? ShowCourseResourcesSegue : ShowQSPListSegue, std::make_shared<KindSender>(kind));
}

// ---- Segues --------------------------------------------------------------------------------------

void NUVCourseDetailViewController::setBackButtonTitle(std::optional<std::string> title) {
    navigationItem()->setBackButtonTitle(std::move(title));
}

// Hands the next screen its title and data before it appears. A destination of an unexpected class
// is left as it is.
void NUVCourseDetailViewController::prepareForSegue(platform::Segue& segue, platform::Object* sender) {
    // The next screen's back button takes its title from this screen's navigation item, so it is
    // set before the push.
    setBackButtonTitle(courseTitle());
    const auto& destination = segue.destination();
    if (segue.identifier() == ShowCourseResourcesSegue) {
        auto resources = std::dynamic_pointer_cast<NUVCourseResourceListViewController>(destination);
        if (!resources) return;
        std::optional<std::vector<std::int64_t>> ids;
        if (const auto* list = dataSource.find(ResourceIDsKey); list && list->array()) {
            // Creates the list before filling it, so an entry without usable IDs arrives as an
            // empty list, while a missing entry arrives as nullopt.
            ids.emplace();
            for (const auto& id : *list->array())
                if (auto value = id.integerValue()) ids->push_back(*value);
        }
        resources->setAssetIDs(std::move(ids));
        resources->resourcesDescription = courseDetailText(ResourcesDescriptionKey);
        resources->navigationItem()->setTitle(courseDetailText(ResourcesTitleKey));
    } else if (segue.identifier() == ShowQSPListSegue) {
        auto qsp = std::dynamic_pointer_cast<NUVCourseQSPListViewController>(destination);
        auto* kind = dynamic_cast<KindSender*>(sender);
        // Without a KindSender there is no way to tell which of the three kinds was meant, so
        // nothing is handed over.
        if (!qsp || !kind) return;
        // The list holds the course weakly: this screen keeps the one it handed over.
        handedCourse_ = session ? session->course() : nullptr;
        qsp->setCourse(handedCourse_);
        qsp->navigationItem()->setTitle(coursematerial::prerequisitesTitle(kind->kind));
        // The items come from the dictionary and so carry the isQSPEnabled flag set in
        // loadCourseWork.
        qsp->dataSource = courseDetailItems(dataSource.find(coursematerial::rawValue(kind->kind)));
    }
}

// Adds the state of this screen to the base class's line. Missing IDs appear as 0, the kinds of
// the rows are joined by commas, and a screen without rows ends its list at "rows=".
std::string NUVCourseDetailViewController::describeLine() const {
    std::string line = platform::ListViewController::describeLine();
    if (event) line += " event=" + std::to_string(event->eventID().value_or(0));
    if (session) line += " session=" + std::to_string(session->sessionID().value_or(0));
    if (isASingleCourseEvent) line += " singleCourse";
    line += " rows=";
    for (std::size_t i = 0; i < rowDataSource.size(); ++i) line += (i ? "," : "") + coursematerial::rawValue(rowDataSource[i]);
    if (descriptionExpanded_) line += " descriptionExpanded";
    return line;
}

}  // namespace zova
