// The month-grouped event list against the real store and the local back end: months and their
// headers, the list order, search, the rows' badges, days and colours, opening an event on a phone
// and on a tablet, the notification path and pull to refresh.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/monthlist/NUVCopyLabel.hpp"
#include "Zova/events/ui/monthlist/NUVEventRowRules.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "tests/Zova/events/ui/monthlist/MonthListTestSupport.hpp"

namespace monthlisttest {

namespace {

// Afternoons in UTC, so New York shows the same days.
constexpr std::int64_t January10of2024 = 1704906000000;
// All of these are milliseconds since 1970. This one is 17:00 UTC, which is noon in New York, so
// neither zone moves the event to a neighbouring day or month.
constexpr std::int64_t January20of2025 = 1737392400000;
constexpr std::int64_t June1of2024 = 1717257600000;
constexpr std::int64_t December30of2024 = 1735574400000;
constexpr std::int64_t January2of2025 = 1735833600000;

}  // namespace

TEST_F(MonthListTest, OneSectionPerMonthHeadedInTheClocksYearAndAnUndatedEventHasNoRow) {
    // A start and end of 0 make the third event undated. The two Januaries are a year apart, so
    // grouping by month name alone would wrongly merge them into one section.
    storeEvents({event(1, "Kickoff", January10of2024, January10of2024 + Hour), event(2, "Review", January20of2025, January20of2025 + Hour),
                 event(3, "Undated", 0, 0)});
    // The expected headers depend on the clock. With the clock in June 2024, January 2024 is in
    // the current year and loses its year, while January 2025 keeps it. The year of Now is neither
    // 2024 nor 2025, so both headers carry theirs.
    struct Case {
        std::int64_t now;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {June1of2024, "January", "January 2025"},
        {Now, "January 2024", "January 2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The clock is set before the screen opens, and each case opens a screen of its own, so no
        // header text is carried over from the other year.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(c.now));
        auto screen = open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(titles(*screen), (std::vector<std::vector<std::string>>{{"Kickoff"}, {"Review"}}));
        EXPECT_EQ(screen->fetchedEvents->size(), 3u) << "the undated event is kept, without a row";
        auto list = screen->listView();
        ASSERT_EQ(list->numberOfSections(), 2u);
        EXPECT_EQ(screen->monthHeaderText(0), c.first);
        EXPECT_EQ(screen->monthHeaderText(1), c.second);
        EXPECT_TRUE(list->headerView(0)) << "the header prototype is dequeued";
    }
}

// Each case fills the store with past events, the case's own events and, usually, far future ones,
// then compares the list's offset after the first appearance with the row that should be on top.
// Only the first case goes on to a second appearance and the Today button.
TEST_F(MonthListTest, TodayScrollsToTheEventRunningNowElseTheNextAndOnlyOnTheFirstAppearance) {
    // Ended events ahead of the case's own, so that a scroll shows.
    auto fillers = [] {
        Array past;
        // These run from 40 days to 27 days before Now and last an hour each, so none is running
        // or coming and none can be the target of a scroll.
        for (int i = 0; i < 14; ++i) past.push_back(event(900 + i, "Past " + std::to_string(i), Now - (40 - i) * Day, Now - (40 - i) * Day + Hour));
        return past;
    };
    // This event is running by its own dates, yet as a challenge whose only session has no times
    // it gets no row. It shows that a running event is still chosen ahead of the next one, and
    // that the list stays at its start when the chosen event has no row to scroll to.
    auto undatedChallenge = [] {
        auto challenge = event(990, "Undated challenge", Now - Hour, Now + Hour);
        challenge.set("type", "Challenge");
        challenge.set("sessions", Array{Dictionary{{"id", 9901}, {"title", "No times"}}});
        return challenge;
    };
    struct Case {
        const char* name;
        std::vector<Dictionary> events;
        // The ID of the event whose row must end up on top, or nothing when the list must stay at
        // its start.
        std::optional<std::int64_t> scrolledTo;
    };
    // An event's end is exclusive: the first one ends exactly at Now and no longer counts, so
    // event 2 is the running one. Event 5 starts an hour before Now and ends two hours before it,
    // so it is skipped and event 6, a day ahead, is taken as the next.
    const Case cases[] = {
        {"two running, the first ending now", {event(1, "Ends now", Now - 2 * Hour, Now), event(2, "Runs on", Now - Hour, Now + Hour)}, 2},
        {"none running: the next", {event(3, "Later", Now + 3 * Day, Now + 3 * Day + Hour), event(4, "Even later", Now + 5 * Day, Now + 5 * Day + Hour)}, 3},
        {"ends before it starts: not running", {event(5, "Backwards", Now - Hour, Now - 2 * Hour), event(6, "Next", Now + Day, Now + Day + Hour)}, 6},
        {"nothing running or coming", {}, std::nullopt},
        {"running without a row", {undatedChallenge(), event(7, "Coming", Now + Day, Now + Day + Hour)}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's screen leaves the window and its pending work runs out before the store
        // is refilled, so it cannot react to the new events.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        // The far events added below are left out of the case without events of its own, because
        // an event 60 days ahead would itself be the next one and cause a scroll.
        auto events = fillers();
        for (const auto& added : c.events) events.push_back(added);
        // Later events after the case's own, so that its row can reach the top.
        if (!c.events.empty())
            for (int i = 0; i < 12; ++i) events.push_back(event(950 + i, "Far " + std::to_string(i), Now + (60 + i) * Day, Now + (60 + i) * Day + Hour));
        storeEvents(events);
        auto screen = open();
        ASSERT_TRUE(screen);
        driver->settle();
        auto list = screen->listView();
        // The row at the top of the list, just under its pinned month header.
        auto atTop = [&](const platform::IndexPath& path) {
            // The row's position is in content coordinates, so the offset and the top inset are
            // taken off to get its distance below the visible top. A row at 700 with an offset of
            // 600 and an inset of 60 gives 40, which passes if the header is at least 39 high. The
            // extra point allows for rounding.
            const double top = list->rectForRow(path).minY() - list->contentOffset().y - list->adjustedContentInset().top;
            return top >= 0 && top <= NUVEventsListVC::HeaderHeight + 1;
        };
        // At rest the offset is minus the top inset, not zero, because the content begins below
        // the inset.
        auto atStart = [&] { return list->contentOffset().y == -list->adjustedContentInset().top; };
        const auto expected = c.scrolledTo ? screen->indexPathForEventID(*c.scrolledTo) : std::nullopt;
        if (c.scrolledTo) {
            ASSERT_TRUE(expected);
            EXPECT_TRUE(atTop(*expected)) << list->rectForRow(*expected).minY() << " at offset " << list->contentOffset().y;
        } else {
            EXPECT_TRUE(atStart()) << "offset " << list->contentOffset().y;
        }
        // The flag is cleared in every case, including those where nothing was scrolled to, so a
        // later appearance does not make up for a scroll that never happened.
        EXPECT_FALSE(screen->shouldSetDefaultScrollPosition);
        // The part about later appearances and the Today button needs a row to scroll to and is
        // run once, for the case with a running event.
        if (c.scrolledTo && *c.scrolledTo == 2) {
            EXPECT_EQ(screen->runningEvent()->eventID(), 2);
            // Back at the top, a later appearance loads again without scrolling.
            list->setContentOffset({0, -list->adjustedContentInset().top});
            // Pushing a blank controller and popping it makes the list disappear and appear again
            // without building a new screen.
            screen->navigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
            driver->runUntilIdle();
            (void)screen->navigationController()->popViewController(false);
            // The appearance's load comes back from the store's queue.
            settle();
            driver->settle();
            EXPECT_TRUE(atStart()) << "offset " << list->contentOffset().y;
            // The Today button scrolls again.
            auto bar = screen->todayView();
            ASSERT_TRUE(bar && bar->window());
            EXPECT_EQ(bar->frame().height(), NUVEventsListVC::TodayBarHeight);
            EXPECT_EQ(bar->frame().width(), window->bounds().width());
            EXPECT_EQ(bar->alpha(), 1);
            EXPECT_EQ(bar->frame().maxY(), window->bounds().height() - window->safeAreaInsets().bottom);
            // The list's bottom inset equals the bar's height, so the last rows can be scrolled
            // clear of the bar that lies over them.
            EXPECT_EQ(screen->listView()->contentInset().bottom, NUVEventsListVC::TodayBarHeight);
            auto centre = bar->convertPoint({bar->bounds().width() / 2, bar->bounds().height() / 2}, nullptr);
            EXPECT_TRUE(driver->reaches(centre, screen->todayButton())) << "the bar stays in front of the list";
            ASSERT_TRUE(driver->tap(screen->todayButton())) << driver->lastFailure();
            // The list's own scroll runs on its timer.
            advance(1);
            EXPECT_TRUE(atTop(*expected)) << "offset " << list->contentOffset().y;
        }
    }
}

// The ordering is called directly on objects made here, with no screen. Each event's ID is its
// index in the input, so the result can be read back as a list of indices.
TEST_F(MonthListTest, TheOrderSortsStablyByStartAndEventsWithoutOneKeepTheirPlaces) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::int64_t>> starts;
        std::vector<int> expected;  // indices of the input
    };
    // Events without a start hold their slots and the dated ones are sorted into the remaining
    // slots. For 30, none, 10, none, 20 the free slots are 0, 2 and 4, and the sorted indices 2,
    // 4, 0 fill them, giving 2, 1, 4, 3, 0. Equal starts stay in input order, so 20, 10, 20, 10
    // gives 1, 3, 0, 2.
    const Case cases[] = {
        {"sorted by start", {30, 10, 20}, {1, 2, 0}},
        {"equal starts keep their order", {20, 10, 20, 10}, {1, 3, 0, 2}},
        {"undated in place", {30, std::nullopt, 10, std::nullopt, 20}, {2, 1, 4, 3, 0}},
        {"all undated", {std::nullopt, std::nullopt}, {0, 1}},
    };
    auto context = store_->mainObjectContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NUVEventsListVC::Events events;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            auto made = context->insert<zova::NUVTrainingEvent>();
            made->setEventID(static_cast<std::int64_t>(i));
            made->setType(std::string("Classroom"));
            made->setStatus(std::string("registered"));
            // An event without a start is given no end either. The small numbers are taken as days
            // since 1970, and only their relation to each other matters.
            if (c.starts[i]) {
                made->setStartDate(*c.starts[i] * Day);
                made->setEndDate(*c.starts[i] * Day + Hour);
            }
            events.push_back(made);
        }
        std::vector<int> order;
        for (const auto& ordered : NUVEventsListVC::orderEvents(events)) order.push_back(static_cast<int>(*ordered->eventID()));
        EXPECT_EQ(order, c.expected);
    }
}

