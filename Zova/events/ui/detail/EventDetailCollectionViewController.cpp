// The event detail's data, its sections, its cells and its two refreshes.

#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/events/ui/coursework/EventBannerCollectionViewCell.hpp"
#include "Zova/events/ui/coursework/EventImageCell.hpp"
#include "Zova/events/ui/coursework/EventMapCell.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// A separate identifier for a cell made from the same layout as the join row, so the two kinds of
// row are reused apart and neither inherits the other's configuration.
constexpr const char* InstructionReuseIdentifier = "EventInstructionCell";
constexpr const char* PendingSymbol = "clock.arrow.circlepath";
constexpr const char* PendingTitleKey = "VST.EVENT.STATUS.PENDING.BANNER.TITLE";
constexpr const char* PendingMessageKey = "VST.EVENT.STATUS.PENDING.BANNER.MESSAGE";
constexpr const char* CompleteKey = "VST.EVENT.COMPLETE";
constexpr const char* CompleteAccessibilityKey = "VST.EVENT.COMPLETE.ACCESSIBILITY";
constexpr const char* UnknownSectionFailure = "Section cannot be determined for the event detail";
constexpr const char* UnknownRowFailure = "Course work row cannot be determined for the event detail";
constexpr const char* StickyBannerFailure = "The event detail's sticky banner is not connected";
constexpr const char* CellClassFailure = "The event detail dequeued a cell of another class";

std::string detailText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A dequeued cell of the expected class, or the programming error and an empty cell.
template <class Cell>
std::shared_ptr<Cell> dequeued(platform::GridView& grid, const char* identifier, const platform::IndexPath& path,
                               std::shared_ptr<platform::GridCell>& fallback) {
    // A null result tells the caller to return `fallback` instead. That is the dequeued cell when
    // there was one, even of the wrong class, and a plain empty cell otherwise, so the grid still
    // gets a cell in release builds.
    auto cell = grid.dequeueReusableCell(identifier, path);
    auto typed = std::dynamic_pointer_cast<Cell>(cell);
    if (!typed) {
        eventDetailProgrammingError(CellClassFailure);
        fallback = cell ? cell : std::make_shared<platform::GridCell>();
    }
    return typed;
}

}  // namespace

// Debug builds stop at the failure; release builds log and return, so each caller needs a usable
// result to go on with after the call.
void eventDetailProgrammingError(const std::string& message) {
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    // One counter serves all messages: only the first failure in the process is logged, and a
    // later one with different text stays silent.
    static std::atomic<int> logged{0};
    if (logged.fetch_add(1) == 0) NUVConsole::write(NUVConsole::Level::Error, message);
#endif
}

EventDetailCollectionViewController::EventDetailCollectionViewController() = default;
EventDetailCollectionViewController::~EventDetailCollectionViewController() = default;

// Registers a factory under the storyboard identifier, which lets `make` get the screen by way of
// the storyboard helper.
bool EventDetailCollectionViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<EventDetailCollectionViewController>(); });
}

std::shared_ptr<EventDetailCollectionViewController> EventDetailCollectionViewController::make(
    const std::shared_ptr<NUVTrainingEvent>& shown) {
    // A storyboard result that is missing or of another class falls back to a directly made
    // screen, so the caller gets a screen either way. The event is assigned before returning
    // because `viewDidLoad` plans the sections and the More button from it.
    auto screen = std::dynamic_pointer_cast<EventDetailCollectionViewController>(NUVStoryboardAdditions::instantiateEventDetailCollectionVC());
    if (!screen) screen = std::make_shared<EventDetailCollectionViewController>();
    screen->event = shown;
    return screen;
}

// Needs the screen to be owned by a shared pointer already, so it can't be used from the
// constructor. The blocks in this class capture its result, to avoid keeping the screen alive.
std::weak_ptr<EventDetailCollectionViewController> EventDetailCollectionViewController::weakSelf() {
    return std::static_pointer_cast<EventDetailCollectionViewController>(shared_from_this());
}

