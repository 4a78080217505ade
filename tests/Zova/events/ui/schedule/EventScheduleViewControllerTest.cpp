// The event's schedule: sessions by day of the device's calendar in start order, sessions without
// a start left out, a cancelled event empty, the day headers and the row texts; the schedule hook
// answers the screen with the event, and a row opens the session detail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"
#include "tests/Zova/events/ui/schedule/ScheduleTestSupport.hpp"

namespace eventscheduletest {

using platform::Dictionary;
using platform::Value;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using zova::EventScheduleViewController;

// The tests share one event whose session ids are the event id times ten plus a position, so event
// 9003 holds sessions 90031 to 90035. Each test uses its own event id to keep the stored records
// apart.
class EventScheduleViewControllerTest : public scheduletest::ScheduleTest {
protected:
    // Now is Wednesday 15 July 2026, 12:00 in New York (16:00 UTC).
    static Dictionary scheduledEvent(std::int64_t id, const std::string& status) {
        // 16:00 UTC on Monday plus eleven and a half hours is 03:30 UTC on Tuesday. Grouping by
        // UTC day would move this session out of Monday, so it shows that the device's calendar
        // decides.
        auto late = eventtest::sessionJSON(id * 10 + 1, Now + 5 * Day + 11 * Hour + Hour / 2);  // Mon 23:30 New York
        late.set("title", "Late");
        auto morning = eventtest::sessionJSON(id * 10 + 2, Now + 5 * Day - 3 * Hour);  // Mon 09:00
        morning.set("title", "Morning");
        auto afternoon = eventtest::sessionJSON(id * 10 + 3, Now + 5 * Day + 2 * Hour);  // Mon 14:00
        // With its own title gone, the row has to fall back to the course's title, which the list
        // test expects as "Course 44".
        afternoon.erase("title");
        afternoon.set("course", eventtest::courseJSON(44));
        auto wednesday = eventtest::sessionJSON(id * 10 + 4, Now + 7 * Day - 2 * Hour);  // Wed 22 July 10:00
        wednesday.set("title", "Wednesday");
        auto undated = eventtest::sessionJSON(id * 10 + 5);
        undated.erase("startDateTime");
        undated.set("title", "Undated");
        auto json = eventtest::eventJSON(id, status, Now + 5 * Day - 3 * Hour);
        // The sessions are stored out of order, with the undated one in the middle, so the
        // expected order can't come from the order of the input.
        json.set("sessions", platform::Array{Value(wednesday), Value(late), Value(undated), Value(afternoon), Value(morning)});
        return json;
    }
};

TEST_F(EventScheduleViewControllerTest, SessionsAreListedByDeviceDayInStartOrder) {
    auto event = stored(scheduledEvent(9001, "Registered"));
    ASSERT_TRUE(event);
    auto screen = showSchedule(event);
    ASSERT_TRUE(screen) << "the hook answers the schedule";
    EXPECT_EQ(screen->event, event);
    auto list = screen->listView();
    // Five sessions go in and four come out: three on Monday, one on Wednesday, and the undated
    // one in neither section.
    ASSERT_EQ(list->numberOfSections(), 2u);
    ASSERT_EQ(list->numberOfRows(0), 3u);
    ASSERT_EQ(list->numberOfRows(1), 1u);
    const std::vector<std::vector<std::string>> titles = {{"Morning", "Course 44", "Late"}, {"Wednesday"}};
    for (std::size_t section = 0; section < titles.size(); ++section)
        for (std::size_t row = 0; row < titles[section].size(); ++row) {
            auto cell = this->row(screen, {section, row});
            ASSERT_TRUE(cell) << section << "," << row;
            EXPECT_EQ(scheduletest::labelText(cell->titleLabel()), titles[section][row]);
        }
    // The separators are a thin space on each side of an en dash and a narrow no-break space
    // before AM. They look like plain spaces in a failure message but don't compare equal to them.
    // AM is written once because both ends fall in the morning.
    EXPECT_EQ(scheduletest::labelText(row(screen, {0, 0})->dateLabel()), "9:00\u2009\u2013\u200910:00\u202fAM");
    EXPECT_EQ(headerText(screen, 0), "Monday, Jul 20, 2026");
    EXPECT_EQ(headerText(screen, 1), "Wednesday, Jul 22, 2026");
    EXPECT_EQ(screen->title(), zova::NUVLocalization::sharedLocalizer().localizedValueForKey(EventScheduleViewController::TitleKey));
}

TEST_F(EventScheduleViewControllerTest, ACancelledOrMissingEventListsNothing) {
    auto cancelled = stored(scheduledEvent(9002, "Cancelled"));
    ASSERT_TRUE(cancelled);
    auto screen = showSchedule(cancelled);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
    // The cancelled event is hidden when the list is filled, not when the days are grouped, so
    // arrayOfDays still holds Monday and Wednesday.
    EXPECT_EQ(screen->arrayOfDays().size(), 2u) << "the days are built; the cancelled event shows none";
    // A null event must still produce a screen, just one with no sections.
    auto empty = showSchedule(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->listView()->numberOfSections(), 0u);
}

TEST_F(EventScheduleViewControllerTest, ARowOpensItsSessionsDetail) {
    auto event = stored(scheduledEvent(9003, "Registered"));
    auto screen = showSchedule(event);
    ASSERT_TRUE(screen);
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectRow(screen->listView(), "Wednesday")) << lists.lastFailure();
    // The push has to finish before the top controller is read, or it could still be the schedule.
    driver->settle();
    auto detail = std::dynamic_pointer_cast<zova::EventSessionDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->session);
    // Wednesday is the fourth session built, so 9003 * 10 + 4 gives 90034, although it is stored
    // first and shown last.
    EXPECT_EQ(detail->session->sessionID(), 90034);
}

}  // namespace eventscheduletest
