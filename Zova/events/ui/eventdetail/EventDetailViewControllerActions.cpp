// What the learner can do on the event detail screen: the registration toolbar, the more menu,
// the maps and online links, the calendar and its editor, and closing a presented screen.

#include <algorithm>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The VST and NUV constants are lookup keys, not display text: actionText turns them into words
// each time a button, menu or alert is built, so none of these strings should reach the screen
// directly.
constexpr const char* CancelRegistrationKey = "VST.EVENT.CANCELREGISTRATION.TITLE";
constexpr const char* RegisterKey = "VST.EVENT.REGISTER.TITLE";
constexpr const char* UnregisterAlertTitleKey = "VST.EVENT.UNREGISTER.ALERT.TITLE";
constexpr const char* UnregisterAlertMessageKey = "VST.EVENT.UNREGISTER.ALERT.MESSAGE";
constexpr const char* UnregisterKey = "VST.EVENT.UNREGISTER.TITLE";
constexpr const char* CancelKey = "VST.CANCEL.TITLE";
constexpr const char* ViewParentKey = "VST.VIEWPARENTCOLLECTION.TITLE";
constexpr const char* ReportIssueKey = "VST.REPORTANISSUE.TITLE";
constexpr const char* CalendarAccessMessageKey = "VST.EVENT.CALENDARACCESS.MESSAGE";
constexpr const char* OKKey = "NUV.ALERT.OK.TITLE";
// Symbol names go to the menu action as they stand; unlike the keys above they are not passed
// through actionText.
constexpr const char* ViewParentSymbol = "square.stack";
constexpr const char* ReportIssueSymbol = "exclamationmark.bubble";

std::string actionText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The statuses whose button cancels (after asking) rather than registers.
bool cancelsRegistration(EventStatus status) {
    // Incomplete falls into the default branch and would read as "register" here. Both
    // updateRegistrationToolbar and didTapRegisterButton therefore turn it away before they ask,
    // and a new caller has to do the same.
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::NoShow:
        case EventStatus::Attended:
        case EventStatus::Waitlisted:
        case EventStatus::Attending: return true;
        default: return false;
    }
}

// Flush with the container over a bottom safe area, else 5 points above its bottom.
double toolbarButtonBottomSpacing() {
    // The result is the constant of a bottom-to-bottom constraint, so a negative value lifts the
    // button. A key window with a bottom inset of 34 gives 0, and one with an inset of 0 gives -5.
    // With no key window yet the answer is also -5.
    for (const auto& window : platform::Window::windows())
        if (window && window->isKeyWindow()) return window->safeAreaInsets().bottom > 0 ? 0 : -5;
    return -5;
}

// The registration button reads as a link (it opens the event's page), not as a button.
class RegistrationLinkButton : public platform::Button {
public:
    RegistrationLinkButton() : platform::Button(platform::Button::Type::Custom) {}
    // Starts from the base button's traits on each call, clears the Button bit and sets the Link
    // bit, so whatever other traits the base reports still come through.
    std::uint64_t accessibilityTraits() const override {
        return (platform::Button::accessibilityTraits() & ~platform::AccessibilityTrait::Button) | platform::AccessibilityTrait::Link;
    }
};

// Builds one of two looks from the same test that didTapRegisterButton uses, so the wording on the
// button and what a tap does cannot drift apart. Cancelling is red text on a clear background;
// registering is white text on the app's tint.
platform::ButtonConfiguration registrationConfiguration(EventStatus status) {
    auto configuration = platform::ButtonConfiguration::filled();
    configuration.buttonSize = platform::ButtonConfiguration::ButtonSize::Large;
    if (cancelsRegistration(status)) {
        configuration.baseForegroundColor = platform::SystemColor::systemRed();
        configuration.baseBackgroundColor = platform::Color::clear();
        configuration.title = actionText(CancelRegistrationKey);
        configuration.contentInsets = platform::EdgeInsets{16, 0, 16, 0};
        // The transformer replaces the font and hands back the other text attributes as they came.
        configuration.titleTextAttributesTransformer = [](platform::TextAttributes attributes) {
            attributes.font = platform::Font::preferredFont(platform::TextStyle::Body);
            return attributes;
        };
    } else {
        configuration.cornerStyle = platform::ButtonConfiguration::CornerStyle::Medium;
        configuration.baseBackgroundColor = NUVColorAdditions::globalTintColor();
        configuration.baseForegroundColor = platform::Color::white();
        configuration.title = actionText(RegisterKey);
        configuration.contentInsets = platform::EdgeInsets{16, 20, 16, 20};
        configuration.titleTextAttributesTransformer = [](platform::TextAttributes attributes) {
            // The base size is read at the fixed Large category and then scaled by FontMetrics.
            // Reading it at the learner's own category would apply their text size twice, once in
            // the preferred font and once in the scaling.
            const double size = platform::Font::preferredFont(platform::TextStyle::Headline, platform::ContentSizeCategory::Large).pointSize();
            attributes.font = platform::FontMetrics(platform::TextStyle::Headline)
                                  .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Semibold));
            return attributes;
        };
    }
    return configuration;
}

}  // namespace