bool EventDetailCollectionViewController::isSingleSessionEvent() {
    // Worked out on the first call and kept from then on, even when a refresh replaces `event`. No
    // event counts as false.
    if (!isSingleSessionEvent_) isSingleSessionEvent_ = event && event->sessions().count() == 1;
    return *isSingleSessionEvent_;
}

std::shared_ptr<ActivityDetailPresentationController> EventDetailCollectionViewController::activityPresentationController() {
    // Made on first use, then the same controller is returned each time.
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// Null when the event, its first session or that session's course is missing, so callers need a
// single check.
std::shared_ptr<NUVTrainingCourse> EventDetailCollectionViewController::firstSessionCourse() const {
    if (!event) return nullptr;
    auto session = event->firstSession();
    return session ? session->course() : nullptr;
}

// ---- Loading -----------------------------------------------------------------------------------

void EventDetailCollectionViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    auto item = navigationItem();
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    item->setTitle(detailText(TitleKey));
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);

    // What the scene's layout gives the screen: the list under the pending banner, the banner
    // taking no room while hidden.
    stickyBannerView_ = ReuseableBannerView::make();
    // Set before `configureSections` runs below, which reports a programming error when there is
    // an event but no sticky banner to show or hide.
    stickyBanner_ = stickyBannerView_;
    stickyBannerView_->setHidden(true);
    collectionView_ = std::make_shared<platform::GridView>(root->bounds(), makeLayout());
    auto column = std::make_shared<platform::StackView>();
    column->setAxis(platform::LayoutAxis::Vertical);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    column->addArrangedSubview(stickyBannerView_);
    column->addArrangedSubview(collectionView_);
    root->addSubview(column);
    auto safe = root->safeAreaLayoutGuide();
    platform::LayoutConstraint::activate({
        column->topAnchor().constraintEqualTo(safe->topAnchor()),
        column->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        column->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        column->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });

    // The identifiers have to be registered before the grid asks for cells, and each must match
    // the one `cellForItem` dequeues with.
    collectionView_->registerCellResource(EventBannerCollectionViewCell::ReuseIdentifier, EventBannerCollectionViewCell::LayoutName);
    collectionView_->registerCellResource(EventDetailDescriptionCell::ReuseIdentifier, EventDetailDescriptionCell::LayoutName);
    collectionView_->registerCellResource(JoinEventCell::ReuseIdentifier, JoinEventCell::LayoutName);
    collectionView_->registerCellResource(CourseWorkCell::ReuseIdentifier, CourseWorkCell::LayoutName);
    // The instruction row borrows the join row's layout under its own identifier;
    // `configureInstruction` fills it instead of `configure`.
    collectionView_->registerCellResource(InstructionReuseIdentifier, JoinEventCell::LayoutName);
    collectionView_->registerCellResource(CancelRegistrationButtonCell::ReuseIdentifier, CancelRegistrationButtonCell::LayoutName);
    collectionView_->registerCell<EventImageCell>(EventImageCell::ReuseIdentifier);
    collectionView_->registerCell<EventMapCell>(EventMapCell::ReuseIdentifier);

    // The order matters: `setupCourseWork` looks for the schedule among the sections that
    // `configureSections` has just planned. The reloads both ask for do nothing yet, as the data
    // source is set only at the end.
    configureSections();
    setupCourseWork();

    // The observation, the refresh action and their blocks are held by things the screen holds, so
    // a strong capture would form a cycle and the screen would never be freed.
    auto weak = weakSelf();
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        platform::Application::WillEnterForegroundNotification, nullptr, platform::DispatchQueue::main(),
        [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->refreshEventsDetail();
        }));

    // Decided once, while loading: an event without a session gets no More button, and later
    // refreshes here don't add or remove it.
    if (event && event->firstSession()) {
        moreButton_ = std::make_shared<platform::BarButtonItem>();
        moreButton_->setImage(platform::systemImageNamed(MoreSymbol));
        moreButton_->setMenu(platform::Menu::make("", moreMenuActions()));
        moreButton_->setAccessibilityLabel(detailText(MoreAccessibilityKey));
        item->setRightBarButtonItem(moreButton_);
    }

    refreshControl_ = std::make_shared<platform::RefreshControl>();
    // The system gray stands in when the named colour isn't found.
    refreshControl_->setTintColor(platform::Color::named("BlueGrey").value_or(platform::SystemColor::systemGray()));
    refreshControl_->addTarget(shared_from_this(), platform::Action("refreshAllEvents", [weak](platform::Object*, const platform::Event*) {
                                   if (auto screen = weak.lock()) screen->refreshAllEvents();
                               }),
                               platform::ControlEvent::ValueChanged);
    collectionView_->setRefreshControl(refreshControl_);

    // Connected last, when the sections and rows are filled. From here on `reloadList` really
    // reloads.
    collectionView_->setDataSource(std::static_pointer_cast<EventDetailCollectionViewController>(shared_from_this()));
    collectionView_->setDelegate(std::static_pointer_cast<EventDetailCollectionViewController>(shared_from_this()));
    updateBackgroundColor();
}

