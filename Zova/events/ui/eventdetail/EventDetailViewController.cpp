// The event detail screen's loading, header, sizing, appearance and its two refreshes.

#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/events/ui/session/TableHeaderFitting.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Drives the event detail screen from loading through its refreshes. Loading picks the materials
// source, the header and the bar buttons from `event`, so openers must set `event` before the view
// loads. Each refresh runs in two stages, a network fetch and then a read of the stored event, and
// ends by replacing `event` and updating header, toolbar and table from it. The header's height is
// fitted again whenever layout, size or traits change. Callbacks hold the screen weakly and do
// nothing once it is gone.
std::string screenText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

EventDetailViewController::EventDetailViewController() : platform::ListViewController(platform::ListView::Style::Grouped) {}

EventDetailViewController::~EventDetailViewController() = default;

// The factory makes a screen without an event; whoever instantiates it assigns one before the view
// loads.
bool EventDetailViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<EventDetailViewController>(); });
}

// Tries the scene first and constructs the screen directly when the scene yields nothing or a
// different type, so the result is never null. The event may be null.
std::shared_ptr<EventDetailViewController> EventDetailViewController::make(const std::shared_ptr<NUVTrainingEvent>& shown) {
    auto screen = std::dynamic_pointer_cast<EventDetailViewController>(NUVStoryboardAdditions::instantiateEventDetailVC());
    if (!screen) screen = std::make_shared<EventDetailViewController>();
    screen->event = shown;
    return screen;
}

// Needs a shared_ptr that already owns the screen, so it cannot be used from the constructor.
std::weak_ptr<EventDetailViewController> EventDetailViewController::weakSelf() {
    return std::static_pointer_cast<EventDetailViewController>(shared_from_this());
}

// The first call fixes the answer for the screen's lifetime. Asked without an event it stores
// false, and a later refresh that brings a second session does not change a stored true.
bool EventDetailViewController::isSingleSessionEvent() {
    if (!isSingleSessionEvent_) isSingleSessionEvent_ = event && event->sessions().count() == 1;
    return *isSingleSessionEvent_;
}

// Null when the event, its first session or that session's course is missing, so callers need a
// single check.
std::shared_ptr<NUVTrainingCourse> EventDetailViewController::firstSessionCourse() const {
    if (!event) return nullptr;
    auto session = event->firstSession();
    return session ? session->course() : nullptr;
}

// ---- Loading -------------------------------------------------------------------------------------

void EventDetailViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    table->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    auto item = navigationItem();
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);

    if (isSingleSessionEvent()) {
        // The single-session test is true only with an event, so `event` needs no check here; the
        // array and its first entry still do.
        auto sessions = event->sessionsArray();
        auto first = sessions && !sessions->empty() ? sessions->front() : nullptr;
        if (auto course = first ? first->course() : nullptr) {
            // This member stays null when no course is found, and the refresh and describeLine
            // read that as a screen without materials. The source gets its navigation controller
            // before it is attached to the table.
            courseMaterialsDatasource = CourseMaterialsDataSourceDelegate::make(course, table);
            courseMaterialsDatasource->setNavigationController(navigationController());
            courseMaterialsDatasource->attachToTable();
        }
    }

    item->setTitle(screenText(TitleKey));
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    setUpHeaderView();
    // Comes after setUpHeaderView, which makes and configures the header; if the layout gave none,
    // the table simply has no header.
    if (eventHeaderView) table->setTableHeaderView(eventHeaderView);

    auto weak = weakSelf();
    // Delivered on the main queue because the refresh touches the toolbar at once.
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        platform::Application::WillEnterForegroundNotification, nullptr, platform::DispatchQueue::main(),
        [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->refreshEventsDetail();
        }));

    updateDoneButton();

    // The condition is a first session, not isSingleSessionEvent().
    if (event && event->firstSession()) {
        auto items = makeMoreMenuItems();
        // Titles are copied before the items are moved into the menu below; afterwards the vector
        // can no longer be relied on. describeLine prints these copies.
        for (const auto& action : items) moreMenuTitles_.push_back(action->title());
        moreButton_ = std::make_shared<platform::BarButtonItem>();
        moreButton_->setImage(platform::systemImageNamed(MoreSymbol));
        moreButton_->setMenu(platform::Menu::make("", std::move(items)));
        moreButton_->setAccessibilityLabel(screenText(MoreAccessibilityKey));
        item->setRightBarButtonItem(moreButton_);
    }

    auto refresh = std::make_shared<platform::RefreshControl>();
    refresh->setTintColor(platform::Color::named(RefreshColorName).value_or(platform::SystemColor::systemGray()));
    refresh->addTarget(shared_from_this(), platform::Action("refreshAllEvents", [weak](platform::Object*, const platform::Event*) {
                           if (auto screen = weak.lock()) screen->refreshAllEvents();
                       }),
                       platform::ControlEvent::ValueChanged);
    // refreshAllEvents and its finishing steps find the control again through refreshControl(), so
    // it has to be installed here.
    setRefreshControl(refresh);
    table->reloadData();
}

