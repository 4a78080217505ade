// For You's events section: its title header ("VST.EVENTS.TITLE" with See All) and what See All
// opens, the all-events list given the learner's invited, active and past events; under the title
// For You's events as event rows, each opening its event's detail.

#include "Zova/foryou/ui/ForYouViewController.hpp"

#include <algorithm>
#include <numeric>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/discover/ui/TitleSupplementaryViewDelegate.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

constexpr double forYouEventsHeaderHeight = 56;
// Serves twice: as the frame height a row starts from when it is measured, and as the answer when
// it cannot be measured.
constexpr double forYouEstimatedEventRowHeight = 110;
constexpr double forYouEventsBottomInset = 16;
constexpr const char* forYouEventEntityType = "EVENT";

// Both numbers are needed to keep items distinct: event 42 stored under record key 7 gives
// "event-42-7". Events without an ID all count as 0 and are told apart by the record key alone.
std::string forYouEventIdentifier(const NUVTrainingEvent& event) {
    return "event-" + std::to_string(event.eventID().value_or(0)) + "-" + std::to_string(event.objectID().primaryKey);
}

// Passes See All on to the screen. The screen owns this delegate through eventsHeaderDelegate_, so
// the way back is a weak pointer; a shared one would form a cycle and neither would be freed.
class ForYouEventsHeaderDelegate : public TitleSupplementaryViewDelegate {
public:
    explicit ForYouEventsHeaderDelegate(std::weak_ptr<ForYouViewController> screen) : screen_(std::move(screen)) {}
    void didPressSeeAll(TitleSupplementaryView&, platform::Object*) override {
        if (auto screen = screen_.lock()) screen->showAllEvents();
    }

private:
    std::weak_ptr<ForYouViewController> screen_;
};

}  // namespace

void ForYouViewController::readEvents() {
    if (!NUVAppSession::sharedSession().learnerID()) {
        hasEvents = false;
        return;
    }
    // The callback holds the screen weakly, so a pending fetch does not keep a closed screen
    // alive.
    auto weak = weakSelf();
    NUVTrainingEventsPersistentService::fetchForYouEvents(
        [weak](const NUVTrainingEventsPersistentService::Events& events, std::int64_t total, bool) {
            auto screen = weak.lock();
            if (!screen) return;
            // The section's presence follows the reported total, not the number of rows received,
            // so the title can stand without rows.
            screen->hasEvents = total > 0;
            screen->forYouEvents.clear();
            // Nulls are dropped here because eventItems dereferences each entry without a check of
            // its own.
            for (const auto& event : events)
                if (event) screen->forYouEvents.push_back(event);
            // The snapshot comes last, after the flag and the list have both been replaced, so it
            // is built from one consistent answer.
            screen->applySnapshot();
        });
}

// Must run before eventsHeaderFor and eventRowFor dequeue anything, as it registers the
// identifiers they ask for and creates the delegate the header is given. The layouts are
// registered only if absent, since another screen may already have done it.
void ForYouViewController::registerEventsHeader(platform::GridView& grid) {
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
    grid.registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, EventsHeaderIdentifier,
                                       TitleSupplementaryView::LayoutName);
    eventsHeaderDelegate_ = std::make_shared<ForYouEventsHeaderDelegate>(weakSelf());
    if (!platform::LayoutResource::exists(EventCollectionViewCell::LayoutName)) EventCollectionViewCell::registerLayout();
    grid.registerCellResource(EventCollectionViewCell::ReuseIdentifier, EventCollectionViewCell::LayoutName);
    // A closed event detail may have changed the event: the rows are read again.
    auto weak = weakSelf();
    // The observation is kept in a member so that it lasts beyond this call.
    eventDetailDismissed_ = platform::NotificationCenter::defaultCenter().observe(
        AllEventsViewController::EventDetailDismissedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->readEvents();
        });
}

std::shared_ptr<platform::ReusableView> ForYouViewController::eventsHeaderFor(platform::GridView& grid, const std::string& kind,
                                                                             const platform::IndexPath& path) {
    // A failed cast still yields an empty view, so the caller gets a non-null header in either
    // case.
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, EventsHeaderIdentifier, path));
    if (!header) return std::make_shared<platform::ReusableView>();
    TitleSupplementaryView::Configuration configuration;
    configuration.title = NUVLocalization::sharedLocalizer().localizedValueForKey(EventsTitleKey);
    configuration.leadingInset = SideInset;
    header->configure(configuration);
    header->setDelegate(eventsHeaderDelegate_);
    return header;
}