// Each event hides its search words in a different place: the title, the venue's address, a course
// title, a session title or a session's location. One typed text can then show which fields are
// searched.
TEST_F(MonthListTest, SearchWantsEveryWordInOneOfTheFieldsAndTakesTextLiterally) {
    auto demo = event(10, "Store Demo Day", Now + Day, Now + Day + Hour);
    auto opening = event(11, "Store Opening", Now + 2 * Day, Now + 2 * Day + Hour);
    auto lab = event(12, "Demo Lab", Now + 3 * Day, Now + 3 * Day + Hour);
    lab.set("venue", Dictionary{{"id", 1}, {"name", "Dock"}, {"formattedAddress", "5 Harbour Rd, Portland"}});
    auto course = event(13, "Product Day", Now + 4 * Day, Now + 4 * Day + Hour);
    auto withCourse = session(131, "Morning", Now + 4 * Day);
    withCourse.set("course", Dictionary{{"id", 131}, {"title", "Merchandising basics"}});
    withCourse.set("location", "Atrium");
    course.set("sessions", Array{withCourse});
    // The title holds a percent sign, an at sign, an apostrophe and a backslash, which would
    // change the meaning of a query if the typed text were pasted into a format or a quoted
    // string.
    auto literal = event(14, "Save 50%@home with O'Brien's back\\slash", Now + 5 * Day, Now + 5 * Day + Hour);
    storeEvents({demo, opening, lab, course, literal});
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tapBarItem(text(NUVEventsListVC::SearchPlaceholderKey))) << driver->lastFailure();
    advance(1);
    ASSERT_EQ(screen->navigationItem()->titleView(), screen->searchBar()) << "the field stands in for the title";

    struct Case {
        const char* typed;
        std::vector<std::string> shown;
    };
    // The events start one to five days after Now in this order, so comparing with the flat list
    // checks the order as well as the matches.
    const std::vector<std::string> all{"Store Demo Day", "Store Opening", "Demo Lab", "Product Day",
                                       "Save 50%@home with O'Brien's back\\slash"};
    // Blanks alone filter nothing. Words are matched one by one and may be found in different
    // fields: for "atrium day" the first word is in the session's location and the second in the
    // event's title. "store demo" leaves out Store Opening and Demo Lab, which have one word each.
    // Case is ignored.
    const Case cases[] = {
        {"   ", all},
        {"store demo", {"Store Demo Day"}},
        {"DEMO", {"Store Demo Day", "Demo Lab"}},
        {"harbour", {"Demo Lab"}},
        {"merchandising", {"Product Day"}},
        {"atrium day", {"Product Day"}},
        {"morning", {"Product Day"}},
        {"%@", {"Save 50%@home with O'Brien's back\\slash"}},
        {"o'brien", {"Save 50%@home with O'Brien's back\\slash"}},
        {"k\\s", {"Save 50%@home with O'Brien's back\\slash"}},
        {"%", {"Save 50%@home with O'Brien's back\\slash"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is emptied first, since typing would otherwise add to the text of the case
        // before.
        ASSERT_TRUE(driver->clearText());
        ASSERT_TRUE(driver->type(c.typed));
        driver->runUntilIdle();
        std::vector<std::string> shown;
        for (const auto& month : titles(*screen))
            for (const auto& title : month) shown.push_back(title);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(screen->noResultsView->isHidden());
    }
    ASSERT_TRUE(driver->clearText());
    ASSERT_TRUE(driver->type("nothing like it"));
    driver->runUntilIdle();
    EXPECT_TRUE(screen->arrayOfMonths.empty());
    EXPECT_FALSE(screen->noResultsView->isHidden()) << "the no-results view behind the empty list";
    EXPECT_EQ(screen->noResultsLabel()->text(), text(NUVEventsListVC::NoResultKey));

    // Cancelling has to undo everything the search changed: the filter, the no-results view, the
    // title view and the bar button. All five events lie in one month, so a single section comes
    // back.
    ASSERT_TRUE(driver->tapBarItem(text(NUVEventsListVC::CancelTitleKey))) << driver->lastFailure();
    advance(1);
    EXPECT_TRUE(screen->noResultsView->isHidden());
    EXPECT_EQ(screen->arrayOfMonths.size(), 1u);
    EXPECT_EQ(screen->arrayOfMonths.front().size(), all.size());
    EXPECT_EQ(screen->navigationItem()->titleView(), nullptr);
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().front(), screen->searchButton);
}