void EventDetailCollectionViewController::updateBackgroundColor() {
    // Nothing to colour before the view exists.
    if (!isViewLoaded()) return;
    platform::Color color = platform::SystemColor::systemGroupedBackground();
    // The pad takes the named background, or the plain system one without it; other devices keep
    // the grouped background. The list and the view behind it get the same colour, so no seam
    // shows around the list.
    if (view()->traitCollection().userInterfaceIdiom == platform::UserInterfaceIdiom::Pad)
        color = platform::Color::named("For You Background").value_or(platform::SystemColor::systemBackground());
    if (collectionView_) collectionView_->setBackgroundColor(color);
    view()->setBackgroundColor(color);
}

// ---- Sections ----------------------------------------------------------------------------------

void EventDetailCollectionViewController::configureSections() {
    const auto traits = isViewLoaded() ? view()->traitCollection() : platform::TraitCollection::current();
    // The text size comes from the current traits, and the view's own traits are asked only when
    // that is unspecified. The width class below comes from `traits` in either case.
    auto category = platform::TraitCollection::current().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified) category = traits.preferredContentSizeCategory;
    auto plan = eventdetail::planSections(event.get(), platform::isAccessibilityCategory(category),
                                          traits.horizontalSizeClass == platform::SizeClass::Compact);
    // Without an event the banner stays as it was, and its absence isn't reported.
    if (event) {
        auto banner = stickyBanner();
        if (!banner) {
            eventDetailProgrammingError(StickyBannerFailure);
        } else {
            // Set in both directions, so a banner shown by an earlier plan goes away once the plan
            // no longer wants it.
            banner->setHidden(!plan.showsStickyBanner);
            if (plan.showsStickyBanner) configureStickyBanner(*banner);
        }
    }
    // The whole plan is replaced at once and the list reloaded straight after, because index paths
    // are resolved against `sections` and the old ones may now point to another kind.
    sections = std::move(plan.sections);
    reloadList();
}

// Rows are appended to `courseWork`, not replaced, so this belongs in loading alone: a second call
// would list the same rows again.
void EventDetailCollectionViewController::setupCourseWork() {
    const bool scheduleShown = std::find(sections.begin(), sections.end(), SectionKind::schedule) != sections.end();
    for (auto row : eventdetail::courseWorkRows(event.get(), scheduleShown, isSingleSessionEvent()))
        courseWork.push_back(row);
    reloadList();
}

// Shared by the sticky banner above the list and the banner row inside it, so both show the same
// symbol, texts and colours.
void EventDetailCollectionViewController::configureStickyBanner(ReuseableBannerView& banner) const {
    banner.configure(platform::systemImageNamed(PendingSymbol), detailText(PendingTitleKey), detailText(PendingMessageKey),
                     platform::SystemColor::label(), platform::SystemColor::secondarySystemBackground());
}

