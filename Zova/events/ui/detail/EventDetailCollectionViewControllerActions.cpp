// What the learner can do on the event detail: register or unregister on the event's pages, the
// more menu, the course-work rows, the venue in maps, the calendar and the join line.

#include <algorithm>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The keys ending in TITLE or MESSAGE go through actionText before they reach the screen, the two
// symbol names go to the menu actions as they are, and the last two strings label an asset opened
// from a course-work row.
constexpr const char* RegisterTitleKey = "VST.EVENT.REGISTER.TITLE";
constexpr const char* UnregisterAlertTitleKey = "VST.EVENT.UNREGISTER.ALERT.TITLE";
constexpr const char* UnregisterAlertMessageKey = "VST.EVENT.UNREGISTER.ALERT.MESSAGE";
constexpr const char* UnregisterTitleKey = "VST.EVENT.UNREGISTER.TITLE";
constexpr const char* CancelTitleKey = "VST.CANCEL.TITLE";
constexpr const char* ViewParentTitleKey = "VST.VIEWPARENTCOLLECTION.TITLE";
constexpr const char* ReportIssueTitleKey = "VST.REPORTANISSUE.TITLE";
constexpr const char* CalendarAccessMessageKey = "VST.EVENT.CALENDARACCESS.MESSAGE";
constexpr const char* OKTitleKey = "NUV.ALERT.OK.TITLE";
constexpr const char* ViewParentSymbol = "square.stack";
constexpr const char* ReportIssueSymbol = "exclamationmark.bubble";
constexpr const char* AssetEntityType = "ASSET";
constexpr const char* CourseSourceType = "Course";

// Looks the text up at each call and keeps nothing, so a button, alert or menu carries the wording
// that was current when it was built.
std::string actionText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The bottom offset of the Register button: none over a bottom safe area, else 5 higher.
double registerBottomOffset() {
    // The result is the constant of the button's bottom constraint, so a negative value lifts the
    // button. A key window with a bottom inset of 34 gives 0, one with no inset gives -5, and so
    // does having no key window at all.
    for (const auto& window : platform::Window::windows())
        if (window && window->isKeyWindow()) return window->safeAreaInsets().bottom > 0 ? 0 : -5;
    return -5;
}

// The Register button reads as a link (it opens the event's page), not as a button.
class RegisterLinkButton : public platform::Button {
public:
    // The custom type brings no look of its own; the look comes from the configuration that
    // updateRegisterToolbar sets.
    RegisterLinkButton() : platform::Button(platform::Button::Type::Custom) {}
    std::uint64_t accessibilityTraits() const override {
        // Clears just the button bit and adds the link bit, so other traits the base class
        // reports, such as a disabled state, still reach the screen reader.
        return (platform::Button::accessibilityTraits() & ~platform::AccessibilityTrait::Button) | platform::AccessibilityTrait::Link;
    }
};

// Folds a missing key and a value that yields no integer into the same empty result, so callers
// have one case to test.
std::optional<std::int64_t> integerOf(const platform::Dictionary& item, const char* key) {
    const platform::Value* value = item.find(key);
    return value ? value->integerValue() : std::nullopt;
}

}  // namespace

// ---- Register toolbar --------------------------------------------------------------------------