// One event per rule is stored, then each row is looked up by its event's ID and checked for the
// badge, selection, title colour, day texts and the layout that goes with them.
TEST_F(MonthListTest, RowsShowBadgesDaysAndColoursByTheirRules) {
    // A registered event earns its badge through the unfinished pre-work of its session's course,
    // not through being unviewed.
    auto pending = event(20, "Pending work", Now + Day, Now + Day + Hour, "Registered");
    auto work = session(201, "Prep", Now + Day);
    work.set("course", Dictionary{{"id", 201}, {"title", "Prep course"},
                                  {"assessments", Dictionary{{"preWork", Array{Dictionary{{"id", 1}, {"isCompleted", false}}}}}}});
    pending.set("sessions", Array{work});
    auto invited = event(21, "Invitation", Now + 2 * Day, Now + 2 * Day + Hour, "Invited");
    invited.set("isViewed", 0);
    auto cancelled = event(22, "Called off", Now + 3 * Day, Now + 3 * Day + Hour, "Cancelled");
    // Left unviewed on purpose: the cancelled status must suppress a badge that an invitation in
    // the same state would get.
    cancelled.set("isViewed", 0);
    auto unknown = event(23, "Odd status", Now + 4 * Day, Now + 4 * Day + Hour, "Postponed");
    auto noStatus = event(24, "No status", Now + 5 * Day, Now + 5 * Day + Hour);
    // The key is removed altogether, because a missing status is treated unlike an unknown one:
    // this row stays selectable, while "Postponed" is greyed and refused.
    noStatus.erase("status");
    noStatus.set("isViewed", 0);
    auto spanning = event(25, "Year end", December30of2024, January2of2025);
    auto viewedInvite = event(26, "Seen invitation", Now + 6 * Day, Now + 6 * Day + 2 * Day, "Invited");
    storeEvents({pending, invited, cancelled, unknown, noStatus, spanning, viewedInvite});
    auto screen = open();
    ASSERT_TRUE(screen);

    const auto grey = zova::NUVColorAdditions::colorFromHexString("#8E8E8E");
    struct Case {
        std::int64_t id;
        bool badge, selectable, greyed;
        const char* start;
        const char* end;
    };
    // The end text is empty when the event starts and ends on the same day. Days outside the
    // clock's year get a two-digit year, so event 25 shows "Dec 30, 24" and "Jan 02, 25", while
    // event 26 shows "Jul 21" and "Jul 23".
    const Case cases[] = {
        {20, true, true, false, "Jul 16", ""},
        {21, true, true, false, "Jul 17", ""},
        {22, false, false, true, "Jul 18", ""},
        {23, false, false, true, "Jul 19", ""},
        {24, true, true, false, "Jul 20", ""},
        {25, false, true, false, "Dec 30, 24", "Jan 02, 25"},
        {26, false, true, false, "Jul 21", "Jul 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Rows are found by ID because the list is sorted by start: event 25 is the earliest and
        // sits in a month of its own, ahead of the others.
        auto path = screen->indexPathForEventID(c.id);
        ASSERT_TRUE(path);
        auto cell = row(*screen, path->section, path->row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->badgeIndicator()->alpha() > 0, c.badge);
        if (c.badge) {
            EXPECT_TRUE(cell->badgeIndicator()->image()) << "the unread picture";
        }
        // An empty answer is how the list is told to refuse the selection.
        EXPECT_EQ(screen->willSelectRow(*screen->listView(), *path).has_value(), c.selectable);
        EXPECT_EQ(cell->eventTitleLabel()->textColor() == *grey, c.greyed);
        EXPECT_EQ(cell->startDate()->text().value_or(""), c.start);
        EXPECT_EQ(cell->endDate()->text().value_or(""), c.end);
        const bool oneDay = std::string(c.end).empty();
        // The higher priority wins. On a one-day row centring the start label has 750 against 10
        // for the top and bottom constraints. With two days these swap, and the gap between the
        // labels gets only 250, so it yields to the constraints that pin the labels.
        EXPECT_EQ(cell->verticalCenterStartDate()->priority(), oneDay ? 750 : 10);
        EXPECT_EQ(cell->topToStartDateConstraint()->priority(), oneDay ? 10 : 750);
        EXPECT_EQ(cell->bottomToEndDateConstraint()->priority(), oneDay ? 10 : 750);
        EXPECT_EQ(cell->spaceBetweenStartAndEnd()->priority(), oneDay ? 10 : 250);
    }
}

// One cell is given several events in turn, which stands for reuse without depending on which cell
// the list happens to dequeue.
TEST_F(MonthListTest, AReusedRowKeepsNeitherTheDaysNorTheGreyOfTheEventBefore) {
    storeEvents({event(30, "Called off", Now + Day, Now + Day + Hour, "Cancelled"), event(31, "Undated", 0, 0),
                 [] {
                     auto open = event(32, "No status", Now + 2 * Day, Now + 2 * Day + Hour);
                     open.erase("status");
                     return open;
                 }()});
    auto screen = open();
    ASSERT_TRUE(screen);
    auto cell = NUVEventCell::loadFromLayout();
    ASSERT_TRUE(cell);
    // The events come from the fetched list and not from rows, because the undated one has no row.
    auto find = [&](std::int64_t id) { return zova::NUVTrainingEventsPersistentService::eventWithID(id, *screen->fetchedEvents); };
    const auto grey = *zova::NUVColorAdditions::colorFromHexString("#8E8E8E");
    cell->setEvent(find(30));
    ASSERT_EQ(cell->eventTitleLabel()->textColor(), grey);
    // The dates must be present here, or their absence after the next event would prove nothing.
    ASSERT_TRUE(cell->eventStartDate());
    cell->setEvent(find(31));
    EXPECT_FALSE(cell->eventStartDate()) << "no days kept from the event before";
    EXPECT_FALSE(cell->eventEndDate());
    EXPECT_EQ(cell->startDate()->text().value_or(""), "");
    EXPECT_NE(cell->eventTitleLabel()->textColor(), grey);
    // The cancelled event is set again to bring the grey back, since the undated event has already
    // removed it. Only then does the event without status have a colour to reset.
    cell->setEvent(find(30));
    cell->setEvent(find(32));
    EXPECT_NE(cell->eventTitleLabel()->textColor(), grey) << "an event without status gets the default colour back";
}

TEST_F(MonthListTest, TheCopyLabelRefusesEveryAction) {
    zova::NUVCopyLabel label;
    // The label can take the focus even though it permits no action, so the refusal has to come
    // from the action check, whether or not the label itself is the sender.
    EXPECT_TRUE(label.canBecomeFirstResponder());
    for (const char* action : {"copy:", "paste:", "select:", "selectAll:", "cut:", "anything"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(label.canPerformAction(action, nullptr));
        EXPECT_FALSE(label.canPerformAction(action, &label));
    }
}

// The order of events matters here: the badge disappears and the new unread count is posted during
// the selection call, the store saves later, and the detail is pushed with its metric recorded.
TEST_F(MonthListTest, OpeningAnUnviewedOneSessionEventOnAPhonePushesTheCourseDetail) {
    auto single = event(40, "Store Opening Essentials", Now + Day, Now + Day + Hour, "Invited");
    single.set("isViewed", 0);
    single.set("sessions", Array{session(401, "Only session", Now + Day)});
    auto other = event(41, "Another invitation", Now + 2 * Day, Now + 2 * Day + Hour, "Invited");
    other.set("isViewed", 0);
    storeEvents({single, other});
    auto screen = open();
    ASSERT_TRUE(screen);
    auto cell = row(*screen, 0, 0);
    ASSERT_TRUE(cell);
    ASSERT_GT(cell->badgeIndicator()->alpha(), 0);

    std::vector<std::int64_t> counts;
    std::vector<bool> storedWhenPosted;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVTrainingEventsPersistentService::UnreadCountChangedNotification, nullptr, nullptr, [&](const platform::Notification& note) {
            auto info = note.userInfo.dictionary();
            auto value = info ? info->find(zova::NUVTrainingEventsPersistentService::UnreadCountUserInfoKey) : nullptr;
            // A missing or non-numeric count becomes -1, which cannot be mistaken for a real
            // count.
            counts.push_back(value ? value->integerValue().value_or(-1) : -1);
            // The store is read at the moment of posting, so the test can tell that the
            // notification does not wait for the save.
            auto stored = storedEvent(40);
            storedWhenPosted.push_back(stored && stored->isViewed().value_or(false));
        });
    // The method is called directly and not through a tap, so the next lines see the state before
    // any queued work has run. Two invitations were unread and one is now viewed, hence the count
    // of 1.
    screen->didSelectRow(*screen->listView(), platform::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->badgeIndicator()->alpha(), 0) << "the badge goes at once";
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.front(), 1) << "the other invitation is still unread";
    EXPECT_FALSE(storedWhenPosted.front()) << "posted before the store has saved";
    EXPECT_TRUE(waitFor([&] {
        auto stored = storedEvent(40);
        return stored && stored->isViewed().value_or(false);
    }));
    advance(1);

    auto detail = std::dynamic_pointer_cast<zova::NUVCourseDetailViewController>(screen->navigationController()->topViewController());
    ASSERT_TRUE(detail) << "the course detail is pushed";
    EXPECT_EQ(detail->event->eventID(), 40);
    // With a single session there is nothing to choose between, so the detail opens straight on
    // that session.
    ASSERT_TRUE(detail->session);
    EXPECT_EQ(detail->session->sessionID(), 401);
    EXPECT_TRUE(detail->isASingleCourseEvent);
    EXPECT_EQ(screen->navigationItem()->backButtonTitle(), text(NUVEventsListVC::BackTitleKey));
    EXPECT_EQ(screen->selectedEventID, 40);
    const auto captured = metrics();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].name, zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::MyEventViewedEvent));
    ASSERT_TRUE(captured[0].attributes.find("myEventID"));
    EXPECT_EQ(captured[0].attributes.find("myEventID")->integerValue(), 40);
    ASSERT_TRUE(captured[0].attributes.find("status"));
    ASSERT_TRUE(captured[0].attributes.find("status")->text());
    // The metric carries the status in lower case, although the event was stored with "Invited".
    EXPECT_EQ(*captured[0].attributes.find("status")->text(), "invited");
}