// Reads eventRowHeights_, which eventItems fills, so the items have to be built before this layout
// is asked for. Each height becomes one full-width row, in the same order as the items.
std::optional<platform::LayoutSection> ForYouViewController::eventsSectionLayout() const {
    using platform::LayoutDimension;
    std::vector<platform::LayoutElement> rows;
    for (double height : eventRowHeights_)
        rows.emplace_back(platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(height)}));
    // The group must be exactly as tall as its rows together: heights of 110 and 96 give 206. The
    // 0.0 start keeps the sum in double; an integer 0 would cut off the fractions at each step.
    const double total = std::accumulate(eventRowHeights_.begin(), eventRowHeights_.end(), 0.0);
    // Without rows the title stands alone: the group has no height.
    platform::LayoutSection section(
        platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(total)}, std::move(rows)));
    // The space below belongs to the rows, so a title standing alone gets none.
    if (!eventRowHeights_.empty()) section.contentInsets = {0, 0, forYouEventsBottomInset, 0};
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(forYouEventsHeaderHeight)},
                                                  platform::GridView::ElementKindSectionHeader,
                                                  platform::BoundarySupplementaryItem::Alignment::Top,
                                                  {},
                                                  1});
    return section;
}

// The list screen is created first and kept alive by the callback until the events arrive. It is
// pushed only then, already filled, so the learner does not see it empty.
void ForYouViewController::showAllEvents() {
    auto list = std::dynamic_pointer_cast<AllEventsViewController>(NUVStoryboardAdditions::instantiateAllEventsVC());
    if (!list) return;
    auto weak = weakSelf();
    NUVTrainingEventsPersistentService::fetchEventsForForYou(
        [weak, list](const NUVTrainingEventsPersistentService::Events& invited, const NUVTrainingEventsPersistentService::Events& active,
                     const NUVTrainingEventsPersistentService::Events& past) {
            // If this screen has gone in the meantime, nothing is pushed and the callback's hold
            // on the list ends with it.
            auto screen = weak.lock();
            if (!screen) return;
            list->events = AllEventsViewController::EventLists{invited, active, past};
            if (auto navigation = screen->navigationController()) navigation->pushViewController(list, true);
        });
}

}  // namespace zova

namespace zova {

// Finds a row's height by laying out a real row off screen with the event's content. The result is
// valid for the given width only, so a new width calls for new items.
double ForYouViewController::measuredEventRowHeight(const std::shared_ptr<NUVTrainingEvent>& event, double width) {
    if (!platform::LayoutResource::exists(EventCollectionViewCell::LayoutName)) EventCollectionViewCell::registerLayout();
    auto row = EventCollectionViewCell::loadFromLayout();
    // A width of zero or less, as before the first layout, cannot be measured against, so the
    // estimate stands in.
    if (!row || !event || width <= 0) return forYouEstimatedEventRowHeight;
    row->configure(event);
    row->setFrame({0, 0, width, forYouEstimatedEventRowHeight});
    row->layoutIfNeeded();
    // The width is required while the height has the weak fitting priority, so the row keeps the
    // width and takes the height its content needs.
    const auto size = row->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                   platform::LayoutPriority::FittingSizeLevel);
    // Keeps the height at 1 or more, so a row whose content measures to nothing still has an
    // extent in the layout.
    return std::max(1.0, size.height);
}

// Heights and items are rebuilt in the same loop so that index n means the same event in both.
// Changing one without the other would give rows the height of a neighbour.
std::vector<ForYouViewController::Item> ForYouViewController::eventItems(double width) {
    eventRowHeights_.clear();
    std::vector<Item> items;
    for (const auto& event : forYouEvents) {
        eventRowHeights_.push_back(measuredEventRowHeight(event, width));
        items.push_back({forYouEventIdentifier(*event), nullptr, event, std::nullopt});
    }
    return items;
}

std::shared_ptr<platform::GridCell> ForYouViewController::eventRowFor(platform::GridView& grid, const platform::IndexPath& path,
                                                                      const Item& item) {
    // The record's type decides whether this is an event row; null tells the caller that the item
    // is of another kind.
    auto event = std::dynamic_pointer_cast<NUVTrainingEvent>(item.record);
    if (!event) return nullptr;
    auto cell = grid.dequeueReusableCell(EventCollectionViewCell::ReuseIdentifier, path);
    if (auto row = std::dynamic_pointer_cast<EventCollectionViewCell>(cell)) {
        // Set both ways because cells are reused: a row that was last may come back in the middle.
        // With 3 events, item 2 gives 2 + 1 >= 3 and hides its line, while item 1 shows it.
        row->configure(event);
        // The line parts rows: none under the last.
        if (auto line = row->separateLine()) line->setHidden(path.item() + 1 >= forYouEvents.size());
    }
    return cell;
}

// The event itself travels with its type and ID, so the detail has the record at hand. A missing
// ID is sent as 0.
void ForYouViewController::openEvent(const std::shared_ptr<NUVTrainingEvent>& event) {
    if (!event) return;
    auto info = ActivityEntityInfo::forEntity(forYouEventEntityType, event->eventID().value_or(0));
    info.setObject(ActivityEntityInfo::EntityKey, event);
    router()->presentEntityInfo(info, navigationController(), false, EventFrom, 0);
}

}  // namespace zova