// ---- Registration toolbar ------------------------------------------------------------------------

void EventDetailViewController::updateRegistrationToolbar() {
    // Rebuilds the toolbar from the event's current state: it either hides the bar or makes a new
    // container and button, so it can be called again whenever the event changes. The bar is not
    // shown here but in the block queued at the end.
    auto navigation = navigationController();
    // Invited merely fills the variable when there is no event; the next test returns in that
    // case, so the value is not used.
    const EventStatus status = event ? eventtype::statusOf(event->status()) : EventStatus::Invited;
    // An incomplete status has neither look: a blank button that does nothing is not shown.
    if (!event || !event->isRegistrationAllowed() || status == EventStatus::Incomplete) {
        // Clearing the reference also calls off a showing that an earlier call has queued: the
        // block below gives up when it finds no button.
        registerButton_.reset();
        if (navigation) navigation->setToolbarHidden(true, false);
        return;
    }
    // The container has a fixed frame because it is handed to the bar as a custom view; the button
    // inside is placed by constraints against it.
    auto container = std::make_shared<platform::View>(platform::Rect{0, 0, ToolbarContainerWidth, ToolbarContainerHeight});
    auto button = std::make_shared<RegistrationLinkButton>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setConfiguration(registrationConfiguration(status));
    auto weak = weakSelf();
    // The handler takes the screen weakly. The screen's toolbar items lead to the container, the
    // button and this handler, so a strong capture could close a ring and keep the screen alive
    // after it is popped.
    button->addTarget(shared_from_this(), platform::Action("didTapRegisterButton", [weak](platform::Object*, const platform::Event*) {
                          if (auto screen = weak.lock()) screen->didTapRegisterButton();
                      }),
                      platform::ControlEvent::TouchUpInside);
    container->addSubview(button);
    platform::LayoutConstraint::activate({
        button->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        button->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
        button->topAnchor().constraintEqualTo(container->topAnchor()),
        button->bottomAnchor().constraintEqualTo(container->bottomAnchor(), toolbarButtonBottomSpacing()),
    });
    // registerButton_ does not own the button; the container's subview list keeps it alive. That
    // is why the queued block has to lock it before relying on it.
    registerButton_ = button;
    setToolbarItems({platform::BarButtonItem::withCustomView(container)}, true);
    // A turn later the screen may have been popped: the toolbar shows only under this screen.
    platform::DispatchQueue::main()->async([weak] {
        // Three things may have changed by now: the screen may be gone, a later update may have
        // cleared the button, or another screen may be on top. In each case the toolbar is left as
        // it is.
        auto screen = weak.lock();
        if (!screen || !screen->registerButton_.lock()) return;
        auto stack = screen->navigationController();
        if (stack && stack->topViewController() == screen) stack->setToolbarHidden(false, true);
    });
}