TEST_F(MonthListTest, RowsThatCannotBeSelectedIgnoreTheTap) {
    auto cancelled = event(50, "Called off", Now + Day, Now + Day + Hour, "Cancelled");
    // Each event has one session, which would lead straight to a course detail if the tap were let
    // through.
    cancelled.set("sessions", Array{session(501, "Only", Now + Day)});
    auto declined = event(51, "Said no", Now + 2 * Day, Now + 2 * Day + Hour, "Declined");
    declined.set("sessions", Array{session(511, "Only", Now + 2 * Day)});
    storeEvents({cancelled, declined});
    auto screen = open();
    ASSERT_TRUE(screen);
    for (std::size_t index : {0u, 1u}) {
        auto cell = row(*screen, 0, index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(cell)) << driver->lastFailure();
        advance(1);
        EXPECT_EQ(screen->navigationController()->topViewController(), screen);
        EXPECT_FALSE(screen->selectedEventID);
    }
    EXPECT_TRUE(metrics().empty());
}

TEST_F(MonthListTest, TheNotificationPathTellsWhetherTheEventWasOpened) {
    auto single = event(60, "Pushed event", Now + Day, Now + Day + Hour);
    single.set("sessions", Array{session(601, "Only", Now + Day)});
    storeEvents({single});
    auto screen = open();
    ASSERT_TRUE(screen);
    struct Case {
        const char* name;
        std::int64_t id;
        bool signedIn;
        bool opened;
    };
    // The successful case comes last because it leaves the detail on top of the navigation stack,
    // which would spoil the check of the top controller in a later case. The second case uses an
    // event that exists, so only the missing learner can explain its answer.
    const Case cases[] = {{"unknown id", 99, true, false}, {"no learner", 60, false, false}, {"found", 60, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn) zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        std::vector<bool> answers;
        screen->showDetailControllerForPushNotification(c.id, [&](bool opened) { answers.push_back(opened); });
        ASSERT_TRUE(waitFor([&] { return !answers.empty(); })) << "the completion is always called";
        // Further queued work is run before the answers are compared as a whole, so a completion
        // called twice would fail.
        settle();
        EXPECT_EQ(answers, std::vector<bool>{c.opened});
        advance(1);
        EXPECT_EQ(dynamic_cast<zova::NUVCourseDetailViewController*>(screen->navigationController()->topViewController().get()) != nullptr,
                  c.opened);
        // The learner removed for the middle case is put back, so the next case starts signed in.
        signIn();
    }
}

