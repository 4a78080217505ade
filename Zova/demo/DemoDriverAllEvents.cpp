// The demo's all-events step: on For You, See All of the events section opens the learner's
// events; the invited list and the active one are recorded, an active event is opened from the
// list and left, then back on For You.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

namespace {

// Titles come quoted and comma-separated: events A and B give "A", "B". An event without a title
// still adds an empty pair of quotes, so "none" means that the list is unset or holds no events.
std::string demoEventTitles(const AllEventsViewController& list) {
    std::string titles;
    if (list.filteredEvents)
        for (const auto& event : *list.filteredEvents) titles += (titles.empty() ? "\"" : ", \"") + event->title().value_or("") + "\"";
    return titles.empty() ? "none" : titles;
}

}  // namespace

bool DemoDriver::openAllEvents() {
    constexpr const char* step = "All events";
    auto tabs = root();
    // The null check must come first, because selectTab uses the root controller without testing
    // it.
    if (!tabs || !selectTab(step, tabs->forYouNavigationController(), "ForYouBeforeAllEvents")) return false;
    auto navigation = tabs->forYouNavigationController();
    auto forYou = std::dynamic_pointer_cast<ForYouViewController>(navigation->topViewController());
    if (!forYou) return failed(step, "For You is not on top of its tab");
    std::shared_ptr<TitleSupplementaryView> header;
    // Polled by waitFor, so each try looks up the grid, the snapshot and the section index afresh,
    // and scrolls again if the sections above have changed height. On success it leaves the header
    // set for the tap below.
    auto headerShown = [&] {
        auto grid = forYou->collectionView();
        auto source = forYou->dataSource;
        if (!forYou->hasEvents || !grid || !source) return false;
        auto section = source->snapshot().indexOfSection(ForYouViewController::Section::Events);
        if (!section) return false;
        const auto path = platform::IndexPath::forItem(0, *section);
        // Scrolled so the header sits at the top (the sections above may fill the screen).
        if (auto placed = grid->layoutAttributesForSupplementaryElement(platform::GridView::ElementKindSectionHeader, path)) {
            // The lowest offset the content allows, held at 0 when the content is shorter than the
            // grid. With content 2000 high, bounds 800 and a bottom inset of 50 it is 1250; a
            // header at 900 under a top inset of 100 then scrolls to 800, which puts it just below
            // the inset.
            const double bottom = std::max(0.0, grid->contentSize().height - grid->bounds().height() + grid->adjustedContentInset().bottom);
            grid->setContentOffset({0, std::min(bottom, placed->frame().minY()) - grid->adjustedContentInset().top});
        }
        // The header is looked up only after a layout at the new offset, since a grid makes views
        // just for what is near its visible part.
        grid->layoutIfNeeded();
        header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid->supplementaryView(platform::GridView::ElementKindSectionHeader, path));
        return header && header->seeAllButton();
    };
    // waitFor has already printed the timeout or the alert; this adds a second line naming what
    // was missing.
    if (!waitFor(step, headerShown)) return failed(step, "For You shows no events section");
    if (!tapWhenReachable(step, header->seeAllButton())) return false;
    std::shared_ptr<AllEventsViewController> list;
    // Until the push happens the cast yields null, as For You is still on top. Waiting for the
    // transition to end keeps the picture and the next tap off a moving screen.
    if (!waitFor(step, [&] {
            list = std::dynamic_pointer_cast<AllEventsViewController>(navigation->topViewController());
            return list && list->isViewLoaded() && list->filteredEvents && list->sectionHeaderView() &&
                   !navigation->transitionCoordinator();
        }))
        return false;
    list->view()->layoutIfNeeded();
    record("AllEventsInvited");
    out_ << step << ": See All listed the invited events: " << demoEventTitles(*list) << "\n";

    // Invited, Active, Past: a tap at the control's centre picks Active, once nothing covers it.
    auto segments = list->sectionHeaderView()->segmentedControl();
    // The centre tap relies on this count: with three equal segments the centre, 1.5 widths in,
    // falls inside the second one.
    if (!segments || segments->numberOfSegments() != 3) return failed(step, "the list has no Active segment");
    if (!tapWhenReachable(step, segments)) return false;
    if (!waitFor(step, [&] { return list->filteredBy == EventFilter::Active; })) return failed(step, "the Active segment did not filter");
    list->view()->layoutIfNeeded();
    record("AllEventsActive");
    out_ << step << ": the Active segment lists " << demoEventTitles(*list) << "\n";

    std::shared_ptr<platform::ListCell> row;
    // An event's index in filteredEvents is its row in section 0. The unanimated scroll and the
    // layout come before cellForRow because a row off screen may have no cell.
    for (std::size_t at = 0; list->filteredEvents && at < list->filteredEvents->size(); ++at)
        if ((*list->filteredEvents)[at]->eventID() == EventDetailID) {
            const auto path = platform::IndexPath::forRow(at, 0);
            list->listView()->scrollToRow(path, 0, false);
            list->listView()->layoutIfNeeded();
            row = list->listView()->cellForRow(path);
        }
    if (!row) return failed(step, "the active list does not show event " + std::to_string(EventDetailID));
    if (!tapWhenReachable(step, row)) return false;
    std::shared_ptr<platform::ViewController> detail;
    // The list itself is on top until the push, hence the comparison with it.
    if (!waitFor(step, [&] {
            detail = navigation->topViewController();
            return detail && detail != list && detail->isViewLoaded() && !navigation->transitionCoordinator();
        }))
        return false;
    record("AllEventsOpenedTheDetail");
    out_ << step << ": a row opened " << detail->className() << "\n";
    // Each turn makes one try at the back button while the detail is on top, so a banner over it
    // only delays the step. The pop is noticed on a later turn, when the list is on top again.
    if (!waitFor(step, [&] {
            auto top = navigation->topViewController();
            if (top == list) return true;
            if (top == detail) (void)tapBackIfReachable();
            return false;
        }))
        return false;
    (void)navigation->popToRootViewController(false);
    // Compares with the controller found at the start, so the same For You instance must be back.
    if (!waitFor(step, [&] { return navigation->topViewController() == forYou; })) return false;
    out_ << step << ": back on For You\n";
    return selectTab(step, tabs->discoverNavigationController(), "DiscoverAfterAllEvents");
}

}  // namespace zova