// Reads the status again at the tap instead of trusting the look the button was built with. An
// Invited event opens the registration link at once, while a Registered one asks first.
void EventDetailViewController::didTapRegisterButton() {
    if (!event) return;
    const EventStatus status = eventtype::statusOf(event->status());
    if (status == EventStatus::Incomplete) return;
    if (!cancelsRegistration(status)) {
        event->openRegistrationLink();
        return;
    }
    // Cancelling happens on the same page as registering: the confirming action opens the event's
    // registration link too, and nothing in the event is changed here.
    auto alert = platform::AlertDialog::make(actionText(UnregisterAlertTitleKey), actionText(UnregisterAlertMessageKey));
    auto weak = weakSelf();
    alert->addAction(platform::AlertDialogAction::make(actionText(UnregisterKey), platform::AlertDialogAction::Style::Default,
                                                       [weak](const platform::AlertDialogAction&) {
                                                           auto screen = weak.lock();
                                                           // The event is tested again because the learner can
                                                           // leave the alert open for a while, and the screen
                                                           // or its event may be gone when the action runs.
                                                           if (screen && screen->event) screen->event->openRegistrationLink();
                                                       }));
    // Has no handler: choosing it makes no change to the registration.
    alert->addAction(platform::AlertDialogAction::make(actionText(CancelKey), platform::AlertDialogAction::Style::Cancel));
    present(alert, true);
}

// ---- More menu -----------------------------------------------------------------------------------

std::vector<std::shared_ptr<platform::MenuAction>> EventDetailViewController::makeMoreMenuItems() {
    // Returns the actions in display order. Without a course on the first session the list is
    // empty; with one it holds the report action, preceded by the parent collections when there
    // are some.
    std::vector<std::shared_ptr<platform::MenuAction>> items;
    auto course = firstSessionCourse();
    if (!course) return items;
    // The collections are copied into the action's closure, so the screen it opens shows those
    // found when the menu was built, not when it is tapped.
    const auto collections = course->parentCollections();
    // The menu lives as long as the bar: its actions must not hold the screen.
    auto weak = weakSelf();
    if (!collections.empty())
        items.push_back(platform::MenuAction::make(actionText(ViewParentKey), ViewParentSymbol, [weak, collections](platform::MenuAction&) {
            if (auto screen = weak.lock()) screen->pushScreen(ContentScreenHooks::makeParentCollections(collections));
        }));
    items.push_back(platform::MenuAction::make(actionText(ReportIssueKey), ReportIssueSymbol, [weak](platform::MenuAction&) {
        if (auto screen = weak.lock()) screen->presentReportIssue();
    }));
    return items;
}

// Fills the feedback form with the course it is about and then presents it. The IDs are set before
// present so that the form has them by the time it appears.
void EventDetailViewController::presentReportIssue() {
    auto container = NUVStoryboardAdditions::instantiateProfileFeedbackVC();
    if (!container) return;
    // The form is expected as the root of a navigation controller. If the container is something
    // else, or its root is another screen, or there is no course, it is still presented, just
    // without the course details.
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(container)) {
        const auto& stack = navigation->viewControllers();
        auto form = stack.empty() ? nullptr : std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack.front());
        if (auto course = firstSessionCourse(); form && course) {
            form->setAssetID(course->courseID());
            form->setPrincipalAssetID(course->principalCourseID());
            // A course without a part number passes an empty string, since the setter is given
            // plain text and not an optional.
            form->setPartNumber(course->partNumber().value_or(""));
        }
    }
    present(container, true);
}

