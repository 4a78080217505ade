// The all-events list's orders: the comparison rule, the stable sort of the shown rows, the next
// direction of a key, and the two ways of choosing (the compact action sheet, the regular popover).

#include "Zova/events/ui/allevents/AllEventsViewController.hpp"

#include <algorithm>
#include <numeric>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"
#include "Zova/events/ui/allevents/SortOptionsViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string allEventsSortText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Two events without a start count as the same start, as both keep start 0 and hasStart false, so
// their titles decide.
bool sameStart(const AllEventsViewController::SortKeys& a, const AllEventsViewController::SortKeys& b) {
    return a.hasStart == b.hasStart && a.start == b.start;
}

int titleOrder(const AllEventsViewController::SortKeys& a, const AllEventsViewController::SortKeys& b) {
    return platform::Text::localizedCaseInsensitiveCompare(a.title, b.title);
}

}  // namespace

// Missing values become plain defaults, so comparing needs no null checks: no start gives 0, no
// title gives an empty string. The type is taken as localized text, so type orders follow the
// words of the user's language.
AllEventsViewController::SortKeys AllEventsViewController::sortKeysOf(const NUVTrainingEvent& event) {
    SortKeys keys;
    if (auto start = event.startDate()) {
        keys.start = *start;
        keys.hasStart = true;
    }
    keys.title = event.title().value_or("");
    keys.typeText = EventCollectionViewCell::localizedEventType(eventtype::typeOf(event.type()));
    return keys;
}

// Tells whether a comes strictly before b, as std::stable_sort requires; equal keys must give
// false both ways. With starts 100 and 200, ascending puts 100 first and descending 200. On equal
// starts the title decides, and it runs backwards too in the descending order.
bool AllEventsViewController::compareKeys(const SortKeys& a, const SortKeys& b, EventSortByType order) {
    switch (order) {
        case EventSortByType::EventDateAscending: return sameStart(a, b) ? titleOrder(a, b) < 0 : a.start < b.start;
        case EventSortByType::EventDateDescending: return sameStart(a, b) ? titleOrder(a, b) > 0 : a.start > b.start;
        case EventSortByType::EventTitleAscending: return titleOrder(a, b) < 0;
        case EventSortByType::EventTitleDescending: return titleOrder(a, b) > 0;
        case EventSortByType::EventTypeAscending:
        case EventSortByType::EventTypeDescending:
            // Only the type text follows the chosen direction. Two events of one type starting at
            // 100 and 200 show 200 first in both type orders, and equal starts fall back to
            // ascending titles.
            if (a.typeText != b.typeText) {
                const int types = platform::Text::localizedCaseInsensitiveCompare(a.typeText, b.typeText);
                return order == EventSortByType::EventTypeAscending ? types < 0 : types > 0;
            }
            // Within one type both orders show the later start first.
            return sameStart(a, b) ? titleOrder(a, b) < 0 : a.start > b.start;
    }
    // Reached only by a value outside the enum. It makes all rows equal, so the stable sort leaves
    // them where they are.
    return false;
}

// The same rule for a single pair. It reads both events' keys on every call, which is why
// sortEvents prepares its keys once and calls compareKeys directly.
bool AllEventsViewController::compareEvents(const NUVTrainingEvent& a, const NUVTrainingEvent& b, EventSortByType order) {
    return compareKeys(sortKeysOf(a), sortKeysOf(b), order);
}

// Sorts what filteredEvents holds now, so ties keep the order of the previous sort; after
// applyFilter that is the snapshot's order. It does not touch the header, whose order and label
// the callers update.
void AllEventsViewController::sortEvents(EventSortByType order) {
    sortBy = order;
    if (filteredEvents) {
        auto& rows = *filteredEvents;
        // Each row's keys read once; events that compare neither way keep their order.
        std::vector<SortKeys> keys;
        keys.reserve(rows.size());
        // A null event still gets a default entry, which keeps keys and rows the same length with
        // matching indexes.
        for (const auto& event : rows) keys.push_back(event ? sortKeysOf(*event) : SortKeys{});
        std::vector<std::size_t> places(rows.size());
        // Sorts positions rather than events, so each key stays at its event's index. Rows C, A, B
        // by ascending title give places 1, 2, 0, and reading rows in that sequence gives A, B, C.
        std::iota(places.begin(), places.end(), 0);
        std::stable_sort(places.begin(), places.end(),
                         [&](std::size_t a, std::size_t b) { return compareKeys(keys[a], keys[b], order); });
        Events sorted;
        sorted.reserve(rows.size());
        for (std::size_t place : places) sorted.push_back(rows[place]);
        rows = std::move(sorted);
    }
    auto header = sectionHeaderView();
    platform::Accessibility::shared().post(platform::Accessibility::PostKind::LayoutChanged, header ? header->sortByLabel() : nullptr);
    // Runs after the rows are replaced, so the table reads the new order. Before the view is
    // loaded there is nothing to reload.
    if (isViewLoaded()) listView()->reloadData();
}

