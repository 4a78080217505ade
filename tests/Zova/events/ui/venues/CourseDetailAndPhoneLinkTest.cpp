// The least course detail: made by the "Event" scene, titled by its course title and taking the
// event's kind; and phone links leaving the app through the opener.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "tests/Zova/events/ui/venues/VenueTestSupport.hpp"

namespace venuetest {
namespace {

using zova::NUVCourseDetailViewController;

// Checks two separate things: what a course detail screen shows once it has taken in its event and
// session, and which phone links the opener accepts. The first test stores one event with two
// sessions and shows a new screen for each way the title can be chosen. The second asks canOpen
// about each address, then sends one refused and one accepted link through open and reads back
// what was recorded.
class CourseDetailTest : public VenueTest {};

TEST_F(CourseDetailTest, TheTitleIsTheEventsForASingleCourseEventElseTheSessionsOrItsCourses) {
    Dictionary session = eventtest::sessionJSON(301);
    session.set("course", eventtest::courseJSON(401));
    // This session loses its title but keeps a course, which leaves the course's title as the one
    // to fall back on.
    Dictionary untitled = eventtest::sessionJSON(302);
    untitled.erase("title");
    untitled.set("course", eventtest::courseJSON(402));
    Dictionary event = eventtest::eventJSON(81);
    event.set("type", "Virtual");
    event.set("sessions", Array{session, untitled});
    auto stored = storedEvents({event}).front();
    ASSERT_TRUE(stored);
    // Looks sessions up by id, so the cases don't depend on the order in which the event returns
    // them; an unknown id gives null, which the assertion below catches.
    auto sessionNamed = [&](std::int64_t id) -> std::shared_ptr<zova::NUVTrainingSession> {
        for (const auto& candidate : stored->sessions().objects())
            if (candidate->sessionID() == id) return candidate;
        return nullptr;
    };
    ASSERT_TRUE(sessionNamed(301) && sessionNamed(302));
    struct Case {
        const char* name;
        bool singleCourse;
        std::shared_ptr<zova::NUVTrainingSession> session;
        std::string title;
    };
    // Session 301 appears twice on purpose: with the single-course flag the event's title wins
    // over the session's own, without it "Session 301" does. Session 302 falls through to "Course
    // 402", and no session gives an empty title.
    const Case cases[] = {
        {"single-course event", true, sessionNamed(301), "Event 81"},
        {"a session's own title", false, sessionNamed(301), "Session 301"},
        {"an untitled session: its course's", false, sessionNamed(302), "Course 402"},
        {"no session", false, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::dynamic_pointer_cast<NUVCourseDetailViewController>(zova::NUVStoryboardAdditions::instantiateCourseDetail());
        ASSERT_TRUE(screen);
        screen->event = stored;
        screen->session = c.session;
        screen->isASingleCourseEvent = c.singleCourse;
        // Deliberately different from the stored type, Virtual, so the last check can tell that
        // showing the screen replaced it.
        screen->eventType = zova::EventType::Challenge;
        show(screen);
        EXPECT_EQ(screen->courseTitle(), c.title);
        EXPECT_EQ(screen->navigationItem()->title(), c.title);
        EXPECT_EQ(screen->eventType, zova::EventType::Virtual) << "the event's own kind replaces the opener's";
    }
}

TEST_F(CourseDetailTest, APhoneNumberLinkCanBeOpenedAndReachesTheHandler) {
    struct Case {
        const char* address;
        bool opens;
    };
    // The scheme may be in either case. After it come an optional plus and then digits, stars,
    // hashes or commas, with at least one digit, so "tel:+" and "tel:#*" are refused. Spaces,
    // brackets, hyphens, letters, parameters and a trailing line break are refused too, not
    // stripped.
    const Case cases[] = {
        {"tel:+15550109999", true},
        {"tel:5550109999", true},
        {"TEL:911", true},
        {"tel:*31#5550100;ext=1", false},
        {"tel:*31#5550100,2", true},
        {"tel:+1 (555) 010-9999", false},
        {"tel:+1-555-010-9999", false},
        {"tel:", false},
        {"tel:+", false},
        {"tel:#*", false},
        {"tel:555a", false},
        {"tel:+15550109999\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(platform::ExternalURLOpener::canOpen(c.address), c.opens);
    }
    // The limit counts what follows the scheme: 64 digits pass and 65 do not.
    EXPECT_FALSE(platform::ExternalURLOpener::canOpen("tel:" + std::string(65, '5'))) << "a bounded number";
    EXPECT_TRUE(platform::ExternalURLOpener::canOpen("tel:" + std::string(64, '5')));
    // Recording starts before the first open, so the exact list at the end also shows that the
    // refused link never reached the handler.
    recordOpenedAddresses();
    EXPECT_FALSE(platform::ExternalURLOpener::open("tel:+1 (555) 010-9999"));
    EXPECT_TRUE(platform::ExternalURLOpener::open("tel:+15550109999"));
    EXPECT_EQ(waitForOpened(1), (std::vector<std::string>{"tel:+15550109999"}));
}

}  // namespace
}  // namespace venuetest
