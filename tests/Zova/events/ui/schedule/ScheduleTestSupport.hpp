#pragma once
// The schedule's world: the event cells' world (the real store filled by the events import, July
// 2026 in New York on the manual clock, a phone window) with the schedule's and the training
// shell's registration, the schedule shown in a navigation controller through its hook. The
// hooks this registration installs are put back afterwards, so later suites see the stand-ins.

#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"
#include "Zova/events/ui/schedule/ScheduleCell.hpp"
#include "Zova/kit/DateSectionHeaderView.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace scheduletest {

using zova::EventScheduleViewController;
using zova::ScheduleCell;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
inline std::string labelText(const std::shared_ptr<platform::Label>& label) {
    return label && label->text() ? *label->text() : std::string();
}
template <class V>
bool isVisible(const std::shared_ptr<V>& view) {
    return view && !view->isHidden();
}

class ScheduleTest : public eventcellstest::EventCellsTest {
protected:
    void SetUp() override {
        EventCellsTest::SetUp();
        zova::registerScheduleLayouts();
        (void)zova::EventSessionDetailViewController::registerScreen();
    }
    void TearDown() override {
        navigation.reset();
        zova::ContentScreenHooks::trainingShellHook().reset();
        EventCellsTest::TearDown();
    }
    std::shared_ptr<EventScheduleViewController> showSchedule(const std::shared_ptr<zova::NUVTrainingEvent>& event) {
        auto screen = std::dynamic_pointer_cast<EventScheduleViewController>(zova::ContentScreenHooks::makeEventSchedule(event));
        if (!screen) return nullptr;
        navigation = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        return screen;
    }
    // The realised row at the path (scrolled to first), as a schedule row.
    std::shared_ptr<ScheduleCell> row(const std::shared_ptr<EventScheduleViewController>& screen, platform::IndexPath path) {
        auto list = screen->listView();
        list->scrollToRow(path, 0, false);
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<ScheduleCell>(list->cellForRow(path));
    }
    std::string headerText(const std::shared_ptr<EventScheduleViewController>& screen, std::size_t section) {
        auto list = screen->listView();
        auto header = std::dynamic_pointer_cast<zova::DateSectionHeaderView>(list->headerView(section));
        return header ? labelText(header->headerLabel()) : std::string("<no header>");
    }

    std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace scheduletest