void EventDetailCollectionViewController::updateRegisterToolbar() {
    // Builds a new button at each call, so it can run again after the event or the width changes.
    // The navigation controller may be null here, and the paths below allow for that.
    auto navigation = navigationController();
    if (!event || !event->isRegistrationAllowed()) {
        // Dropping the weak reference also tells a block queued by an earlier call, which tests it
        // before showing the toolbar, that the button is no longer wanted.
        registerButton_.reset();
        if (navigation) navigation->setToolbarHidden(true, false);
        return;
    }
    auto container = std::make_shared<platform::View>(platform::Rect{0, 0, 200, 80});
    auto button = std::make_shared<RegisterLinkButton>();
    // Must be off for a view placed by constraints: otherwise its frame is turned into constraints
    // too, and those clash with the ones activated below.
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto configuration = platform::ButtonConfiguration::filled();
    configuration.buttonSize = platform::ButtonConfiguration::ButtonSize::Large;
    configuration.cornerStyle = platform::ButtonConfiguration::CornerStyle::Medium;
    configuration.baseForegroundColor = platform::Color::white();
    configuration.title = actionText(RegisterTitleKey);
    configuration.contentInsets = platform::EdgeInsets{16, 20, 16, 20};
    configuration.titleTextAttributesTransformer = [](platform::TextAttributes attributes) {
        // The size is read at the fixed Large category because FontMetrics then scales it to the
        // learner's text size. Reading it at the current category would apply that scaling twice.
        const double size = platform::Font::preferredFont(platform::TextStyle::Headline, platform::ContentSizeCategory::Large).pointSize();
        attributes.font = platform::FontMetrics(platform::TextStyle::Headline)
                              .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Semibold));
        return attributes;
    };
    button->setConfiguration(configuration);
    // This weak reference serves both the button's action and the queued block below, so neither
    // keeps the screen alive.
    auto weak = weakSelf();
    button->addTarget(shared_from_this(), platform::Action("didTapRegisterButton", [weak](platform::Object*, const platform::Event*) {
                          if (auto screen = weak.lock()) screen->didTapRegisterButton();
                      }),
                      platform::ControlEvent::TouchUpInside);
    // The button has to be inside the container before the constraints are activated, since they
    // tie the two views together and need a common ancestor.
    container->addSubview(button);
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints{
        button->topAnchor().constraintEqualTo(container->topAnchor()),
        button->bottomAnchor().constraintEqualTo(container->bottomAnchor(), registerBottomOffset()),
    };
    // Both tests must pass for the centered button. A regular-width view 768 wide gets a button of
    // 335 in the middle; a compact view, or a regular one of exactly 375, gets a button from edge
    // to edge.
    if (view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular &&
        view()->bounds().width() > RegisterCenteringMinimumWidth) {
        constraints.push_back(button->centerXAnchor().constraintEqualTo(container->centerXAnchor()));
        constraints.push_back(button->widthAnchor().constraintEqualToConstant(RegisterButtonWidth));
    } else {
        constraints.push_back(button->leadingAnchor().constraintEqualTo(container->leadingAnchor()));
        constraints.push_back(button->trailingAnchor().constraintEqualTo(container->trailingAnchor()));
    }
    platform::LayoutConstraint::activate(constraints);
    // Held weakly because the container owns the button as its subview; once the toolbar lets go
    // of the container, registerButton() returns null.
    registerButton_ = button;
    setToolbarItems({platform::BarButtonItem::withCustomView(container)}, true);
    // A turn later the screen may have been popped: the toolbar shows only under this screen.
    platform::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        auto stack = screen->navigationController();
        // Asks for the button again as well as the top screen: a second call in the same turn may
        // have found registration closed and reset it, and then the toolbar has to stay hidden.
        if (stack && stack->topViewController() == screen && screen->registerButton_.lock()) stack->setToolbarHidden(false, true);
    });
}

// The event's status decides the step. A learner who already has a place or a waitlist entry
// confirms first, others go straight to the registration link, and an incomplete status does
// nothing.
void EventDetailCollectionViewController::didTapRegisterButton() {
    if (!event) return;
    switch (eventtype::statusOf(event->status())) {
        case EventStatus::Registered:
        case EventStatus::NoShow:
        case EventStatus::Attended:
        case EventStatus::Waitlisted:
        case EventStatus::Attending: {
            auto alert = platform::AlertDialog::make(actionText(UnregisterAlertTitleKey), actionText(UnregisterAlertMessageKey));
            auto weak = weakSelf();
            alert->addAction(platform::AlertDialogAction::make(actionText(UnregisterTitleKey), platform::AlertDialogAction::Style::Default,
                                                               [weak](const platform::AlertDialogAction&) {
                                                                   auto screen = weak.lock();
                                                                   // Reads the event when the learner confirms, not
                                                                   // when the alert was made, so a refresh in between
                                                                   // is taken into account. Both the register and the
                                                                   // unregister path open the same link.
                                                                   if (screen && screen->event) screen->event->openRegistrationLink();
                                                               }));
            alert->addAction(platform::AlertDialogAction::make(actionText(CancelTitleKey), platform::AlertDialogAction::Style::Cancel));
            present(alert, true);
            return;
        }
        case EventStatus::Canceled:
        case EventStatus::Declined:
        case EventStatus::Invited: event->openRegistrationLink(); return;
        // Listing this status by name instead of using a default lets the compiler warn when a new
        // status is added without a decision here.
        case EventStatus::Incomplete: return;
    }
}

