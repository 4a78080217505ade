/*
 * Follows an event link into the app to the event's detail, on to its course-work screen, and back
 * to Discover. Each stage polls the controller tree through waitFor, and a stage that fails ends
 * the step, so later stages can rely on what earlier ones found. One helper decides which screen
 * counts as on show and gives none while a transition runs; the other scrolls a section's cell
 * into view and hands it back. The Discover root is noted before the link is received, because the
 * step has to end on it.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/maps/MapView.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/coursework/EventImageCell.hpp"
#include "Zova/events/ui/coursework/EventMapCell.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

// The screen is matched by its className(), as its type is not included here; the same text names
// its recording.
constexpr const char* CourseWorkScreenClass = "CourseWorkCollectionViewController";

// The screen on show over the tabs: a presented stack's top, else the selected tab's.
std::shared_ptr<platform::ViewController> demoShownScreen(const std::shared_ptr<NUVAppRootViewController>& tabs) {
    if (!tabs) return nullptr;
    if (auto presented = tabs->presentedViewController()) {
        // Null stands for "not settled yet": the polled conditions read it as no match and look
        // again, so no half-finished transition is recorded.
        if (presented->isBeingPresented() || presented->isBeingDismissed()) return nullptr;
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented);
        if (stack && stack->transitionCoordinator()) return nullptr;
        // A presented controller that is not a navigation stack is itself the screen on show.
        return stack ? stack->topViewController() : presented;
    }
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController());
    if (!stack || stack->transitionCoordinator()) return nullptr;
    return stack->topViewController();
}

// The detail's realised cell of a section, scrolled into view.
template <class Cell>
std::shared_ptr<Cell> demoDetailCell(EventDetailCollectionViewController& detail, EventDetailSectionKind kind, std::size_t item = 0) {
    // The section number is the kind's position in detail.sections, so it holds for whatever
    // sections the detail lists. With image, schedule and map in that order, the map is section 2.
    auto found = std::find(detail.sections.begin(), detail.sections.end(), kind);
    auto grid = detail.collectionView();
    if (found == detail.sections.end() || !grid) return nullptr;
    const auto path = platform::IndexPath::forItem(item, static_cast<std::size_t>(found - detail.sections.begin()));
    // The scroll is not animated and the layout is forced, so that the cell can be asked for
    // within the same call.
    grid->scrollToItem(path, 0, false);
    grid->layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(grid->cellForItem(path));
}

}  // namespace

bool DemoDriver::openEventDetail() {
    const char* step = "Event link";
    auto tabs = root();
    auto discover = tabs ? tabs->discoverNavigationController() : nullptr;
    if (!discover) return failed(step, "the main screen has no Discover tab");
    auto discoverRoot = discover->viewControllers().empty() ? nullptr : discover->viewControllers().front();
    if (platform::Application::shared()->receiveURL(EventLink)) return failed(step, "the link was kept for later");

    std::shared_ptr<EventDetailCollectionViewController> detail;
    auto shown = [&] {
        detail = std::dynamic_pointer_cast<EventDetailCollectionViewController>(demoShownScreen(root()));
        // The ID check keeps the detail of some other event from passing for the linked one.
        return detail && detail->isViewLoaded() && detail->event && detail->event->eventID() == EventDetailID;
    };
    if (!waitFor(step, shown)) return false;
    // The picture (from the back end) and the venue's pin (from the places table).
    auto pictured = [&] {
        // Both lookups scroll the grid, the map's last, so a successful wait leaves the detail at
        // its map. The image cell stays usable meanwhile because its shared pointer holds it.
        auto image = demoDetailCell<EventImageCell>(*detail, EventDetailSectionKind::image);
        auto map = demoDetailCell<EventMapCell>(*detail, EventDetailSectionKind::map);
        return image && image->imageView()->image() && map && !map->mapView()->annotations().empty();
    };
    if (!waitFor(step, pictured)) return failed(step, "the detail shows no picture or no pin on its map");
    // Recorded at its top (the picture), then scrolled to the map (the pin).
    if (auto grid = detail->collectionView()) {
        grid->setContentOffset({0, 0});
        grid->layoutIfNeeded();
    }
    record("EventDetailCollectionViewController");
    (void)demoDetailCell<EventMapCell>(*detail, EventDetailSectionKind::map);
    record("EventDetailWithTheVenuesPin");
    out_ << step << ": \"" << EventLink << "\" opened the detail of " << EventDetailID << " \""
         << detail->event->title().value_or("") << "\" with its picture and the venue's pin\n";

    const char* work = "Event prerequisites";
    auto rows = detail->courseWork;
    auto prework = std::find(rows.begin(), rows.end(), EventDetailCourseWork::prework);
    if (prework == rows.end()) return failed(work, "the detail has no prerequisites row");
    // The item number is the row's place in courseWork: if prework comes second, this is item 1 of
    // the schedule section.
    auto row = demoDetailCell<platform::GridCell>(*detail, EventDetailSectionKind::schedule, static_cast<std::size_t>(prework - rows.begin()));
    if (!row) return failed(work, "the prerequisites row is not on screen");
    if (!tapWhenReachable(work, row)) return false;
    auto courseWork = [&] {
        auto top = demoShownScreen(root());
        return top && top->className() == CourseWorkScreenClass && top->isViewLoaded();
    };
    if (!waitFor(work, courseWork)) return false;
    record(CourseWorkScreenClass);
    out_ << work << ": the course-work screen opened\n";
    auto backOnDetail = [&] {
        auto top = demoShownScreen(root());
        // Compared by pointer, so the very detail opened above must return. While the course-work
        // screen is still on top, each poll tries Back again; the result of that tap is ignored
        // because the next poll looks at the screen itself.
        if (top == detail) return true;
        if (top && top->className() == CourseWorkScreenClass) (void)tapBackIfReachable();
        return false;
    };
    if (!waitFor(work, backOnDetail)) return false;
    out_ << work << ": back on the detail\n";
    if (!backToDiscover(step, discoverRoot, "DiscoverAfterTheEvent")) return false;
    out_ << step << ": back on Discover\n";
    return true;
}

}  // namespace zova