// Returns the order for a chosen key and flips that key's flag, so it must be called exactly once
// per choice. Each flag holds the direction the next choice will give. Dates start at false
// because the list already opens in ascending date order: the first date choice gives descending,
// the second ascending. Titles and types start ascending. Choosing title, date, title gives title
// ascending, date descending, title descending, as each key keeps its own flag.
EventSortByType AllEventsViewController::nextSortOrder(EventSortByType key) {
    bool* flag = &isDateAscending;
    if (eventsort::keyOf(key) == EventSortByType::EventTitleAscending) flag = &isTitleAscending;
    else if (eventsort::keyOf(key) == EventSortByType::EventTypeAscending) flag = &isEventTypeAscending;
    const bool ascending = *flag;
    *flag = !ascending;
    return ascending ? eventsort::keyOf(key) : eventsort::descendingOf(key);
}

void AllEventsViewController::sortByKeyChosen(EventSortByType key) {
    const auto order = nextSortOrder(key);
    sortEvents(order);
    if (auto header = sectionHeaderView()) {
        // The option goes first because setSortLabel takes the chevron from it. The header also
        // hands this value back with the next segment change.
        header->selectedSortOption = order;
        header->setSortLabel(eventsort::sortedByText(order));
    }
}

void AllEventsViewController::applySortChoice(EventSortByType key) {
    std::weak_ptr<AllEventsViewController> weak = weakSelf();
    platform::DispatchQueue::main()->async([weak, key] {
        auto screen = weak.lock();
        if (!screen) return;
        // Worked out inside the queued block, so the flag flips only if the screen still exists
        // when the block runs.
        const auto order = screen->nextSortOrder(key);
        // Stores the key without its direction; the next popover receives it as its selected
        // option.
        screen->selectedSortOrder = eventsort::keyOf(key);
        screen->sortEvents(order);
        if (auto header = screen->sectionHeaderView()) {
            header->selectedSortOption = order;
            header->setSortLabel(eventsort::sortedByText(order));
        }
    });
}

// Reached from the header's label and from the Sort button. Both ways of choosing report only a
// key, and nextSortOrder settles the direction.
void AllEventsViewController::showSortOptions() {
    std::weak_ptr<AllEventsViewController> weak = weakSelf();
    if (isRegularWidth()) {
        auto sheet = std::make_shared<SortOptionsViewController>();
        sheet->selectedOption = selectedSortOrder;
        sheet->sortByOrder = sortBy;
        sheet->didSelectOption = [weak](EventSortByType key) {
            if (auto screen = weak.lock()) screen->applySortChoice(key);
        };
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        if (auto popover = sheet->popoverPresentationController()) {
            // The button exists only if the screen was at regular width when it loaded; a screen
            // that became regular later anchors the popover to the header.
            if (sortButton) {
                popover->setBarButtonItem(sortButton);
            } else if (auto header = sectionHeaderView()) {
                popover->setSourceView(header);
                popover->setSourceRect(header->frame());
            }
        }
        sheet->setPreferredContentSize({SortSheetWidth, SortSheetHeight});
        present(sheet, true);
        return;
    }
    auto sheet = platform::AlertDialog::make(allEventsSortText(SortSheetTitleKey), std::nullopt, platform::AlertDialog::Style::ActionSheet);
    // The ascending members stand for their keys here, not for a direction: choosing the date
    // entry first gives the descending order.
    for (EventSortByType key : {EventSortByType::EventDateAscending, EventSortByType::EventTitleAscending, EventSortByType::EventTypeAscending})
        sheet->addAction(platform::AlertDialogAction::make(eventsort::sortTitle(key), platform::AlertDialogAction::Style::Default,
                                                           [weak, key](const platform::AlertDialogAction&) {
                                                               if (auto screen = weak.lock()) screen->sortByKeyChosen(key);
                                                           }));
    // Cancelling runs an empty handler, so neither the order nor a direction flag changes.
    sheet->addAction(platform::AlertDialogAction::make(allEventsSortText(CancelTitleKey), platform::AlertDialogAction::Style::Cancel,
                                                       [](const platform::AlertDialogAction&) {}));
    if (auto popover = sheet->popoverPresentationController())
        if (auto header = sectionHeaderView()) {
            popover->setSourceView(header);
            popover->setSourceRect(header->frame());
        }
    present(sheet, true);
}

}  // namespace zova
