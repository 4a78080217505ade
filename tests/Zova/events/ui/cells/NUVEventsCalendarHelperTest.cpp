// The calendar helper over the real calendar store and entry editor: the entry built from an
// event (title, dates, the place by kind, the check-in address when it is a URL, one alarm 15
// minutes before, the default calendar), the saved entry found again by the event's identifier
// and a new one when it is gone, and the editor presented over the screen (form sheet on a
// tablet, the screen its delegate when it takes that role) saving through the store.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/calendar/testing/CalendarEditDriver.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/calendar/NUVEventEditViewController.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace calendarhelpertest {

using platform::Dictionary;
using platform::Value;
using eventtest::Hour;
using eventtest::Now;
using zova::NUVEventsCalendarHelper;

// A screen that hears how the editor ended.
class DelegateScreen : public platform::ViewController, public platform::CalendarEntryEditViewDelegate {
public:
    void calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor, platform::CalendarEntryEditAction action) override {
        actions.push_back(action);
        if (auto entry = editor.entry()) savedIdentifier = entry->identifier();
        dismiss(false);
    }
    std::vector<platform::CalendarEntryEditAction> actions;
    std::optional<std::string> savedIdentifier;
};

class NUVEventsCalendarHelperTest : public eventcellstest::EventCellsTest {
protected:
    static Dictionary venue() {
        return Dictionary{{"id", 77}, {"name", "Hall 77"}, {"formattedAddress", "12 Main St\nParis"}};
    }
};

TEST_F(NUVEventsCalendarHelperTest, TheNewEntryCarriesTheEventsTimesPlaceLinkAndAlarm) {
    const struct {
        const char* name;
        std::optional<std::string> type;
        bool withVenue;
        std::optional<std::string> sessionLocation;
        std::optional<std::string> checkIn;
        std::optional<std::string> location;
        std::optional<std::string> url;
    } cases[] = {
        {"no type reads as classroom", std::nullopt, true, std::nullopt, std::nullopt, "Hall 77, 12 Main St, Paris", std::nullopt},
        {"in store", "In Store", true, std::nullopt, std::nullopt, "Hall 77, 12 Main St, Paris", std::nullopt},
        {"virtual with venue and link", "Virtual", true, std::nullopt, "https://meet.example.com/j/5101", "Hall 77, 12 Main St, Paris",
         "https://meet.example.com/j/5101"},
        {"a link that is no URL", "Virtual", false, std::nullopt, "not a link at all", std::nullopt, std::nullopt},
        {"challenge: the session's place over the venue's lines", "Challenge", true, "Booth 3", std::nullopt,
         "Booth 3\nHall 77\n12 Main St\nParis", std::nullopt},
        {"challenge session without a place", "Challenge", true, std::nullopt, std::nullopt, "Hall 77\n12 Main St\nParis", std::nullopt},
        {"challenge without a venue", "Challenge", false, "Booth 3", std::nullopt, std::nullopt, std::nullopt},
        {"classroom without a venue", "Classroom", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    auto store = platform::CalendarStore::make();
    NUVEventsCalendarHelper helper(store, nullptr);
    std::int64_t id = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventtest::eventJSON(++id, "Registered", Now + 4 * Hour);
        if (c.type) json.set("type", *c.type);
        else json.erase("type");
        if (c.withVenue) json.set("venue", venue());
        auto session = eventtest::sessionJSON(id);
        if (c.sessionLocation) session.set("location", *c.sessionLocation);
        json.set("sessions", platform::Array{Value(session)});
        if (c.checkIn) json.set("thankyouUrl", *c.checkIn);
        auto event = stored(json);
        ASSERT_TRUE(event);
        auto entry = helper.addToCalendar(*event);
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->identifier()) << "not saved";
        EXPECT_EQ(entry->title(), "Event " + std::to_string(id));
        // The event's own start and end (a challenge's are read through its status rule).
        ASSERT_TRUE(entry->startDate() && entry->endDate() && event->startDateValue() && event->endDateValue());
        EXPECT_EQ(entry->startDate()->timeIntervalSince1970, double(*event->startDateValue()) / 1000);
        EXPECT_EQ(entry->endDate()->timeIntervalSince1970, double(*event->endDateValue()) / 1000);
        EXPECT_EQ(entry->structuredLocation() ? std::optional(entry->structuredLocation()->title) : std::nullopt, c.location);
        EXPECT_EQ(entry->url() ? std::optional(entry->url()->absoluteString()) : std::nullopt, c.url);
        ASSERT_EQ(entry->alarms().size(), 1u);
        EXPECT_EQ(entry->alarms().front().relativeOffset, -900);
        EXPECT_EQ(entry->calendar(), store->defaultCalendarForNewEvents());
    }
}

