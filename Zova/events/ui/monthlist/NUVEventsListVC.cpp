/*
 * Shows the learner's stored events as a table with one section per month. Each appearance runs
 * loadEvents, which reads the store and hands the result to applyFetchedEvents; that sorts it into
 * fetchedEvents and cuts it into arrayOfMonths, which the table callbacks read. fetchedEvents is
 * the full list while a search can narrow arrayOfMonths, so looking up a row may miss an event
 * that exists. A pull only asks the server and shows nothing itself. selectedEventID outlives
 * reloads and, in an expanded split view, brings back the highlighted row and the open detail.
 */
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/monthlist/MonthListDestinations.hpp"
#include "Zova/events/ui/monthlist/NUVEventCell.hpp"
#include "Zova/events/ui/monthlist/NUVEventRowRules.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A centred message on the light background, the width of the list.
std::shared_ptr<platform::View> buildMessageView(platform::LayoutBuilder& build, const char* labelOutlet) {
    auto root = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, 600});
    auto label = build.make<platform::Label>();
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(platform::SystemColor::secondaryLabel());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(label);
    // The label is centred and its leading edge stays at least 20 points in, so the trailing edge
    // keeps the same distance. At a root width of 375 the text wraps at 335 points at most.
    platform::LayoutConstraint::activate({
        label->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        label->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        label->leadingAnchor().constraintGreaterThanOrEqualTo(root->leadingAnchor(), 20),
    });
    build.outlet(labelOutlet, label);
    return root;
}

// Makes three top-level views. instantiate picks them up by position, so their order here and the
// indexes there have to change together.
void buildEventsListLayout(platform::LayoutBuilder& build) {
    (void)buildMessageView(build, "noResultsLabel");

    auto today = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, NUVEventsListVC::TodayBarHeight});
    today->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
    auto rule = build.make<platform::View>();
    rule->setBackgroundColor(platform::SystemColor::separator());
    rule->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto button = build.make<platform::Button>(platform::Button::Type::System);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    today->addSubview(rule);
    today->addSubview(button);
    // The button takes the full height of the bar but only its own width, so taps beside the title
    // do not reach it.
    platform::LayoutConstraint::activate({
        rule->topAnchor().constraintEqualTo(today->topAnchor()),
        rule->leadingAnchor().constraintEqualTo(today->leadingAnchor()),
        rule->trailingAnchor().constraintEqualTo(today->trailingAnchor()),
        rule->heightAnchor().constraintEqualToConstant(0.5),
        button->centerXAnchor().constraintEqualTo(today->centerXAnchor()),
        button->centerYAnchor().constraintEqualTo(today->centerYAnchor()),
        button->heightAnchor().constraintEqualTo(today->heightAnchor()),
    });
    // The action is tied by name to the one the constructor declares; a name declared nowhere
    // would leave the button without effect.
    build.action(button, NUVEventsListVC::TodayAction, platform::ControlEvent::TouchUpInside);
    build.outlet("todayView", today);
    build.outlet("todayButton", button);

    (void)buildMessageView(build, "noEventSelectedLabel");
}

}  // namespace

// The outlets and actions have to be declared here because instantiate loads the layout into the
// screen right after construction. The outlet names must match those buildEventsListLayout uses.
NUVEventsListVC::NUVEventsListVC() : ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("noResultsLabel", noResultsLabel_);
    declareOutlet("noEventSelectedLabel", noEventSelectedLabel_);
    declareOutlet("todayView", todayViewOutlet_);
    declareOutlet("todayButton", todayButton_);
    declareAction(ShowSearchAction, [this](platform::Object*, const platform::Event*) { showSearchBar(); });
    declareAction(HideSearchAction, [this](platform::Object*, const platform::Event*) { hideSearchBar(); });
    declareAction(TodayAction, [this](platform::Object* sender, const platform::Event*) { todayButtonPressedWithSender(sender); });
    declareAction(RefreshAction, [this](platform::Object*, const platform::Event*) { fetchEventsFromServer(); });
}

NUVEventsListVC::~NUVEventsListVC() = default;

void NUVEventsListVC::registerLayouts() {
    platform::LayoutResource::registerLayout(LayoutName, buildEventsListLayout);
    NUVEventCell::registerLayout();
}

