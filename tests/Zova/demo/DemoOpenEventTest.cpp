// The event opener of the windowed app: the stored event presented in the scene's event detail
// inside a navigation controller, and an event the store does not hold opening nothing with one
// log line. (Its option is checked with the other openers' in DemoOpenCourseTest.)
#include <gtest/gtest.h>

#include <memory>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/demo/DemoOpenEvent.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "tests/Zova/events/ui/course/CourseDetailTestSupport.hpp"

namespace {

using platform::Array;
using zova::DemoOpenEvent;
using zova::NUVStoryboardAdditions;

class DemoOpenEventTest : public coursedetailtest::CourseDetailScreenTest {
protected:
    void SetUp() override {
        CourseDetailScreenTest::SetUp();
        // The "Discover" scene with the event detail: a scene loaded without it is forgotten first.
        const auto has = [] {
            return NUVStoryboardAdditions::hasScreen(NUVStoryboardAdditions::DiscoverStoryboardName, DemoOpenEvent::ScreenIdentifier);
        };
        if (!has() || !NUVStoryboardAdditions::discoverStoryboard()->instantiateViewController(DemoOpenEvent::ScreenIdentifier)) {
            NUVStoryboardAdditions::resetForTesting();
            zova::registerEventScreenLayouts();
        }
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        host.reset();
        CourseDetailScreenTest::TearDown();
        NUVStoryboardAdditions::resetForTesting();
    }

    std::shared_ptr<platform::ViewController> host;
};

TEST_F(DemoOpenEventTest, TheStoredEventOpensInTheScenesDetailElseNothingAndOneLine) {
    routes.listEvents(Array{eventtest::eventJSON(5101)});
    eventservicetest::Answer answer;
    fetchList(answer);
    {
        platform::LogCapture log;
        EXPECT_FALSE(DemoOpenEvent::presentStoredEvent(5199, host));
        EXPECT_EQ(log.countContaining("no stored event 5199 to open", "demo"), 1u);
        EXPECT_EQ(log.entries().size(), 1u) << "one line";
    }
    driver->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());

    ASSERT_TRUE(DemoOpenEvent::presentStoredEvent(5101, host));
    driver->runUntilIdle();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(navigation);
    auto detail = std::dynamic_pointer_cast<zova::EventDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->event);
    EXPECT_EQ(detail->event->eventID(), 5101);
    EXPECT_EQ(detail->event->managedObjectContext(), main()) << "the main context's copy";
}

}  // namespace