TEST_F(MonthListTest, PullToRefreshAsksForTheListAndTheRetryReloadsTheScreen) {
    storeEvents({event(70, "First", Now + Day, Now + Day + Hour)});
    auto screen = open();
    ASSERT_TRUE(screen);
    // The back end is changed after the screen has opened, so the second event is unknown to the
    // store until a list arrives. The first request is answered with a 204 and the list comes with
    // the retry.
    routes.listEvents({event(70, "First", Now + Day, Now + Day + Hour), event(71, "Second", Now + 2 * Day, Now + 2 * Day + Hour)}, 1);
    // Requests made while opening are dropped, so those counted below come from the pull.
    backend().clearRequests();
    auto refresh = screen->refreshControl();
    ASSERT_TRUE(refresh);
    auto listRequests = [&] {
        std::vector<std::string> queries;
        for (const auto& request : backend().requests())
            if (request.path == zovatest::EventRoutes::path("/events/list")) queries.push_back(request.query);
        return queries;
    };
    // The drag is twice the trigger distance, well past the point where refreshing starts.
    driver->drag(screen->listView(), {0, -2 * platform::RefreshControl::TriggerDistance}, {0, 0});
    ASSERT_TRUE(waitFor([&] { return !listRequests().empty(); })) << "the pull sends the list request";
    ASSERT_TRUE(waitFor([&] { return !refresh->isRefreshing(); })) << "the 204 ends refreshing";
    EXPECT_EQ(listRequests(), std::vector<std::string>{"eventScope=DETAILS&"});
    EXPECT_EQ(screen->fetchedEvents->size(), 1u) << "the list is kept";
    // The clock is moved just past the retry interval, so the retry falls due without a real wait.
    platform::Clock::shared().advance(zova::NUVEventsFetchRetryController::RetryInterval + 1);
    EXPECT_TRUE(waitFor([&] { return screen->fetchedEvents->size() == 2; })) << "the retry's list reloads the screen";
    EXPECT_EQ(titles(*screen), (std::vector<std::vector<std::string>>{{"First", "Second"}}));
}