std::shared_ptr<NUVEventsListVC> NUVEventsListVC::instantiate() {
    auto screen = std::make_shared<NUVEventsListVC>();
    // Registers the layouts on first use, so the screen can be made without a separate
    // registration step before it.
    if (!platform::LayoutResource::exists(LayoutName)) registerLayouts();
    auto objects = platform::LayoutResource::load(LayoutName, screen);
    // Top-level, in order: no results, the Today bar, no event selected; the screen owns them.
    if (objects.size() >= 3) {
        screen->noResultsView = std::dynamic_pointer_cast<platform::View>(objects[0]);
        screen->todayView_ = std::dynamic_pointer_cast<platform::View>(objects[1]);
        screen->noEventSelectedView = std::dynamic_pointer_cast<platform::View>(objects[2]);
    }
    screen->searchButton = std::make_shared<platform::BarButtonItem>();
    screen->searchButton->setImage(platform::systemImageNamed("magnifyingglass"));
    screen->searchButton->setAccessibilityLabel(localized(SearchPlaceholderKey));
    return screen;
}

// On a device for which isTavix answers true the list becomes the first column of a split view and
// an empty table the second. configureInSplitView later finds that table by this same position and
// puts the "no event selected" message behind it.
std::shared_ptr<platform::ViewController> NUVEventsListVC::instantiateForDevice() {
    auto list = instantiate();
    if (!NUVDeviceAdditions::isTavix()) return list;
    auto split = std::make_shared<platform::SplitViewController>();
    auto empty = std::make_shared<platform::ListViewController>(platform::ListView::Style::Plain);
    split->setViewControllers({platform::NavigationController::withRoot(list), platform::NavigationController::withRoot(empty)});
    return split;
}

bool NUVEventsListVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::EventStoryboardName, StoryboardIdentifier,
                                             [] { return instantiateForDevice(); });
}

// Made on first use and kept. It must not be called from the constructor: shared_from_this needs
// the screen to be owned by a shared_ptr already. Code that only wants to know whether a search is
// active reads searchBar_ directly, so asking does not create the field.
std::shared_ptr<platform::SearchField> NUVEventsListVC::searchBar() {
    if (!searchBar_) {
        searchBar_ = std::make_shared<platform::SearchField>();
        searchBar_->setSearchBarStyle(platform::SearchField::Style::Minimal);
        searchBar_->setDelegate(std::dynamic_pointer_cast<platform::SearchFieldDelegate>(shared_from_this()));
    }
    return searchBar_;
}

void NUVEventsListVC::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    list->setRowHeight(NUVEventCell::RowHeight);
    list->registerCellResource(NUVEventCell::ReuseIdentifier, NUVEventCell::LayoutName);
    monthlistdestinations::registerMonthHeader(*list, HeaderIdentifier);

    // A short list is pulled too.
    list->setAlwaysBounceVertical(true);
    auto refresh = std::make_shared<platform::RefreshControl>();
    refresh->addTarget(shared_from_this(), platform::Action(RefreshAction), platform::ControlEvent::ValueChanged);
    setRefreshControl(refresh);

    configureInSplitView();

    // The message lies behind the rows as the table's background and starts hidden, so it does not
    // flash up before the first load has finished.
    if (noResultsView) {
        list->setBackgroundView(noResultsView);
        noResultsView->setHidden(true);
        noResultsView->setBackgroundColor(NUVColorAdditions::viewLightBackgroundColor());
    }
    if (auto label = noResultsLabel()) label->setText(localized(NoResultKey));
    if (auto button = todayButton()) button->setTitle(localized(TodayTitleKey));

    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    if (searchButton) {
        // The target is set here rather than in instantiate, where the button is made without a
        // target or action.
        searchButton->setTarget(shared_from_this());
        searchButton->setAction(platform::Action(ShowSearchAction));
        navigationItem()->setRightBarButtonItem(searchButton);
    }
    (void)searchBar();

    // The screen keeps the observations as members, so a strong capture in their handler would
    // form a cycle and the screen would never be released.
    std::weak_ptr<platform::Object> weak = shared_from_this();
    auto refreshOnNotice = [weak](const platform::Notification&) {
        if (auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock())) screen->refreshEvents();
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both notices are delivered on the main queue, since the handler leads to work on the table.
    fetchedObservation_ = center.observe(NUVTrainingEventsNetworksService::EventsFetchedNotification, nullptr,
                                         platform::DispatchQueue::main(), refreshOnNotice);
    completedObservation_ = center.observe(LearnAssetCompletedNotification, nullptr, platform::DispatchQueue::main(), refreshOnNotice);
    // An empty footer stops the table from drawing separator lines for blank rows below the last
    // event.
    list->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
}

