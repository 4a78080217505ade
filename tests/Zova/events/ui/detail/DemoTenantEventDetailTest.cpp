/*
 * Checks the demo tenant's data through the app's own services instead of reading it directly.
 * SetUp installs the tenant on the local back end, signs the learner in with the tenant's token
 * and fetches the event list; the cases then read the records this left in the store. They depend
 * on the demo's event ids and on its exact number of course-work items, so a change to the demo
 * data may need a change here.
 */
#include <gtest/gtest.h>

#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace eventservicetest {
namespace {

// What the demo's event detail reads from the tenant: pictures on this server, the course-work
// items' keys, a virtual event about to start.
class DemoTenantEventDetailTest : public EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        tenant_.install(backend());
        // The session carries the tenant's own token, and both it and the routes must be in place
        // before the list is fetched.
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, tenant_.authToken()));
        Answer answer;
        fetchList(answer);
        ASSERT_FALSE(answer.error) << answer.message();
    }
    // Reads the main context and fetches nothing from the back end, so it shows what the last
    // fetch stored.
    std::shared_ptr<zova::NUVTrainingEvent> stored(std::int64_t id) { return zova::NUVTrainingEvent::fetchRequestForEventID(id, main()); }
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantEventDetailTest, TheEventPictureIsServedByTheBackEnd) {
    auto event = stored(5101);
    ASSERT_TRUE(event);
    auto address = event->displayImageURL();
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, backend().baseURL() + "/images/events/5101.png");
    EXPECT_EQ(address->find("cdn.zova.example"), std::string::npos);
    // The details route answers the same address.
    Answer details;
    // This fetch updates the same event, so comparing with the address kept from the list shows
    // whether the two routes agree.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(5101, details.completion());
    ASSERT_TRUE(answered(details));
    EXPECT_EQ(stored(5101)->displayImageURL(), address);
}

TEST_F(DemoTenantEventDetailTest, CourseWorkItemsCarryTheKeysTheScreensRead) {
    int assessments = 0, resources = 0, taken = 0;
    for (const auto& course : all<zova::NUVTrainingCourse>()) {
        // Each course is read twice, once for the items before the event and once for those after
        // it.
        for (bool post : {false, true}) {
            for (const auto& item : course->courseWorkAssessments(post)) {
                ++assessments;
                EXPECT_TRUE(item.find("title") && item.find("title")->text()) << course->courseID().value_or(0);
                // The integer is optional, so this asks that the key holds a number; an id of 0
                // would pass.
                EXPECT_TRUE(item.find("assessmentID") && item.find("assessmentID")->integerValue());
                EXPECT_TRUE(item.find("principalAssessmentID") && item.find("principalAssessmentID")->integerValue());
                if (item.find("percentage")) {
                    ++taken;
                    EXPECT_EQ(item.find("isCompleted")->boolValue(), true) << "a score only on a taken quiz";
                }
            }
            for (const auto& item : course->courseWorkResources(post)) {
                ++resources;
                EXPECT_TRUE(item.find("title") && item.find("title")->text());
                EXPECT_TRUE(item.find("isCompleted") && item.find("isCompleted")->boolValue());
            }
        }
    }
    // The checks in the loops pass when there are no items at all; the exact totals make sure that
    // they ran.
    EXPECT_EQ(assessments, 15);
    EXPECT_EQ(resources, 15);
    EXPECT_EQ(taken, 1);
    // The demo walks into the prerequisites of 5101: more than one item, so the course-work list.
    auto event = stored(5101);
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->hasPreWork());
}

TEST_F(DemoTenantEventDetailTest, TheVirtualEventStartsWithinHoursWithItsCheckInPage) {
    auto event = stored(5102);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->onlineEventCheckInURL(), std::string("https://events.zova.example/5102/check-in"));
    EXPECT_EQ(event->virtualThresholdEnabled(), true);
    auto start = event->startDateValue();
    ASSERT_TRUE(start);
    EXPECT_GT(*start, Now);
    // Both limits are relative to the test's Now: the start lies strictly after it and at most six
    // hours later, so an event already begun fails.
    EXPECT_LE(*start, Now + 6 * Hour);
}

}  // namespace
}  // namespace eventservicetest