TEST_F(MonthListTest, OnATabletTheDetailGoesBesideTheListAndTheSplitAsksBySelection) {
    // The tablet profile has to be in place before the storyboard is asked for the list, because
    // the same identifier yields a split view on a tablet.
    driver->applyProfile(platform::DeviceProfile::tablet());
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    auto single = event(80, "Beside", Now + Day, Now + Day + Hour);
    single.set("sessions", Array{session(801, "Only", Now + Day)});
    storeEvents({single, event(81, "Other", Now + 2 * Day, Now + 2 * Day + Hour)});
    auto made = zova::NUVStoryboardAdditions::eventStoryboard()->instantiateViewController(NUVEventsListVC::StoryboardIdentifier);
    auto split = std::dynamic_pointer_cast<platform::SplitViewController>(made);
    ASSERT_TRUE(split) << "a split view on a tablet";
    auto primary = std::dynamic_pointer_cast<platform::NavigationController>(split->primaryViewController());
    ASSERT_TRUE(primary);
    auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(primary->viewControllers().front());
    ASSERT_TRUE(screen);
    window->setRootViewController(split);
    // The fetched events have no value until the first load is done, which tells an unfinished
    // load from an empty list.
    ASSERT_TRUE(waitFor([&] { return screen->fetchedEvents.has_value(); }));
    driver->runUntilIdle();
    // The cast turns the screen's pointer into one to its delegate base, so both sides of the
    // comparison have the same type.
    EXPECT_EQ(split->delegate().get(), static_cast<platform::SplitViewControllerDelegate*>(screen.get()));
    EXPECT_DOUBLE_EQ(split->preferredPrimaryColumnWidthFraction(), NUVEventsListVC::PrimaryColumnFraction);
    auto secondary = std::dynamic_pointer_cast<platform::NavigationController>(split->secondaryViewController());
    ASSERT_TRUE(secondary);
    auto empty = std::dynamic_pointer_cast<platform::ListViewController>(secondary->viewControllers().front());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->listView()->backgroundView(), screen->noEventSelectedView);
    EXPECT_EQ(screen->noEventSelectedLabel()->text(), text(NUVEventsListVC::NoEventSelectedKey));

    // Nothing chosen: the split's questions are answered as handled.
    auto someone = std::make_shared<platform::ViewController>();
    // With no event selected both answers are true, so the split does nothing further by itself.
    // Once a row is chosen the same two calls return false and the split's default handling
    // applies.
    EXPECT_TRUE(screen->showViewController(*split, someone, nullptr));
    EXPECT_TRUE(screen->collapseSecondaryOntoPrimary(*split, *someone, *primary));
    EXPECT_EQ(screen->primaryViewControllerForExpanding(*split), primary);

    auto cell = row(*screen, 0, 0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell)) << driver->lastFailure();
    advance(1);
    auto shown = std::dynamic_pointer_cast<platform::NavigationController>(split->secondaryViewController());
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, secondary) << "a new navigation controller";
    auto detail = std::dynamic_pointer_cast<zova::NUVCourseDetailViewController>(shown->viewControllers().front());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->event->eventID(), 80);
    // Unlike on a phone, the list's own navigation stack is left alone and the detail goes into
    // the secondary column.
    EXPECT_EQ(primary->viewControllers().size(), 1u) << "nothing pushed beside";
    EXPECT_EQ(metrics().size(), 1u);
    EXPECT_FALSE(screen->showViewController(*split, someone, nullptr));
    EXPECT_FALSE(screen->collapseSecondaryOntoPrimary(*split, *someone, *primary));

    // Rotating to portrait changes the split's layout, and the selection has to survive that.
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::Portrait));
    advance(1);
    EXPECT_EQ(screen->listView()->indexPathForSelectedRow(), screen->indexPathForEventID(80)) << "the row stays selected";
}

}  // namespace monthlisttest
