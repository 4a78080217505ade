// A challenge event's sessions are an unordered set: the entry's place comes from the one that
// starts first, then the smallest sessionID, whatever order the server listed them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace challengesessiontest {
namespace {

using eventtest::Hour;
using eventtest::Now;
using platform::Dictionary;
using platform::Value;
using zova::NUVEventsCalendarHelper;

class ChallengeSessionTest : public eventcellstest::EventCellsTest {};

TEST_F(ChallengeSessionTest, TheEarliestSessionThenTheSmallestIDGivesThePlace) {
    struct Listed {
        std::int64_t id;
        std::optional<std::int64_t> start;
    };
    // The ID decides between equal starts, as with 41 and 45, and not before the start does: 51 is
    // smaller than 57 but has no date, so 57 is chosen.
    const struct {
        const char* name;
        std::vector<Listed> sessions;
        std::int64_t chosen;
    } cases[] = {
        {"earliest listed last", {{31, Now + 5 * Hour}, {32, Now + 3 * Hour}, {33, Now + 4 * Hour}}, 32},
        {"a tie on the start", {{45, Now + 3 * Hour}, {41, Now + 3 * Hour}, {43, Now + 6 * Hour}}, 41},
        {"an undated session comes last", {{51, std::nullopt}, {57, Now + 9 * Hour}}, 57},
        {"only one", {{61, Now + Hour}}, 61},
    };
    std::int64_t eventID = 7600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventtest::eventJSON(++eventID, "Registered", Now + 2 * Hour);
        json.set("type", "Challenge");
        json.set("venue", Dictionary{{"id", 77}, {"name", "Hall 77"}, {"formattedAddress", "12 Main St"}});
        platform::Array sessions;
        for (const auto& listed : c.sessions) {
            // A session's ID is the event's ID times 100 plus the listed number, which keeps the
            // IDs distinct across the rows. The first row's event is 7601, so its expected session
            // is 760100 + 32 = 760132.
            auto session = eventtest::sessionJSON(eventID * 100 + listed.id, listed.start.value_or(0));
            // Both keys are removed because a start of 0 would be a real date, earlier than the
            // other sessions, and the undated one would win.
            if (!listed.start) {
                session.erase("startDateTime");
                session.erase("endDateTime");
            }
            // The booth carries the session's number, so the entry's location text tells which
            // session it was taken from.
            session.set("location", "Booth " + std::to_string(listed.id));
            sessions.push_back(Value(session));
        }
        json.set("sessions", sessions);
        auto event = stored(json);
        ASSERT_TRUE(event);
        auto chosen = NUVEventsCalendarHelper::challengeSession(*event);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->sessionID(), eventID * 100 + c.chosen);
        auto entry = NUVEventsCalendarHelper(platform::CalendarStore::make(), nullptr).addToCalendar(*event);
        ASSERT_TRUE(entry->structuredLocation());
        // The session's own location leads, followed by the venue's name and address on lines of
        // their own.
        EXPECT_EQ(entry->structuredLocation()->title, "Booth " + std::to_string(c.chosen) + "\nHall 77\n12 Main St");
    }
}

TEST_F(ChallengeSessionTest, AnEventWithoutSessionsHasNone) {
    auto json = eventtest::eventJSON(7700, "Registered", Now + 2 * Hour);
    json.set("type", "Challenge");
    json.set("venue", Dictionary{{"id", 78}, {"name", "Hall 78"}});
    auto event = stored(json);
    ASSERT_TRUE(event);
    EXPECT_FALSE(NUVEventsCalendarHelper::challengeSession(*event));
    // The venue is not enough by itself: Hall 78 is set, yet with no session to choose the entry
    // gets no structured location.
    EXPECT_FALSE(NUVEventsCalendarHelper(platform::CalendarStore::make(), nullptr).addToCalendar(*event)->structuredLocation());
}

}  // namespace
}  // namespace challengesessiontest