// Does nothing when the factory gave no screen or this screen is not inside a navigation
// controller.
void EventDetailViewController::pushScreen(const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

// ---- Maps and online link ------------------------------------------------------------------------

void EventDetailViewController::showAddressInMaps(const std::shared_ptr<NUVTrainingEvent>& shown) {
    // Works on the event passed in, not on the screen's own event member. No event or no venue, as
    // with a virtual event, ends it quietly.
    auto venue = shown ? shown->venue() : nullptr;
    if (!venue) return;
    // The one maps search address of the event screens: the location as one query value.
    auto address = EventDetailCollectionViewController::mapsSearchAddress(venue->locationText(true));
    // The address must exist, parse as a URL and have something able to open it, tested in that
    // order; the later tests dereference the optional and depend on the first.
    if (!address || !platform::URL::parse(*address) || !platform::ExternalURLOpener::canOpen(*address)) return;
    platform::ExternalURLOpener::open(*address);
}

void EventDetailViewController::openOnlineEvent(const std::shared_ptr<NUVTrainingEvent>& shown) {
    if (!shown) return;
    // The link opened is the event's check-in address, which is separate from the one behind the
    // registration button. A missing or unparsable address is ignored without a message.
    auto address = shown->onlineEventCheckInURL();
    if (!address || !platform::URL::parse(*address)) return;
    openExternalURL(*address);
}

// ---- Calendar ------------------------------------------------------------------------------------

void EventDetailViewController::addToCalendar() {
    // Splits on the calendar permission: undecided asks the learner and continues in
    // handleCalendarAccess, full access goes to the editor, and each other status is handled as a
    // refusal and shows the alert.
    if (!event) return;
    auto weak = weakSelf();
    switch (platform::CalendarStore::authorizationStatusForEvents()) {
        case platform::CalendarAuthorization::Status::NotDetermined:
            // The error is not looked at; the granted flag alone decides between the editor and
            // the alert.
            platform::CalendarStore::make()->requestFullAccessToEvents([weak](bool granted, const std::optional<platform::Error>&) {
                if (auto screen = weak.lock()) screen->handleCalendarAccess(granted);
            });
            return;
        case platform::CalendarAuthorization::Status::FullAccess:
            // Even with access already given the editor opens on a later main queue turn, as it
            // does after a fresh grant.
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->presentEventEditor();
            });
            return;
        default: handleCalendarAccess(false); return;
    }
}

void EventDetailViewController::handleCalendarAccess(bool granted) {
    auto weak = weakSelf();
    // The answer may come on any queue.
    platform::DispatchQueue::main()->async([weak, granted] {
        auto screen = weak.lock();
        if (!screen) return;
        if (granted) {
            screen->presentEventEditor();
            return;
        }
        // The alert has a message but no title, hence the nullopt.
        auto alert = platform::AlertDialog::make(std::nullopt, actionText(CalendarAccessMessageKey));
        alert->addAction(platform::AlertDialogAction::make(actionText(OKKey), platform::AlertDialogAction::Style::Default));
        screen->present(alert, true);
    });
}

void EventDetailViewController::presentEventEditor() {
    // Repeated here because this method is reached from queued blocks, and the event tested in
    // addToCalendar may have been cleared since.
    if (!event) return;
    // The helper holds the screen it presents from: it is made for this presentation only.
    NUVEventsCalendarHelper(platform::CalendarStore::make(), std::static_pointer_cast<platform::ViewController>(shared_from_this())).presentEventEditor(*event);
}

// Keeps the event's stored calendar identifier in step with what the learner did in the editor,
// then closes the editor whatever the outcome.
void EventDetailViewController::calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                                             platform::CalendarEntryEditAction action) {
    switch (action) {
        case platform::CalendarEntryEditAction::Deleted:
            if (event) {
                event->setCalendarEventIdentifier(std::nullopt);
                if (auto context = event->managedObjectContext()) {
                    // The queued save holds its own reference to the event, so it still runs on
                    // the right object if the screen closes or switches event first.
                    auto cleared = event;
                    context->perform([cleared] { cleared->saveChanges(); });
                }
            }
            break;
        case platform::CalendarEntryEditAction::Saved:
            // An identifier is stored only when the editor still has an entry and that entry has
            // been given one; otherwise the event keeps what it had.
            if (auto entry = editor.entry(); entry && event && entry->identifier()) event->saveCalendarEventIdentifier(*entry->identifier());
            break;
        case platform::CalendarEntryEditAction::Canceled: break;
    }
    dismiss(true);
}

platform::ViewController::ModalPresentationStyle EventDetailViewController::adaptivePresentationStyleForPresentationController(
    platform::PresentationController&, const platform::TraitCollection&) {
    // None switches adaptation off, so a popover stays a popover in a narrow width instead of
    // turning into a full-screen sheet.
    return platform::ViewController::ModalPresentationStyle::None;
}

// ---- Closing -------------------------------------------------------------------------------------

void EventDetailViewController::close() {
    // The notification goes out right after the dismissal is started, not from a completion, so
    // observers should not count on the closing animation being over.
    dismiss(true);
    platform::NotificationCenter::defaultCenter().post(DismissedNotification);
}

}  // namespace zova