// Runs from viewDidLoad and again at each appearance, but does its work once. Without a split view
// it returns before setting the flag, so a later call can still succeed once the screen has been
// placed in one.
void NUVEventsListVC::configureInSplitView() {
    auto split = splitViewController();
    if (!split || splitConfigured_) return;
    splitConfigured_ = true;
    auto controllers = split->viewControllers();
    // The message is attached only when the second column is a navigation stack whose root is a
    // table. With any other content there, the column settings and the delegate below are still
    // applied.
    if (controllers.size() > 1)
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controllers[1]);
            navigation && !navigation->viewControllers().empty())
            if (auto table = std::dynamic_pointer_cast<platform::ListViewController>(navigation->viewControllers().front());
                table && noEventSelectedView) {
                table->listView()->setBackgroundView(noEventSelectedView);
                table->listView()->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
                noEventSelectedView->setBackgroundColor(NUVColorAdditions::viewLightBackgroundColor());
                if (auto label = noEventSelectedLabel()) label->setText(localized(NoEventSelectedKey));
            }
    split->setPreferredPrimaryColumnWidthFraction(PrimaryColumnFraction);
    split->setPreferredDisplayMode(platform::SplitDisplayMode::PrimaryBeside);
    split->setDelegate(std::dynamic_pointer_cast<platform::SplitViewControllerDelegate>(shared_from_this()));
}

void NUVEventsListVC::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // A view loaded before the screen was placed in its split view is set up for it here.
    configureInSplitView();
    showTodayView();
    std::weak_ptr<platform::Object> weak = shared_from_this();
    // The scroll waits for the load because the rows it looks for exist only after
    // applyFetchedEvents. It goes through the main queue once more, so it runs after the load
    // callback has returned. The flag is cleared after the first attempt, even if no event was
    // found to scroll to, so later appearances keep the learner's place.
    loadEvents([weak] {
        platform::DispatchQueue::main()->async([weak] {
            auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock());
            if (!screen || !screen->shouldSetDefaultScrollPosition) return;
            screen->scrollToToday();
            screen->shouldSetDefaultScrollPosition = false;
        });
    });
}

void NUVEventsListVC::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    // At the first viewWillAppear the list may not have a superview yet, and then showTodayView
    // can only set the inset. This second call adds the bar in that case, and otherwise fades it
    // in.
    showTodayView();
}

// Reads the stored events without asking the server. The order in the callback matters: the table
// is updated first, then refreshing ends, then the completion runs, so a completion can rely on
// the new rows. It also runs when the fetch gives no events.
void NUVEventsListVC::loadEvents(std::function<void()> completion) {
    auto self = std::static_pointer_cast<NUVEventsListVC>(shared_from_this());
    NUVThreadAdditions::dispatchOnMainThread([self, completion = std::move(completion)]() mutable {
        // The load keeps the screen until its result is applied.
        NUVTrainingEventsPersistentService::fetchEvents([self, completion](const std::optional<Events>& events) {
            self->applyFetchedEvents(events);
            if (auto refresh = self->refreshControl()) refresh->endRefreshing();
            if (completion) completion();
        });
    });
}

