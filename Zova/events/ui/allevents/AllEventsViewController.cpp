/*
 * Shows one section of the event snapshot as a table, and keeps the header, the empty state and
 * the rows in step. The data path is events, then applyFilter, which copies the chosen list into
 * filteredEvents, then sortEvents, which orders that copy and reloads the table. The table
 * callbacks read filteredEvents alone, so a row index is valid only against its current order.
 * Header callbacks and the Sort button lead back into the same methods. The events must be set
 * before the view loads, because viewDidLoad picks the starting section from them.
 */
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"

#include <utility>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/allevents/AllEventsCell.hpp"
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"
#include "Zova/events/ui/allevents/NoEventsView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The names under which the constructor declares these actions; the Sort button finds its handler
// through the first.
constexpr const char* AllEventsShowSortAction = "showSortOptions";
constexpr const char* AllEventsReloadAction = "reloadEvents";

std::string allEventsText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

AllEventsViewController::AllEventsViewController() : platform::ListViewController(platform::ListView::Style::Plain) {
    declareOutlet("sectionHeaderView", sectionHeaderView_);
    declareOutlet("noEventsView", noEventsView_);
    declareOutlet("noEventsTitle", noEventsTitle_);
    declareOutlet("noEventsTitleDescription", noEventsTitleDescription_);
    declareAction(AllEventsShowSortAction, [this](platform::Object*, const platform::Event*) { showSortOptions(); });
    declareAction(AllEventsReloadAction, [this](platform::Object*, const platform::Event*) { reloadEvents(); });
}

AllEventsViewController::~AllEventsViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be used in the constructor.
// The screen owns the header through sceneObjects_, and header callbacks holding a strong pointer
// back would keep both alive for good.
std::weak_ptr<AllEventsViewController> AllEventsViewController::weakSelf() {
    return std::static_pointer_cast<AllEventsViewController>(shared_from_this());
}

// Both objects are made top-level so that the load returns them; the screen's outlets are weak and
// would not keep them alive.
void AllEventsViewController::buildScene(platform::LayoutBuilder& build) {
    auto header = AllEventsSectionHeaderView::build(build, true);
    build.outlet("sectionHeaderView", header);
    (void)NoEventsView::build(build, build.owner(), true);
}

void AllEventsViewController::registerLayouts() {
    AllEventsCell::registerLayout();
    AllEventsSectionHeaderView::registerLayout();
    NoEventsView::registerLayout();
    platform::LayoutResource::registerLayout(SceneLayoutName, buildScene);
}

std::shared_ptr<AllEventsViewController> AllEventsViewController::instantiate() {
    auto screen = std::make_shared<AllEventsViewController>();
    // Registers the layouts on first use, so a screen can be made without any earlier setup call.
    if (!platform::LayoutResource::exists(SceneLayoutName)) registerLayouts();
    // Storing the result is what keeps the header and the empty state alive. If it were dropped,
    // the weak outlets would return null and the screen would have neither.
    screen->sceneObjects_ = platform::LayoutResource::load(SceneLayoutName, screen);
    return screen;
}

bool AllEventsViewController::registerScene() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ForYouStoryboardName, StoryboardIdentifier,
                                             [] { return std::static_pointer_cast<platform::ViewController>(instantiate()); });
}

// Asks the view only if it is already loaded. The width is worked out again on each call, so
// showSortOptions follows the width at the time of the tap, not the one at load.
bool AllEventsViewController::isRegularWidth() {
    auto sizeClass = isViewLoaded() ? view()->traitCollection().horizontalSizeClass : platform::SizeClass::Unspecified;
    // A view not yet in a window has no size class: the key window's then.
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass == platform::SizeClass::Regular;
}

// ---- Loading and appearing ---------------------------------------------------------------------

void AllEventsViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    list->registerCellResource(AllEventsCell::ReuseIdentifier, AllEventsCell::LayoutName);
    list->setRowHeight(platform::ListView::AutomaticDimension);
    list->setEstimatedRowHeight(EstimatedRowHeight);
    list->setSectionHeaderHeight(platform::ListView::AutomaticDimension);
    list->setTableFooterView(std::make_shared<platform::View>());

    navigationItem()->setTitle(allEventsText(TitleKey));
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);

    auto header = sectionHeaderView();
    if (events) {
        // Indexed by raw value, so this order must match EventFilter's values.
        const std::optional<Events>* lists[] = {&events->Invited, &events->Active, &events->Past};
        for (EventFilter filter : eventfilter::allCases) {
            const auto& shown = *lists[eventfilter::rawValue(filter)];
            // The first section with events wins. With Invited missing and two Active events,
            // Active is chosen and Past is not looked at. If all three are missing or empty, no
            // segment is selected and filteredBy keeps its initial value.
            if (!shown || shown->empty()) continue;
            filteredBy = filter;
            if (header)
                if (auto segments = header->segmentedControl()) segments->setSelectedSegmentIndex(eventfilter::rawValue(filter));
            applyFilter(filteredBy, sortBy);
            break;
        }
    }

    auto weak = weakSelf();
    if (header) {
        // The header passes its own selectedSortOption as the order, so the sort methods must
        // write each new order back to it. Otherwise the next segment change would bring back the
        // old one.
        header->eventFilterChangedBlock = [weak](EventFilter filter, EventSortByType order) {
            if (auto screen = weak.lock()) screen->applyFilter(filter, order);
        };
        header->showSortOptionsBlock = [weak] {
            if (auto screen = weak.lock()) screen->showSortOptions();
        };
    }

    // The empty state lies behind the rows, and applyFilter shows or hides it. If no section had
    // events above, that first happens in viewWillAppear.
    list->setBackgroundView(noEventsView());
    if (auto title = noEventsTitle()) {
        const auto bold = FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, false,
                                                        platform::ContentSizeCategory::Large);
        title->setFont(platform::FontMetrics(platform::TextStyle::Title1).scaledFont(bold));
    }

    // Decided once, at load. showSortOptions anchors its popover to this button when it exists and
    // falls back to the header when it does not.
    if (isRegularWidth()) {
        sortButton = std::make_shared<platform::BarButtonItem>(allEventsText(SortButtonTitleKey), platform::BarButtonItem::Style::Plain,
                                                               shared_from_this(), platform::Action(AllEventsShowSortAction));
        navigationItem()->setRightBarButtonItem(sortButton);
        list->setCellLayoutMarginsFollowReadableWidth(true);
    }

    // The observation is kept in a member, and the handler locks a weak pointer, so a notification
    // arriving after the screen is gone does nothing. The handler only redraws the rows; filter
    // and order stay as they are.
    dismissedObservation_ = platform::NotificationCenter::defaultCenter().observe(
        EventDetailDismissedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->reloadEvents();
        });
}

void AllEventsViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // Rebuilds the rows from events with the remembered section and order, and brings the empty
    // state up to date even when viewDidLoad found nothing to show.
    applyFilter(filteredBy, sortBy);
}

// Only sets a flag; viewForHeader does the reload the next time the table asks for its header.
void AllEventsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    didTraitCollectionChange = true;
}

// The one place that fills filteredEvents. It always starts from the snapshot, so switching
// sections and back loses no rows.
void AllEventsViewController::applyFilter(EventFilter filter, EventSortByType order) {
    filteredBy = filter;
    sortBy = order;
    // Cleared first, so a missing list or missing events leaves no rows of the previous section
    // behind.
    filteredEvents.reset();
    if (events) {
        const auto& list = filter == EventFilter::Invited ? events->Invited : filter == EventFilter::Active ? events->Active : events->Past;
        // Copies the list of pointers, not the events themselves. Sorting the copy leaves the
        // presenter's order in events untouched.
        if (list) filteredEvents = *list;
    }
    // Called even when there is no list: it also records the order and reloads the table, which
    // removes the old rows.
    sortEvents(order);
    auto empty = noEventsView();
    if (!empty) return;
    // A missing list and an empty one are treated alike; both show the empty state with a
    // description for this section.
    if (filteredEvents && !filteredEvents->empty()) {
        empty->setHidden(true);
        return;
    }
    empty->setHidden(false);
    if (auto title = noEventsTitle()) title->setText(allEventsText(NoEventsTitleKey));
    if (auto description = noEventsTitleDescription()) description->setText(eventfilter::emptyDescription(filter));
}

void AllEventsViewController::reloadEvents() {
    if (isViewLoaded()) listView()->reloadData();
}

// ---- Table -------------------------------------------------------------------------------------

std::size_t AllEventsViewController::numberOfRows(platform::ListView&, std::size_t) {
    // The section number is ignored because the table has a single section.
    return filteredEvents ? filteredEvents->size() : 0;
}

std::shared_ptr<platform::ListCell> AllEventsViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(AllEventsCell::ReuseIdentifier, path);
    // The bounds check covers a path that no longer matches filteredEvents. The cell is still
    // returned then, only not configured.
    if (auto row = std::dynamic_pointer_cast<AllEventsCell>(cell); row && filteredEvents && path.row < filteredEvents->size())
        row->configure((*filteredEvents)[path.row], filteredBy);
    if (cell) cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    return cell;
}

std::shared_ptr<platform::View> AllEventsViewController::viewForHeader(platform::ListView& list, std::size_t) {
    // Uses up the flag set by traitCollectionDidChange, so a trait change leads to one reload here
    // and not to one at every header request.
    if (didTraitCollectionChange) {
        // Cleared first: the reload asks for the header again.
        didTraitCollectionChange = false;
        list.reloadData();
    }
    return sectionHeaderView();
}

std::optional<double> AllEventsViewController::heightForHeader(platform::ListView& list, std::size_t) {
    auto header = sectionHeaderView();
    // Without a header the section takes no space.
    if (!header) return 0.0;
    // Fitted at the list's width once it has one.
    const double width = list.bounds().width() > 0 ? list.bounds().width() : header->bounds().width();
    return header->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
}

void AllEventsViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // The row is looked up in the sorted copy, the same one cellForRow shows, so the detail opened
    // is that of the tapped row.
    if (!filteredEvents || path.row >= filteredEvents->size()) return;
    auto detail = ContentScreenHooks::makeEventDetail((*filteredEvents)[path.row]);
    auto navigation = navigationController();
    if (detail && navigation) navigation->pushViewController(detail, true);
}

std::string AllEventsViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += std::string(" filter=") + eventfilter::name(filteredBy) + " order=" + eventsort::name(sortBy);
    line += " rows=" + std::to_string(filteredEvents ? filteredEvents->size() : 0);
    if (filteredEvents)
        for (const auto& event : *filteredEvents)
            line += " " + platform::DescribeNode::quoted(event ? event->title().value_or("") : "");
    if (auto empty = noEventsView(); empty && !empty->isHidden()) line += " empty";
    return line;
}

}  // namespace zova
