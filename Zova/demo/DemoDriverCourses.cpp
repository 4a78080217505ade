// The demo's course steps: a session's detail opened on For You as its event rows' sessions open
// (the session and its post work), its resources row tapped into the course's resources and back;
// then the event detail opened as `--open-event` opens it, its schedule pushed from the header's
// row, and the sheet closed with Done.

#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/demo/DemoOpenAsset.hpp"
#include "Zova/demo/DemoOpenEvent.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

// For You's top controller is noted before anything is pushed, because the way back is finished
// when that same controller is on top again. A course without a stored session is reported and the
// step moves on to Discover.
bool DemoDriver::openSessionDetail() {
    constexpr const char* step = "Session detail";
    auto tabs = root();
    if (!tabs || !selectTab(step, tabs->forYouNavigationController(), "ForYouBeforeTheSession")) return false;
    auto navigation = tabs->forYouNavigationController();
    auto forYou = navigation->topViewController();
    auto [event, session] = NUVTrainingEventsPersistentService::applicableSessionForCourse(SessionCourseID);
    if (!session) {
        out_ << step << ": no stored session of course " << SessionCourseID << "; not opened\n";
        return selectTab(step, tabs->discoverNavigationController(), "DiscoverAfterTheSession");
    }
    auto screen = EventSessionDetailViewController::make({session, false, std::nullopt});
    if (!screen) return failed(step, "the scene makes no session detail");
    // Set before the push, so the screen comes on with its post work already switched on.
    screen->showPostQSP = true;
    navigation->pushViewController(screen, true);
    std::shared_ptr<CourseMaterialsListCell> resources;
    // The row is recognised by its label text among the visible cells, and the first match is
    // kept. The layout call brings the list's cells up to date before they are read; a row below
    // the visible part is not found, as nothing here scrolls.
    auto rowsShown = [&] {
        if (navigation->topViewController() != screen || navigation->transitionCoordinator() || !screen->isViewLoaded()) return false;
        auto list = screen->listView();
        list->layoutIfNeeded();
        resources = nullptr;
        for (const auto& cell : list->visibleCells()) {
            auto row = std::dynamic_pointer_cast<CourseMaterialsListCell>(cell);
            if (row && !resources && row->prerequisitesLabel() && row->prerequisitesLabel()->text() == std::string("Resources")) resources = row;
        }
        return resources != nullptr;
    };
    if (!waitFor(step, rowsShown)) return failed(step, "the session detail shows no resources row");
    record("EventSessionDetailViewController");
    out_ << step << ": session " << session->sessionID().value_or(0) << " \"" << session->title().value_or("")
         << "\" opened with its course materials\n";
    if (!tapWhenReachable(step, resources)) return false;
    std::shared_ptr<CourseResourceListViewController> list;
    // The cast yields null while the session detail is still on top, so the wait ends only on a
    // loaded resource list whose push is over.
    if (!waitFor(step, [&] {
            list = std::dynamic_pointer_cast<CourseResourceListViewController>(navigation->topViewController());
            return list && list->isViewLoaded() && !navigation->transitionCoordinator();
        }))
        return failed(step, "the resources row opened no resource list");
    list->view()->layoutIfNeeded();
    record("CourseResourceListViewController");
    out_ << step << ": the resources row listed " << list->resources().size() << " of the course's assets\n";
    // Goes back until the given controller is on top and at rest. The target is a parameter
    // because the step returns through two levels.
    auto back = [&](const std::shared_ptr<platform::ViewController>& to) {
        return waitFor(step, [&] {
            auto top = navigation->topViewController();
            if (top == to && !navigation->transitionCoordinator()) return true;
            (void)tapBackIfReachable();
            return false;
        });
    };
    // The order follows the stack: first from the resource list to the session detail, then from
    // there to For You. The second wait does not start if the first one fails.
    if (!back(screen) || !back(forYou)) return false;
    out_ << step << ": back on For You\n";
    return selectTab(step, tabs->discoverNavigationController(), "DiscoverAfterTheSession");
}

// The host found at the start is used to the end: the event is presented on it, the sheet is read
// from it, and the step is over when it presents nothing. The schedule is pushed inside the
// sheet's own stack, so it has to be popped again before Done closes the whole sheet.
bool DemoDriver::openEventScreen() {
    constexpr const char* step = "Event screen";
    auto tabs = root();
    auto host = DemoOpenAsset::presentingScreen();
    if (!tabs || !host) return failed(step, "the main screen is not ready to present");
    if (!DemoOpenEvent::presentStoredEvent(EventDetailID, host)) return failed(step, "event " + std::to_string(EventDetailID) + " is not stored");
    std::shared_ptr<platform::NavigationController> sheet;
    std::shared_ptr<EventDetailViewController> detail;
    // Sheet and detail are refreshed on each poll, and the sheet must have settled before its top
    // screen is looked at. A hidden schedule row does not pass, since it could not be tapped; the
    // wait then ends with the message below.
    auto shown = [&] {
        sheet = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
        if (!sheet || sheet->isBeingPresented() || sheet->transitionCoordinator()) return false;
        detail = std::dynamic_pointer_cast<EventDetailViewController>(sheet->topViewController());
        return detail && detail->isViewLoaded() && detail->eventHeaderView && detail->eventHeaderView->scheduleStackView() &&
               !detail->eventHeaderView->scheduleStackView()->isHidden();
    };
    if (!waitFor(step, shown)) return failed(step, "the event detail shows no schedule row");
    detail->view()->layoutIfNeeded();
    record("EventDetailViewController");
    out_ << step << ": event " << EventDetailID << " opened as --open-event opens it\n";
    // The stack view itself is the tap's target, which is why shown insists on it being there.
    if (!tapWhenReachable(step, detail->eventHeaderView->scheduleStackView())) return false;
    std::shared_ptr<EventScheduleViewController> schedule;
    if (!waitFor(step, [&] {
            schedule = std::dynamic_pointer_cast<EventScheduleViewController>(sheet->topViewController());
            return schedule && schedule->isViewLoaded() && !sheet->transitionCoordinator();
        }))
        return failed(step, "the schedule row opened no schedule");
    schedule->view()->layoutIfNeeded();
    record("EventScheduleViewController");
    out_ << step << ": the schedule lists " << schedule->arrayOfDays().size() << " days\n";
    // Waits for the very detail controller seen before, not just for any top screen, and for the
    // pop to finish, so that Done is looked for on the detail's bar.
    if (!waitFor(step, [&] {
            if (sheet->topViewController() == detail && !sheet->transitionCoordinator()) return true;
            (void)tapBackIfReachable();
            return false;
        }))
        return false;
    if (!tapBarItemWhenReachable(step, "Done")) return false;
    // Tapping Done only starts the closing; the host letting go of the sheet is what ends the
    // step.
    if (!waitFor(step, [&] { return !host->presentedViewController(); })) return false;
    out_ << step << ": closed with Done\n";
    return true;
}

}  // namespace zova