// ---- More menu ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<platform::MenuAction>> EventDetailCollectionViewController::moreMenuActions() {
    std::vector<std::shared_ptr<platform::MenuAction>> actions;
    auto course = firstSessionCourse();
    // Both actions need the first session's course, so without one the list is empty.
    if (!course) return actions;
    // The collections are read once, here, and copied into the action below. The menu goes on
    // offering that list even if the event is replaced later.
    const auto collections = course->parentCollections();
    // The menu lives as long as the screen's bar: its actions must not hold the screen.
    auto weak = weakSelf();
    // The entry for the parent collections appears only when there are some; the report entry
    // follows in either case. A course in no collection therefore gives a menu of one action.
    if (!collections.empty())
        actions.push_back(platform::MenuAction::make(actionText(ViewParentTitleKey), ViewParentSymbol, [weak, collections](platform::MenuAction&) {
            if (auto screen = weak.lock()) screen->showParentCollections(collections);
        }));
    actions.push_back(platform::MenuAction::make(actionText(ReportIssueTitleKey), ReportIssueSymbol, [weak](platform::MenuAction&) {
        if (auto screen = weak.lock()) screen->presentReportIssue();
    }));
    return actions;
}

void EventDetailCollectionViewController::showParentCollections(const std::vector<Collection>& collections) {
    pushScreen(ContentScreenHooks::makeParentCollections(collections));
}

void EventDetailCollectionViewController::presentReportIssue() {
    // The scene hands back the form wrapped in a navigation controller, which is what gets
    // presented; the form itself is the first screen on its stack. If the result is of another
    // kind, nothing is shown.
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiateProfileFeedbackVC());
    if (!container) return;
    const auto& stack = container->viewControllers();
    auto form = stack.empty() ? nullptr : std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack.front());
    // The course only fills in what the report is about. When the form or the course can't be
    // found, the container is still presented, without these values.
    if (auto course = firstSessionCourse(); form && course) {
        form->setAssetID(course->courseID());
        form->setPrincipalAssetID(course->principalCourseID());
        // A course with no part number passes an empty text, as the setter is given a plain
        // string.
        form->setPartNumber(course->partNumber().value_or(""));
    }
    present(container, true);
}

// ---- Course-work rows --------------------------------------------------------------------------