// An event without a title or times gives an entry titled "" with the store's own dates left as
// they are (none), which the editor then refuses to save.
TEST_F(NUVEventsCalendarHelperTest, AnEventWithoutTitleOrTimesLeavesThemUnset) {
    auto json = eventtest::eventJSON(7101);
    json.erase("title");
    json.erase("startDateTime");
    json.erase("endDateTime");
    auto event = stored(json);
    ASSERT_TRUE(event);
    auto entry = NUVEventsCalendarHelper(platform::CalendarStore::make(), nullptr).addToCalendar(*event);
    EXPECT_EQ(entry->title(), "");
    EXPECT_FALSE(entry->startDate());
    EXPECT_FALSE(entry->endDate());
}

// The saved entry comes back by the event's identifier; an identifier the calendar no longer
// holds gives a new entry built as for a first addition.
TEST_F(NUVEventsCalendarHelperTest, TheSavedEntryIsFoundAgainAndAGoneOneIsBuiltAnew) {
    auto event = stored(eventtest::eventJSON(7201, "Registered", Now + 4 * Hour));
    ASSERT_TRUE(event);
    auto store = platform::CalendarStore::make();
    NUVEventsCalendarHelper helper(store, nullptr);
    auto first = helper.addToCalendar(*event);
    first->setTitle("Renamed in the calendar");
    ASSERT_TRUE(store->save(*first));
    ASSERT_TRUE(first->identifier());

    event->setCalendarEventIdentifier(*first->identifier());
    auto found = NUVEventsCalendarHelper(platform::CalendarStore::make(), nullptr).entryForEvent(*event);
    EXPECT_EQ(found->identifier(), first->identifier());
    EXPECT_EQ(found->title(), "Renamed in the calendar");

    ASSERT_TRUE(store->remove(*found));
    auto rebuilt = helper.entryForEvent(*event);
    EXPECT_FALSE(rebuilt->identifier());
    EXPECT_EQ(rebuilt->title(), "Event 7201");

    event->setCalendarEventIdentifier(std::nullopt);
    EXPECT_FALSE(helper.entryForEvent(*event)->identifier());
}

// The editor shows the entry over the screen; on a tablet as a 600 x 600 form sheet. A screen
// that takes the delegate role hears the save, and the store holds the entry afterwards.
TEST_F(NUVEventsCalendarHelperTest, TheEditorIsPresentedOverTheScreenAndSavesThroughTheStore) {
    auto event = stored(eventtest::eventJSON(7301, "Registered", Now + 4 * Hour));
    ASSERT_TRUE(event);
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        driver->applyProfile(tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = std::make_shared<DelegateScreen>();
        window->setRootViewController(screen);
        driver->runUntilIdle();
        auto store = platform::CalendarStore::make();
        auto editor = NUVEventsCalendarHelper(store, screen).presentEventEditor(*event);
        driver->settle();
        ASSERT_TRUE(editor);
        EXPECT_EQ(screen->presentedViewController(), editor);
        EXPECT_EQ(editor->eventStore(), store);
        EXPECT_EQ(editor->editViewDelegate(), std::static_pointer_cast<platform::CalendarEntryEditViewDelegate>(screen));
        EXPECT_EQ(editor->entry()->title(), "Event 7301");
        EXPECT_EQ(editor->preferredContentSize(), (platform::Size{600, 600}));
        if (tablet) {
            EXPECT_EQ(driver->presented().style, platform::ViewController::ModalPresentationStyle::FormSheet);
        }
        EXPECT_EQ(editor->modalPresentationStyle() == platform::ViewController::ModalPresentationStyle::FormSheet, tablet);

        platform::CalendarEditDriver calendar(*driver);
        ASSERT_TRUE(calendar.tapAdd()) << calendar.lastFailure();
        driver->settle();
        ASSERT_EQ(screen->actions.size(), 1u);
        EXPECT_EQ(screen->actions.front(), platform::CalendarEntryEditAction::Saved);
        ASSERT_TRUE(screen->savedIdentifier);
        auto saved = platform::CalendarStore::make()->entryWithIdentifier(*screen->savedIdentifier);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->alarms(), std::vector<platform::CalendarAlarm>{platform::CalendarAlarm::withRelativeOffset(-900)});
        EXPECT_FALSE(screen->presentedViewController());
    }
}

// A screen that does not take the delegate role presents the editor without a delegate (the
// editor then dismisses itself).
TEST_F(NUVEventsCalendarHelperTest, AScreenWithoutTheDelegateRoleIsNotTheDelegate) {
    auto event = stored(eventtest::eventJSON(7401, "Registered", Now + 4 * Hour));
    ASSERT_TRUE(event);
    auto screen = std::make_shared<platform::ViewController>();
    window->setRootViewController(screen);
    driver->runUntilIdle();
    auto editor = NUVEventsCalendarHelper(platform::CalendarStore::make(), screen).presentEventEditor(*event);
    driver->settle();
    EXPECT_EQ(screen->presentedViewController(), editor);
    EXPECT_FALSE(editor->editViewDelegate());
    platform::CalendarEditDriver calendar(*driver);
    ASSERT_TRUE(calendar.tapCancel()) << calendar.lastFailure();
    driver->settle();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(platform::CalendarStore::make()->entries().value_or(std::vector<platform::CalendarEntry>{}).size(), 0u);
}

}  // namespace calendarhelpertest
