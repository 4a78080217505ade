/*
 * Installs the demo tenant in the in-process back end, signs the learner in with the tenant's
 * token and fetches the event list through the app's service. The fetch fills the store, and the
 * later checks read the stored events, sessions, courses and venues from it. The event details and
 * active quiz requests then go to the same back end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace eventservicetest {
namespace {

// The events the demo command serves, through the app's own services.
class DemoTenantEventsTest : public EventServiceTest {
protected:
    // The base class signs in with its own token first, so the tenant's token has to be set after
    // it to replace it.
    void SetUp() override {
        EventServiceTest::SetUp();
        tenant_.install(backend());
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, tenant_.authToken()));
    }
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantEventsTest, TheDemoLearnerGetsEventsOfEveryTypeWithTheirCourseWork) {
    Answer answer;
    fetchList(answer);
    ASSERT_FALSE(answer.error) << answer.message();
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{5101, 5102, 5103, 5104, 5105, 5106, 5107, 5108, 5109, 5110, 5111, 5112, 5113}));
    EXPECT_EQ(all<zova::NUVTrainingSession>().size(), 18u);
    EXPECT_EQ(all<zova::NUVTrainingCourse>().size(), 14u);
    EXPECT_EQ(all<zova::NUVTrainingEventVenue>().size(), 8u);
    std::set<std::string> types;
    // The set folds repeated types into one. An event without a type adds an empty string, which
    // makes the comparison below fail.
    for (const auto& event : all<zova::NUVTrainingEvent>()) types.insert(event->type().value_or(""));
    EXPECT_EQ(types, (std::set<std::string>{"Classroom", "Virtual", "In Store", "Challenge"}));

    // This lookup takes no answer object and works on what fetchList stored, so it has to follow
    // the fetch.
    auto [event, session] = zova::NUVTrainingEventsPersistentService::applicableSessionForCourse(7101);
    ASSERT_TRUE(event && session);
    EXPECT_EQ(event->eventID(), 5101);
    EXPECT_EQ(session->course()->resourceAssetIDs(false), (std::vector<std::int64_t>{2001, 2002}));
    EXPECT_TRUE(event->hasPreWork());

    Answer details;
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(5102, details.completion());
    ASSERT_TRUE(answered(details));
    EXPECT_FALSE(details.error);

    // The flag is set after the items are copied, so once the wait sees it the result is ready to
    // read.
    std::atomic<bool> polled{false};
    std::optional<Array> active;
    // Two sessions are asked about and one item comes back, for 6101, so 6201 has no active quiz.
    NUVTrainingEventsNetworksService::fetchActiveQuizListWithSessoinIDs({6101, 6201}, [&](const auto& items, const auto&) {
        active = items;
        polled = true;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return polled.load(); }));
    ASSERT_TRUE(active);
    ASSERT_EQ(active->size(), 1u);
    EXPECT_EQ((*active)[0]["sessionId"], Value(6101));
}

}  // namespace
}  // namespace eventservicetest