void EventDetailViewController::updateDoneButton() {
    // Repeated calls are harmless: an existing button is kept, and a screen not presented modally
    // gets none but may still get one on a later call.
    if (doneButton_ || !AppViewControllerHelpers::isPresentedModally(*this)) return;
    auto weak = weakSelf();
    doneButton_ = std::make_shared<platform::BarButtonItem>(screenText(DoneKey), platform::BarButtonItem::Style::Done, shared_from_this(),
                                                            platform::Action("close", [weak](platform::Object*, const platform::Event*) {
                                                                if (auto screen = weak.lock()) screen->close();
                                                            }));
    navigationItem()->setLeftBarButtonItem(doneButton_);
}

void EventDetailViewController::setUpHeaderView() {
    if (!platform::LayoutResource::exists(EventDetailHeaderView::LayoutName)) EventDetailHeaderView::registerLayout();
    auto objects = platform::LayoutResource::load(EventDetailHeaderView::LayoutName, shared_from_this());
    // Only the first loaded object counts. An empty result or another type leaves the header null,
    // and configuring and sizing then return early.
    eventHeaderView = objects.empty() ? nullptr : std::dynamic_pointer_cast<EventDetailHeaderView>(objects.front());
    configureHeader();
}

void EventDetailViewController::configureHeader() {
    // When a refresh has left no event, the header keeps its last content and its last closures.
    if (!event || !eventHeaderView) return;
    auto header = eventHeaderView;
    header->configure(event);
    auto weak = weakSelf();
    // Captures only the screen, whereas the three closures below also carry the event they were
    // configured with.
    header->addToCalendarBlock = [weak] {
        if (auto screen = weak.lock()) screen->addToCalendar();
    };
    // The dot needs both conditions: a registered, open event with course work left shows it, and
    // the same event with all work complete gives !(true && false), so it is hidden.
    if (auto dot = header->scheduleRedDot()) dot->setHidden(!(event->isRegisteredAndOpen() && event->hasIncompleteCourseWork()));
    header->updateScheduleAccessibilityLabel();
    // The event as configured now: a later refresh configures the header again with its copy.
    auto captured = event;
    header->showScheduleBlock = [weak, captured] {
        auto screen = weak.lock();
        // Checked before the schedule screen is made, so a tap without a navigation controller
        // does nothing.
        if (!screen || !screen->navigationController()) return;
        screen->pushScreen(ContentScreenHooks::makeEventSchedule(captured));
    };
    header->showaddressMapBlock = [weak, captured] {
        if (auto screen = weak.lock()) screen->showAddressInMaps(captured);
    };
    header->launchOnlineURLBlock = [weak, captured] {
        if (auto screen = weak.lock()) screen->openOnlineEvent(captured);
    };
}

// A table does not follow its header's changing height by itself, so the callbacks that can alter
// width or text size call this again.
void EventDetailViewController::sizeHeaderToFit() {
    if (!isViewLoaded() || !eventHeaderView) return;
    (void)sizeTableHeaderToFit(*listView());
}

// ---- Appearance and layout -----------------------------------------------------------------------

void EventDetailViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // A navigation controller made with this screen as its root loads it before it is presented.
    updateDoneButton();
    updateRegistrationToolbar();
    // For an event that still allows registration the fitting is left to viewDidLayoutSubviews.
    if (!event || !event->isRegistrationAllowed()) sizeHeaderToFit();
    // The flag is read before it is set: the first appearance makes no request, the second and
    // later ones do.
    if (viewHasAppeared) refreshEventsDetail();
    viewHasAppeared = true;
}

void EventDetailViewController::viewWillDisappear(bool animated) {
    ListViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller and would otherwise stay visible under the
    // next screen. viewWillAppear updates it again on return.
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
}

void EventDetailViewController::viewDidLayoutSubviews() {
    // Runs on each layout pass, so the fitting must leave a header that already fits alone, or
    // layout could keep triggering itself.
    sizeHeaderToFit();
    ListViewController::viewDidLayoutSubviews();
}

void EventDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                         const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ListViewController::viewWillTransitionToSize(size, coordinator);
    auto weak = weakSelf();
    // Passed as the completion, so it measures once the transition is over and the table has its
    // final width.
    auto fit = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) screen->sizeHeaderToFit();
    };
    // Without a coordinator, or when it does not accept the animation, the completion cannot be
    // counted on, so the header is fitted at once.
    if (!coordinator || !coordinator->animateAlongsideTransition(nullptr, fit)) sizeHeaderToFit();
}

void EventDetailViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    sizeHeaderToFit();
}

// ---- Refresh -------------------------------------------------------------------------------------

void EventDetailViewController::refreshAllEvents() {
    if (auto control = refreshControl()) control->beginRefreshing();
    auto weak = weakSelf();
    // An empty optional means no event at all, while an event without an ID becomes 0 and is still
    // looked up. Taking the ID now keeps the later read on the same event.
    std::optional<std::int64_t> eventID = event ? std::optional(event->eventID().value_or(0)) : std::nullopt;
    // The error is ignored on purpose of the flow: the stored event is read after success and
    // failure alike, and the control stops either way.
    NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [weak, eventID](const std::optional<platform::Error>&) {
        // The finishing step touches views without switching queues, so the read must deliver its
        // result on the main thread.
        auto finish = [weak](const std::shared_ptr<NUVTrainingEvent>& read) {
            if (auto screen = weak.lock()) screen->finishAllEventsRefresh(read);
        };
        if (eventID) {
            NUVTrainingEventsPersistentService::fetchEvent(*eventID, false, finish);
        } else {
            // No event to read again: the control still stops.
            platform::DispatchQueue::main()->async([weak] {
                auto screen = weak.lock();
                if (!screen) return;
                if (auto control = screen->refreshControl()) control->endRefreshing();
            });
        }
    });
}

// A null read clears `event`; the header then stays as it was, while toolbar and table are updated
// without an event. The control stops last, after the new content is in place.
void EventDetailViewController::finishAllEventsRefresh(const std::shared_ptr<NUVTrainingEvent>& read) {
    event = read;
    configureHeader();
    updateRegistrationToolbar();
    if (isViewLoaded()) listView()->reloadData();
    if (auto control = refreshControl()) control->endRefreshing();
}

void EventDetailViewController::refreshEventsDetail() {
    // Runs before the event check and before the request, so the toolbar is brought up to date
    // without waiting for the network.
    updateRegistrationToolbar();
    if (!event) return;
    const std::int64_t eventID = event->eventID().value_or(0);
    auto weak = weakSelf();
    // The read is nested in the fetch's callback so that it starts only after the request has
    // ended, whether or not it failed.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [weak, eventID](const std::optional<platform::Error>&) {
        NUVTrainingEventsPersistentService::fetchEvent(eventID, false, [weak](const std::shared_ptr<NUVTrainingEvent>& read) {
            if (auto screen = weak.lock()) screen->finishDetailsRefresh(read);
        });
    });
}

void EventDetailViewController::finishDetailsRefresh(const std::shared_ptr<NUVTrainingEvent>& read) {
    event = read;
    configureHeader();
    updateRegistrationToolbar();
    // The source gets the new course before it is asked for course work, and the table reloads
    // after both. Without a course in the new event the source keeps its old one.
    if (auto course = firstSessionCourse(); course && courseMaterialsDatasource) {
        courseMaterialsDatasource->course = course;
        courseMaterialsDatasource->courseWorkForSession();
    }
    if (isViewLoaded()) listView()->reloadData();
}

// ---- Describe ------------------------------------------------------------------------------------

std::string EventDetailViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    if (event) line += " event=" + std::to_string(event->eventID().value_or(0));
    // No source means no materials part at all, while a source without sections prints "none". Two
    // sections, pre then post, join as "pre,post", the comma being added only once the string is
    // not empty.
    if (courseMaterialsDatasource) {
        std::string sections;
        for (auto kind : courseMaterialsDatasource->sections())
            sections += (sections.empty() ? "" : ",") + std::string(kind == CourseWorkType::Pre ? "pre" : "post");
        line += " materials=" + (sections.empty() ? std::string("none") : sections);
    }
    // The button is held weakly, so this part disappears from the line once the button no longer
    // exists. A button without a title prints an empty quoted string.
    if (auto button = registerButton_.lock()) {
        const auto& configuration = button->configuration();
        const auto title = configuration ? configuration->title : std::nullopt;
        line += " toolbar=" + platform::DescribeNode::quoted(title.value_or(""));
    }
    if (moreButton_) {
        std::string titles;
        // Joined with "|" under the same rule, so titles A and B give "A|B".
        for (const auto& title : moreMenuTitles_) titles += (titles.empty() ? "" : "|") + title;
        line += " more=" + platform::DescribeNode::quoted(titles);
    }
    return line;
}

}  // namespace zova