void EventDetailCollectionViewController::pushScreen(const std::shared_ptr<platform::ViewController>& screen) {
    // Does nothing for a null screen or when this screen is in no navigation stack, so callers can
    // pass the result of a factory without testing it.
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

std::vector<platform::Dictionary> EventDetailCollectionViewController::courseWorkItems(CourseWorkType kind) const {
    std::vector<platform::Dictionary> items;
    if (!event) return items;
    // One flag picks the half of each course: true for post-work, false for any other kind, which
    // here means pre-work.
    const bool post = kind == CourseWorkType::Post;
    for (const auto& session : event->sessionsArray().value_or(NUVTrainingEvent::Sessions{})) {
        auto course = session ? session->course() : nullptr;
        if (!course) continue;
        // Session order comes first, then assessments before resources within a session. A first
        // session with quiz A and resources B and C, and a second with resource D, give A, B, C,
        // D. Nothing is merged: two sessions sharing a course list its items twice.
        for (auto& item : course->courseWorkAssessments(post)) items.push_back(std::move(item));
        for (auto& item : course->sortedCourseWorkResources(post)) items.push_back(std::move(item));
    }
    return items;
}

void EventDetailCollectionViewController::selectCourseWorkRow(std::size_t item) {
    // The index refers to courseWork, which is built once at load, so a row beyond it means that
    // the list and the data disagree. The tap is reported as a programming error and then dropped.
    if (item >= courseWork.size()) {
        eventDetailProgrammingError("Course work row cannot be determined for the event detail");
        return;
    }
    const CourseWork row = courseWork[item];
    // The schedule row is handled first because it has no items to count; from here on the row is
    // either pre-work or post-work.
    if (row == CourseWork::courseSchedule) {
        pushScreen(ContentScreenHooks::makeEventSchedule(event));
        return;
    }
    const CourseWorkType kind = row == CourseWork::prework ? CourseWorkType::Pre : CourseWorkType::Post;
    auto items = courseWorkItems(kind);
    // A single item opens directly and spares the learner a list of one. With none, or with two or
    // more, the course-work screen is pushed and deals with them.
    if (items.size() != 1) {
        pushScreen(ContentScreenHooks::makeCourseWork(event, kind));
        return;
    }
    const platform::Dictionary& only = items.front();
    // The flattened list no longer says which session an item came from, so the item's own course
    // number is used to find the course again.
    auto courseID = integerOf(only, "courseID");
    if (!courseID) return;
    std::shared_ptr<NUVTrainingCourse> course;
    for (const auto& session : event->sessionsArray().value_or(NUVTrainingEvent::Sessions{}))
        if (auto candidate = session ? session->course() : nullptr; candidate && candidate->courseID() == *courseID) {
            course = candidate;
            break;
        }
    if (!course) return;
    const platform::Value* type = only.find("type");
    const auto typeText = type ? type->textValue() : std::nullopt;
    // The match is exact and in capitals. These three types open as an assessment; a missing type,
    // a type that isn't text or any other word goes to openAsset.
    if (typeText && (*typeText == "QUIZ" || *typeText == "POLL" || *typeText == "SURVEY"))
        openAssessment(only, course);
    else
        openAsset(only, *courseID);
}

void EventDetailCollectionViewController::openAssessment(const platform::Dictionary& item, const std::shared_ptr<NUVTrainingCourse>& course) {
    // Without this number there is no quiz to ask for, so the tap ends here.
    auto assessmentID = integerOf(item, "principalAssessmentID");
    if (!assessmentID) return;
    const platform::Value* flag = item.find("isQSPEnabled");
    // A missing flag and one that can't be read as a boolean both count as off.
    const bool enabled = flag ? flag->boolValue().value_or(false) : false;
    pushScreen(ContentScreenHooks::makeQuiz(course, *assessmentID, enabled));
}

platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>&
EventDetailCollectionViewController::entityInfoCapture() {
    // Made on first use and deliberately not deleted, so the reference stays valid until the
    // process ends and does not depend on the order in which statics are destroyed.
    static auto* point = new platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>("EventDetail.entityInfo");
    return *point;
}

void EventDetailCollectionViewController::openAsset(const platform::Dictionary& item, std::int64_t courseID) {
    auto info = ActivityEntityInfo::forEntity(AssetEntityType, integerOf(item, "assetID").value_or(0));
    // The presentation controller is created on demand by its accessor. The course travels along
    // as the source, so the asset is opened as part of that course.
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, CourseSourceType, courseID);
    // Runs after the hand-over and with the same values, so a listener sees what the presentation
    // controller was given.
    entityInfoCapture().notify(*this, info, CourseSourceType, courseID);
}

// ---- Maps, calendar, join ----------------------------------------------------------------------

std::optional<std::string> EventDetailCollectionViewController::mapsSearchAddress(const std::string& location) {
    auto base = platform::ExternalURLOpener::mapsBaseURL();
    if (!base) return std::nullopt;
    // A query item's value: "&", "=" and "+" in the address must not end or split it.
    return *base + "/?q=" + platform::percentEncode(location, platform::URLCharacterSet::QueryItem);
}

// Works on the event passed in, not on the member, so the map opens for the event the caller was
// showing even if a refresh has replaced the member since.
void EventDetailCollectionViewController::showAddressInMaps(const std::shared_ptr<NUVTrainingEvent>& shownEvent) {
    if (!shownEvent) return;
    auto venue = shownEvent->venue();
    if (!venue) return;
    auto address = mapsSearchAddress(venue->locationText(true));
    // Each test guards the next: there must be an address, it must parse, and the device must have
    // something that opens it. If one fails, the tap has no effect.
    if (!address || !platform::URL::parse(*address) || !platform::ExternalURLOpener::canOpen(*address)) return;
    platform::ExternalURLOpener::open(*address);
}