void NUVEventsListVC::applyFetchedEvents(const std::optional<Events>& received) {
    // No learner: nothing stored to show.
    const Events events = received.value_or(Events{});
    // The unread count is posted from everything received, before any search filter, so typing in
    // the search field does not change it.
    NUVTrainingEventsPersistentService::postUnreadCountChanged(events);
    fetchedEvents = orderEvents(events);
    buildMonthSections(*fetchedEvents);
    auto list = listView();
    list->reloadData();
    // With text in the search field the months are built again from the matching events, so a
    // refresh does not drop the filter. The reload below is then needed because the number of
    // sections and rows may have changed since the first one.
    if (searchBar_ && !searchBar_->text().empty()) buildMonthSections(filterEvents(*fetchedEvents, searchBar_->text()));
    list->reloadData();
    // Only an expanded split view shows list and detail side by side. Elsewhere no row has to stay
    // highlighted and no detail needs replacing after a load.
    if (NUVDeviceAdditions::isTavix() && expandedSplit()) {
        reselectSelectedEvent();
        reopenShownDetail();
    }
}

// Replaces the detail in the second column with one for the newly fetched copy of the selected
// event. It does nothing if another kind of screen is on top there or the event is no longer in
// the list.
void NUVEventsListVC::reopenShownDetail() {
    auto root = secondaryTop();
    if (!root || !selectedEventID || !fetchedEvents) return;
    if (!monthlistdestinations::isCourseDetail(*root) && !monthlistdestinations::isEventDetail(*root)) return;
    if (auto event = NUVTrainingEventsPersistentService::eventWithID(*selectedEventID, *fetchedEvents)) {
        // The ID is copied first and written back after showEventDetail, so the selection holds
        // whatever that call does to it.
        const auto eventID = *selectedEventID;
        showEventDetail(event);
        selectedEventID = eventID;
        reselectSelectedEvent();
    }
}

NUVEventsListVC::Events NUVEventsListVC::orderEvents(Events events) {
    // Events without a start value hold their places; the others are sorted stably among the
    // places the valued ones take.
    std::vector<std::size_t> places;
    // For example, starts of 30, none and 10 give places 0 and 2 and the sorted values 10 and 30.
    // Written back, the order is 10, none, 30. Events with equal starts keep the order in which
    // they came.
    std::vector<std::pair<std::int64_t, Event>> valued;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (auto value = events[i] ? events[i]->startDateValue() : std::nullopt) {
            places.push_back(i);
            valued.emplace_back(*value, events[i]);
        }
    std::stable_sort(valued.begin(), valued.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < places.size(); ++i) events[places[i]] = valued[i].second;
    return events;
}

// Expects events ordered by start, as orderEvents leaves them, since it only compares each event
// with the one before; unordered input would give several sections for one month. Null events and
// events without a start value are left out, so the stored sections are never empty and hold no
// null.
void NUVEventsListVC::buildMonthSections(const Events& events) {
    arrayOfMonths.clear();
    auto calendar = platform::Calendar::current();
    using Unit = platform::Calendar::Unit;
    Events current;
    std::optional<std::pair<int, int>> currentMonth;
    for (const auto& event : events) {
        const auto value = event ? event->startDateValue() : std::nullopt;
        if (!value) continue;
        const auto date = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*value));
        // The year is part of the key, so January of one year and January of the next become two
        // sections even when nothing lies between them. Two events in January and one in March
        // give sections of 2 and 1, with none for February.
        const std::pair<int, int> month{calendar.component(Unit::Year, date), calendar.component(Unit::Month, date)};
        if (currentMonth && month != *currentMonth) {
            arrayOfMonths.push_back(std::move(current));
            // The vector was moved from, which leaves its content unspecified; clearing it makes
            // it usable for the next month.
            current.clear();
        }
        currentMonth = month;
        current.push_back(event);
    }
    // The loop stores a month only when the next one begins, so the last month has to be added
    // here.
    if (!current.empty()) arrayOfMonths.push_back(std::move(current));
}

bool NUVEventsListVC::isDateInCurrentYear(platform::Date date) {
    auto calendar = platform::Calendar::current();
    return calendar.component(platform::Calendar::Unit::Year, date) ==
           calendar.component(platform::Calendar::Unit::Year, platform::Date::fromMilliseconds(NUVDateAdditions::currentTimeInMilliseconds()));
}