void EventDetailCollectionViewController::reloadList() {
    // Before the data source is set there is nothing to reload, which lets the sections be planned
    // while the view is still being put together.
    if (collectionView_ && collectionView_->dataSource()) collectionView_->reloadData();
}

// ---- Collection view ---------------------------------------------------------------------------

std::size_t EventDetailCollectionViewController::numberOfSections(platform::GridView&) { return sections.size(); }

std::size_t EventDetailCollectionViewController::numberOfItems(platform::GridView&, std::size_t section) {
    if (section >= sections.size()) {
        eventDetailProgrammingError(UnknownSectionFailure);
        return 0;
    }
    // Only the schedule has a variable number of rows. With sections image, description and
    // schedule and two course work rows, the answers are 1, 1 and 2.
    return sections[section] == SectionKind::schedule ? courseWork.size() : 1;
}

// The section's kind picks the cell class, and each case dequeues, checks the class and then
// configures. Everything an earlier use may have left must be set again here, since cells are
// reused.
std::shared_ptr<platform::GridCell> EventDetailCollectionViewController::cellForItem(platform::GridView& grid,
                                                                                     const platform::IndexPath& path) {
    if (path.section >= sections.size()) {
        eventDetailProgrammingError(UnknownSectionFailure);
        return std::make_shared<platform::GridCell>();
    }
    // The cells keep their blocks and the screen keeps the list with its cells, so the blocks hold
    // the screen weakly.
    auto weak = weakSelf();
    std::shared_ptr<platform::GridCell> fallback;
    switch (sections[path.section]) {
        case SectionKind::banner: {
            auto cell = dequeued<EventBannerCollectionViewCell>(grid, EventBannerCollectionViewCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            // The cell holds its banner weakly and may have none connected.
            if (auto banner = cell->bannerView()) configureStickyBanner(*banner);
            return cell;
        }
        case SectionKind::image: {
            auto cell = dequeued<EventImageCell>(grid, EventImageCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            if (event) cell->configure(event);
            return cell;
        }
        case SectionKind::description: {
            auto cell = dequeued<EventDetailDescriptionCell>(grid, EventDetailDescriptionCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            if (event) {
                cell->configure(event);
                // The block remembers the event this cell was configured with, not the one the
                // screen holds at the time of the tap. It holds it weakly, so `showAddressInMaps`
                // receives null when that event is gone by then.
                cell->showaddressMapBlock = [weak, shown = std::weak_ptr<NUVTrainingEvent>(event)] {
                    if (auto screen = weak.lock()) screen->showAddressInMaps(shown.lock());
                };
                cell->addToCalendarBlock = [weak] {
                    if (auto screen = weak.lock()) screen->addEventToCalendar();
                };
            }
            return cell;
        }
        case SectionKind::join: {
            auto cell = dequeued<JoinEventCell>(grid, JoinEventCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            if (event) {
                cell->configure(event);
                cell->launchWebexBlock = [weak, shown = std::weak_ptr<NUVTrainingEvent>(event)] {
                    if (auto screen = weak.lock()) screen->openOnlineEvent(shown.lock());
                };
            }
            return cell;
        }
        case SectionKind::schedule: {
            // Checked before dequeuing, because `configureCourseWorkCell` indexes `courseWork`
            // without a check of its own.
            if (path.item() >= courseWork.size()) {
                eventDetailProgrammingError(UnknownRowFailure);
                return std::make_shared<platform::GridCell>();
            }
            auto cell = dequeued<CourseWorkCell>(grid, CourseWorkCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            configureCourseWorkCell(*cell, path.item());
            return cell;
        }
        case SectionKind::instruction: {
            auto cell = dequeued<JoinEventCell>(grid, InstructionReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            if (event) cell->configureInstruction(event);
            return cell;
        }
        case SectionKind::map: {
            auto cell = dequeued<EventMapCell>(grid, EventMapCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            if (event) cell->configure(event);
            return cell;
        }
        case SectionKind::unregister: {
            auto cell = dequeued<CancelRegistrationButtonCell>(grid, CancelRegistrationButtonCell::ReuseIdentifier, path, fallback);
            if (!cell) return fallback;
            cell->configure();
            // Set even without an event, unlike the blocks of the other rows; the tap goes to the
            // screen, which works with its current event.
            cell->cancelRegistrationHandler = [weak] {
                if (auto screen = weak.lock()) screen->didTapRegisterButton();
            };
            return cell;
        }
    }
    // Each case above returns, so this is reached only by a value that matches none of the kinds.
    return std::make_shared<platform::GridCell>();
}

void EventDetailCollectionViewController::configureCourseWorkCell(CourseWorkCell& cell, std::size_t item) const {
    // `item` has to be below `courseWork.size()`, which `cellForItem` has checked.
    const CourseWork row = courseWork[item];
    if (auto title = cell.titleLabel()) title->setText(eventdetail::courseWorkTitle(row));
    auto subtitle = cell.subtitleLabel();
    // The schedule row has no progress to count. The flag is set for each kind of row, so a reused
    // cell doesn't keep a hidden subtitle.
    if (subtitle) subtitle->setHidden(row == CourseWork::courseSchedule);
    // The last row has no line beneath it. Kinds are compared, not positions, so this relies on a
    // kind appearing once in `courseWork`.
    if (auto separator = cell.separatorLine()) separator->setHidden(row == courseWork.back());
    auto dot = cell.pendingItemsIndicatorView();
    if (row == CourseWork::courseSchedule) {
        // A reused cell may still show the dot of a pre-work or post-work row, so it is hidden
        // before leaving early.
        if (dot) dot->setHidden(true);
        return;
    }
    const bool post = row == CourseWork::postwork;
    bool pending = false;
    // The two kinds get their pending state differently: other work asks the event as a whole,
    // while post-work looks through the courses of the sessions, where a single course with work
    // left is enough. Sessions without a course are passed over.
    if (event && !post) pending = event->hasPendingCourseWork(false);
    if (event && post)
        if (auto list = event->sessionsArray())
            for (const auto& session : *list)
                if (auto course = session->course(); course && course->hasPostWorkToDo()) pending = true;
    if (dot) dot->setHidden(!pending);
    // Completed comes first and total second, in the order the template is filled: 2 done out of 5
    // gives {"2", "5"}. Without an event both are "0".
    const std::string completed = std::to_string(event ? event->courseWorkCount(post, true) : 0);
    const std::string total = std::to_string(event ? event->courseWorkCount(post, false) : 0);
    if (subtitle) {
        subtitle->setText(platform::TextTemplate::fill(detailText(CompleteKey), {completed, total}));
        subtitle->setAccessibilityLabel(platform::TextTemplate::fill(detailText(CompleteAccessibilityKey), {completed, total}));
    }
}

void EventDetailCollectionViewController::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    // Comes before the check so that a tap on a row of any kind leaves no lasting highlight,
    // though only schedule rows lead anywhere.
    grid.deselectItem(path, true);
    if (path.section >= sections.size() || sections[path.section] != SectionKind::schedule) return;
    selectCourseWorkRow(path.item());
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void EventDetailCollectionViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // Runs at each appearance, so coming back from a pushed screen also picks up changes made
    // there.
    refreshEventsDetail();
}

void EventDetailCollectionViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller and would otherwise stay for the next
    // screen. `refreshEventsDetail` updates it again when this one reappears.
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, false);
}

void EventDetailCollectionViewController::viewWillTransitionToSize(platform::Size size,
                                                                   const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    updateBackgroundColor();
}

void EventDetailCollectionViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    updateBackgroundColor();
    // The width class and the text size both feed the section plan, so a change in either can add
    // or remove sections.
    configureSections();
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

// ---- Refresh -----------------------------------------------------------------------------------

void EventDetailCollectionViewController::refreshEventsDetail() {
    // Brings the toolbar in line with the event already known, without waiting for the network;
    // `finishDetailsRefresh` does it again with the event read back.
    updateRegisterToolbar();
    if (!event) return;
    const std::int64_t eventID = event->eventID().value_or(0);
    auto weak = weakSelf();
    // The error is ignored on purpose of control flow: the store is read after a failed fetch too,
    // so the screen then shows what was stored before.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [weak, eventID](const std::optional<platform::Error>&) {
        // The screen is not held while the store is read; its answer finds it or not on main.
        NUVTrainingEventsPersistentService::fetchEvent(eventID, false, [weak](const std::shared_ptr<NUVTrainingEvent>& read) {
            if (auto screen = weak.lock()) screen->finishDetailsRefresh(read);
        });
    });
}

void EventDetailCollectionViewController::finishDetailsRefresh(const std::shared_ptr<NUVTrainingEvent>& read) {
    // The event read replaces the old one even when it is null, and the toolbar follows in either
    // case.
    event = read;
    updateRegisterToolbar();
    // The list is planned anew only when the first session has a course; otherwise the sections
    // already shown stay.
    if (!event || event->sessions().count() == 0) return;
    auto sessionsList = event->sessions().objects();
    if (sessionsList.empty() || !sessionsList.front() || !sessionsList.front()->course()) return;
    configureSections();
    reloadList();
}

void EventDetailCollectionViewController::refreshAllEvents() {
    // Also starts the spinner when the refresh wasn't begun by pulling the list.
    if (refreshControl_) refreshControl_->beginRefreshing();
    auto weak = weakSelf();
    // Two cases are kept apart: with no event the id stays empty and the store isn't read, while
    // an event without an id is looked up as 0.
    std::optional<std::int64_t> eventID = event ? event->eventID() : std::nullopt;
    if (event && !eventID) eventID = 0;
    NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [weak, eventID](const std::optional<platform::Error>&) {
        // One ending for both branches below, so the spinner is stopped whether or not there was
        // an event to read.
        auto finish = [weak](const std::shared_ptr<NUVTrainingEvent>& read) {
            if (auto screen = weak.lock()) screen->finishAllEventsRefresh(read);
        };
        if (eventID) {
            NUVTrainingEventsPersistentService::fetchEvent(*eventID, false, finish);
        } else {
            // Hops to the main queue because `finish` touches the views, and this completion isn't
            // assumed to be there.
            platform::DispatchQueue::main()->async([finish] { finish(nullptr); });
        }
    });
}

void EventDetailCollectionViewController::finishAllEventsRefresh(const std::shared_ptr<NUVTrainingEvent>& read) {
    event = read;
    updateRegisterToolbar();
    // Unlike `finishDetailsRefresh`, this plans the sections whatever was read, a null event
    // included.
    configureSections();
    // Ended last, after the list has been given its new sections.
    if (refreshControl_) refreshControl_->endRefreshing();
}

// ---- Describe ----------------------------------------------------------------------------------

std::string EventDetailCollectionViewController::describeLine() const {
    std::string line = ViewController::describeLine();
    if (event) line += " event=" + std::to_string(event->eventID().value_or(0));
    std::string names;
    // The comma goes before each name but the first. An empty list is written as `sections=none`,
    // whereas an empty `courseWork` leaves its word out altogether.
    for (auto kind : sections) names += (names.empty() ? "" : ",") + std::string(eventdetail::sectionName(kind));
    line += " sections=" + (names.empty() ? std::string("none") : names);
    std::string rows;
    for (auto row : courseWork) rows += (rows.empty() ? "" : ",") + std::string(eventdetail::courseWorkName(row));
    if (!rows.empty()) line += " courseWork=" + rows;
    if (auto banner = stickyBanner(); banner && !banner->isHidden()) line += " stickyBanner";
    if (moreButton_) line += " more";
    // The button is held weakly, so the word appears only while something else keeps the button
    // alive.
    if (auto button = registerButton_.lock()) line += " toolbar=Register";
    return line;
}

}  // namespace zova