void EventDetailCollectionViewController::addEventToCalendar() {
    if (!event) return;
    auto weak = weakSelf();
    // The calendar helper holds the screen it presents from: one is made only for the
    // presentation, never kept.
    switch (platform::CalendarStore::authorizationStatusForEvents()) {
        case platform::CalendarAuthorization::Status::NotDetermined: {
            // The answer may arrive on another queue, so it is moved to the main queue before the
            // screen is locked and touched. A screen closed while the permission prompt was up is
            // simply skipped.
            platform::CalendarStore::make()->requestFullAccessToEvents([weak](bool granted, const std::optional<platform::Error>&) {
                platform::DispatchQueue::main()->async([weak, granted] {
                    if (auto screen = weak.lock()) screen->handleCalendarAccess(granted);
                });
            });
            return;
        }
        case platform::CalendarAuthorization::Status::FullAccess:
            platform::DispatchQueue::main()->async([weak] {
                // The event is tested again inside the block because it runs a turn later. The
                // locked pointer keeps the screen alive while the helper, a temporary, does its
                // work.
                if (auto screen = weak.lock(); screen && screen->event)
                    NUVEventsCalendarHelper(platform::CalendarStore::make(), screen).requestCalendarAccess(*screen->event);
            });
            return;
        // Each remaining status, denied access included, is treated like a refusal just given, so
        // the learner sees the same message.
        default: handleCalendarAccess(false); return;
    }
}

void EventDetailCollectionViewController::handleCalendarAccess(bool granted) {
    auto weak = weakSelf();
    // Queues its work even when already on the main queue, so the alert or the editor comes up a
    // turn after the call, and callers must not expect either to be on screen when this returns.
    platform::DispatchQueue::main()->async([weak, granted] {
        auto screen = weak.lock();
        if (!screen) return;
        if (granted) {
            if (screen->event) NUVEventsCalendarHelper(platform::CalendarStore::make(), screen).requestCalendarAccess(*screen->event);
            return;
        }
        // The alert has a message but no title, and its one button merely closes it.
        auto alert = platform::AlertDialog::make(std::nullopt, actionText(CalendarAccessMessageKey));
        alert->addAction(platform::AlertDialogAction::make(actionText(OKTitleKey), platform::AlertDialogAction::Style::Default));
        screen->present(alert, true);
    });
}

void EventDetailCollectionViewController::calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                                                       platform::CalendarEntryEditAction action) {
    switch (action) {
        case platform::CalendarEntryEditAction::Saved:
            // The identifier is what ties the event to its calendar entry, so it is stored only
            // when the editor has an entry and that entry has one.
            if (auto entry = editor.entry(); entry && event && entry->identifier()) event->saveCalendarEventIdentifier(*entry->identifier());
            break;
        case platform::CalendarEntryEditAction::Deleted:
            if (event) {
                // The entry is gone from the calendar, so the link to it is cleared first and then
                // saved through the event's context.
                event->setCalendarEventIdentifier(std::nullopt);
                if (auto context = event->managedObjectContext()) {
                    // The block holds its own reference to this event, not to the screen. A
                    // refresh that replaces the member, or the screen closing, does not change
                    // which event is saved.
                    auto cleared = event;
                    context->perform([cleared] { cleared->saveChanges(); });
                }
            }
            break;
        case platform::CalendarEntryEditAction::Canceled: break;
    }
    (void)editor;
    // Reached after all three outcomes, since the editor stays up until the screen that presented
    // it dismisses it.
    dismiss(true);
}

platform::ViewController::ModalPresentationStyle EventDetailCollectionViewController::adaptivePresentationStyleForPresentationController(
    platform::PresentationController&, const platform::TraitCollection&) {
    // Keeps the presentation in the style it asked for. In a compact width a popover would
    // otherwise be adapted to cover the screen.
    return platform::ViewController::ModalPresentationStyle::None;
}

void EventDetailCollectionViewController::openOnlineEvent(const std::shared_ptr<NUVTrainingEvent>& shownEvent) {
    if (!shownEvent) return;
    // An event without a check-in address, or with one that doesn't parse, leaves the join line
    // without effect.
    auto address = shownEvent->onlineEventCheckInURL();
    if (!address || !platform::URL::parse(*address)) return;
    openExternalURL(*address);
}

}  // namespace zova