// The section's first event stands for the whole month. The year template is chosen by comparing
// that event's year with the current one, and both ends of the interval are the same date, so no
// range is written.
std::optional<std::string> NUVEventsListVC::monthHeaderText(std::size_t section) const {
    if (section >= arrayOfMonths.size() || arrayOfMonths[section].empty()) return std::nullopt;
    const auto start = arrayOfMonths[section].front()->startDate();
    if (!start) return std::nullopt;
    const auto date = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*start));
    platform::DateIntervalFormatter formatter(isDateInCurrentYear(date) ? CurrentYearTemplate : OtherYearTemplate);
    return formatter.string(date, date);
}

std::size_t NUVEventsListVC::numberOfRows(platform::ListView&, std::size_t section) {
    return section < arrayOfMonths.size() ? arrayOfMonths[section].size() : 0;
}

// Gives null for a path outside the current months, so callers must check. arrayOfMonths is
// replaced before the table reloads, and a path from the older layout may no longer fit.
NUVEventsListVC::Event NUVEventsListVC::eventAt(const platform::IndexPath& path) const {
    if (path.section >= arrayOfMonths.size() || path.row >= arrayOfMonths[path.section].size()) return nullptr;
    return arrayOfMonths[path.section][path.row];
}

std::shared_ptr<platform::ListCell> NUVEventsListVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto dequeued = list.dequeueReusableCell(NUVEventCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<NUVEventCell>(dequeued);
    auto event = eventAt(path);
    // A stale path or a cell of another class still has to return a cell, so the dequeued one goes
    // back unfilled.
    if (!cell || !event) return dequeued;
    cell->setEvent(event);
    if (auto badge = cell->badgeIndicator()) {
        const bool unread = NUVEventRowRules::showsUnreadBadge(*event);
        if (unread) badge->setImage(NUVImageAdditions::templateImageNamed(NUVEventCell::BadgeImageName));
        // The badge is made transparent instead of being hidden or removed. It is set on both
        // outcomes because a reused cell may still show the badge of its earlier event.
        badge->setAlpha(unread ? 1 : 0);
    }
    if (auto title = cell->eventTitleLabel(); title && event->title()) title->setText(event->title());
    if (auto type = cell->eventTypeLabel(); type && event->type())
        type->setText(EventCollectionViewCell::localizedEventType(eventtype::fromTypeString(*event->type())));
    if (auto status = cell->eventStatusLabel()) status->setText(event->localizedStatus());
    return cell;
}

std::shared_ptr<platform::View> NUVEventsListVC::viewForHeader(platform::ListView& list, std::size_t section) {
    auto header = list.dequeueReusableCell(HeaderIdentifier);
    if (!header) return nullptr;
    if (auto text = monthHeaderText(section)) monthlistdestinations::setMonthHeaderText(*header, *text);
    return header;
}

std::optional<platform::IndexPath> NUVEventsListVC::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    auto event = eventAt(path);
    // Answering no path refuses the tap, so the row is not highlighted and didSelectRow is not
    // reached. A path without an event passes here and is dropped in didSelectRow.
    if (event && !NUVEventRowRules::isEventSelectable(*event)) return std::nullopt;
    return path;
}

void NUVEventsListVC::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    auto event = eventAt(path);
    if (!event) return;
    // Ends text entry before the detail opens, so the keyboard does not stay up over it.
    if (auto inner = searchBar_ ? searchBar_->searchTextField() : nullptr) (void)inner->resignFirstResponder();
    selectedEventID = event->eventID();
    showEventDetail(event);
}

// Searches the months as shown, so an event hidden by a search or lacking a start value is not
// found. The ID is optional, and an event without one never equals the number asked for.
std::optional<platform::IndexPath> NUVEventsListVC::indexPathForEventID(std::int64_t eventID) const {
    for (std::size_t section = 0; section < arrayOfMonths.size(); ++section)
        for (std::size_t row = 0; row < arrayOfMonths[section].size(); ++row)
            if (arrayOfMonths[section][row]->eventID() == eventID) return platform::IndexPath::forRow(row, section);
    return std::nullopt;
}

void NUVEventsListVC::reselectSelectedEvent() {
    if (!selectedEventID) return;
    // Selects without animation or scrolling, so a background refresh leaves the list where the
    // learner put it.
    if (auto path = indexPathForEventID(*selectedEventID)) listView()->selectRow(*path, false, platform::ScrollPosition::None);
}

// Finds the event in progress now, taken from the full list rather than the filtered months. Both
// ends count as running, and an event missing either date is passed over.
NUVEventsListVC::Event NUVEventsListVC::runningEvent() const {
    if (!fetchedEvents) return nullptr;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    Events running;
    for (const auto& event : *fetchedEvents) {
        const auto start = event->startDate();
        const auto end = event->endDate();
        // An event ending before it starts is not running.
        if (start && end && *start <= *end && *start <= now && *end >= now) running.push_back(event);
    }
    if (running.empty()) return nullptr;
    if (running.size() == 1) return running.front();
    // Among several, one that goes on past this moment wins over one ending exactly now. With now
    // at 1000, an event from 500 to 1000 is skipped in favour of one from 900 to 2000.
    for (const auto& event : running)
        if (*event->startDate() <= now && now < *event->endDate()) return event;
    for (const auto& event : running)
        if (*event->startDate() > now) return event;
    return running.front();
}

// Goes to the running event or, failing that, to the first one still to come. fetchedEvents is
// ordered by start, so the first later start found is the nearest. When every event is over, the
// list stays where it is.
void NUVEventsListVC::scrollToToday() {
    if (auto running = runningEvent()) {
        scrollToEvent(running);
        return;
    }
    if (!fetchedEvents) return;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    for (const auto& event : *fetchedEvents)
        if (auto start = event->startDate(); start && *start > now) {
            scrollToEvent(event);
            return;
        }
}

void NUVEventsListVC::scrollToEvent(const Event& event) {
    if (!event || !event->eventID()) return;
    // An event that the current search filters out has no path, and then nothing moves.
    if (auto path = indexPathForEventID(*event->eventID())) listView()->scrollToRow(*path, platform::ScrollPosition::Top, true);
}

void NUVEventsListVC::todayButtonPressedWithSender(platform::Object*) { scrollToToday(); }

void NUVEventsListVC::showTodayView() {
    auto list = listView();
    auto bar = todayView_;
    if (!bar) return;
    // The bar goes into the list's superview, not the list, so it stays at the bottom while the
    // rows scroll.
    auto host = list->superview();
    if (!bar->superview() && host) {
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(bar);
        auto safe = host->safeAreaLayoutGuide();
        platform::LayoutConstraint::activate({
            bar->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
            bar->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
            bar->bottomAnchor().constraintEqualTo(safe->bottomAnchor()),
            bar->heightAnchor().constraintEqualToConstant(TodayBarHeight),
        });
    } else if (bar->superview()) {
        bar->setAlpha(0);
        if (host) host->bringSubviewToFront(bar);
        platform::View::animate(TodayFadeIn, [bar] { bar->setAlpha(1); });
    }
    // The bar covers the lower edge of the list; the inset lets the last row scroll clear of it.
    // It is set again on each call, so a changed inset is corrected at the next appearance.
    auto inset = list->contentInset();
    inset.bottom = TodayBarHeight;
    list->setContentInset(inset);
}

// Holds the screen weakly, so a slow request does not keep it alive after it has been left; a
// failure arriving then finds no screen and does nothing. The refresh control is touched only
// after moving to the main queue.
void NUVEventsListVC::fetchEventsFromServer() {
    std::weak_ptr<platform::Object> weak = shared_from_this();
    NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [weak](const std::optional<platform::Error>& error) {
        // A success reloads through the fetched notification, which also ends refreshing.
        if (!error) return;
        platform::DispatchQueue::main()->async([weak] {
            if (auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock()))
                if (auto refresh = screen->refreshControl()) refresh->endRefreshing();
        });
    });
}

// Optional parts appear only when they apply: two months with event 5101 selected give
// "NUVEventsListVC months=2 selected=5101". The month count follows the filter while a search is
// active.
std::string NUVEventsListVC::describeLine() const {
    std::string line = "NUVEventsListVC months=" + std::to_string(arrayOfMonths.size());
    if (selectedEventID) line += " selected=" + std::to_string(*selectedEventID);
    if (searchBar_ && !searchBar_->text().empty()) line += " search=\"" + searchBar_->text() + "\"";
    if (noResultsView && !noResultsView->isHidden()) line += " no-results";
    return line;
}

}  // namespace zova
