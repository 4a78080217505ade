// The course opener of the windowed app: its option in the openers' shared form, and what it
// presents for a course the events store holds, one only the learn store describes, and neither.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/demo/DemoOpenAsset.hpp"
#include "Zova/demo/DemoOpenCourse.hpp"
#include "Zova/demo/DemoOpenEvent.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/ui/course/CourseDetailViewController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/events/ui/course/CourseDetailTestSupport.hpp"

namespace {

using zova::CourseDetailViewController;
using zova::DemoOpenCourse;

// Runs the three openers' parsers in turn over one shared argument list, so each has to remove its
// own option and value and leave the others' alone. With "--open-event 5101 --open-course 7" the
// asset parser returns nothing, the event parser takes 5101, and the course parser still finds 7,
// which empties the list.
TEST(DemoOpenCourseTest, TheOpenersTakeTheirOwnOptionsEachWithOnePositiveID) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::int64_t> asset, event, course;
        bool error;
        std::vector<std::string> left;
    } cases[] = {
        {{"--open-course", "9813", "--dark"}, std::nullopt, std::nullopt, 9813, false, {"--dark"}},
        {{"--open-event", "5101", "--open-course", "7"}, std::nullopt, 5101, 7, false, {}},
        {{"--open-asset", "2008", "--open-event", "5101"}, 2008, 5101, std::nullopt, false, {}},
        {{"--open-course"}, std::nullopt, std::nullopt, std::nullopt, true, {}},
        {{"--open-course", "0"}, std::nullopt, std::nullopt, std::nullopt, true, {}},
        {{"--open-event", "51x"}, std::nullopt, std::nullopt, std::nullopt, true, {}},
        {{"--open-event", "-5101", "--dark"}, std::nullopt, std::nullopt, std::nullopt, true, {"--dark"}},
    };
    for (auto& c : cases) {
        // Built before parsing, since the parsers remove arguments from this same list. The size
        // check covers the row holding a lone "--open-course", where there is no second element to
        // read.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::string error;
        // All three calls share one error string. In the "51x" row the event parser sets it and
        // the course parser runs afterwards, so a parser that doesn't find its option must leave
        // an earlier message in place.
        EXPECT_EQ(zova::DemoOpenAsset::takeOption(c.args, &error), c.asset);
        EXPECT_EQ(zova::DemoOpenEvent::takeOption(c.args, &error), c.event);
        EXPECT_EQ(DemoOpenCourse::takeOption(c.args, &error), c.course);
        EXPECT_EQ(!error.empty(), c.error) << error;
        EXPECT_EQ(c.args, c.left);
    }
    // The table only checks that some error was set; here the wording is pinned for a missing
    // value and for a bad one, which is quoted back.
    std::vector<std::string> args{"--open-course"};
    std::string error;
    (void)DemoOpenCourse::takeOption(args, &error);
    EXPECT_EQ(error, "--open-course needs a course ID");
    args = {"--open-event", "x"};
    // Emptied so that the next comparison can't see text from the course parser.
    error.clear();
    (void)zova::DemoOpenEvent::takeOption(args, &error);
    EXPECT_EQ(error, "--open-event needs a positive event ID, not x");
}

class DemoOpenCourseScreenTest : public coursedetailtest::CourseDetailScreenTest {
protected:
    // The learner's asset record of a course, as the learn sync stores it.
    void courseAsset(std::int64_t id, const std::string& title, std::optional<std::int64_t> minutes) {
        // The description and image address are derived from the title and ID, so the test can
        // rebuild the expected values from those two alone.
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setTitle(title);
        meta->setDesc(std::string("About ") + title);
        meta->setTimeOnTask(minutes);
        meta->setAssetImageURL(std::string("https://images.example.com/") + std::to_string(id) + ".png");
        meta->setResourceAssetType(std::string("COURSE"));
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setLearnerID(eventtest::Learner);
        user->setAssetID(id);
        // Links the learner's record to the metadata before the single save, which stores both
        // objects together.
        user->setMetaData(meta);
        // A failed assertion here only returns from this helper; the calling test carries on.
        ASSERT_TRUE(main()->save());
    }
};

// Checks the lookup on its own first, then presentation in a window, where a failed open comes
// before a successful one on the same host.
TEST_F(DemoOpenCourseScreenTest, TheStoredCourseElseTheAssetsStandInElseNothingAndOneLine) {
    ASSERT_TRUE(storedCourse(eventtest::courseJSON(621), "Registered", 61));
    // Also described by an asset: the stored course still wins.
    courseAsset(621, "Asset of 621", 15);
    courseAsset(622, "Advanced Clienteling", 45);
    courseAsset(623, "No Length", 0);

    auto stored = DemoOpenCourse::screenForCourse(621);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->course);
    EXPECT_EQ(stored->course->courseID(), 621);
    EXPECT_EQ(stored->course->title(), "Course 621");
    EXPECT_FALSE(stored->unavailableCourse);

    struct Case {
        std::int64_t id;
        std::string title;
        std::optional<std::int64_t> duration;
    };
    // A stored 45 comes through as 45, while a stored 0 is expected as no duration at all.
    const Case standIns[] = {{622, "Advanced Clienteling", 45}, {623, "No Length", std::nullopt}};
    for (const auto& c : standIns) {
        SCOPED_TRACE(c.id);
        auto screen = DemoOpenCourse::screenForCourse(c.id);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->course);
        ASSERT_TRUE(screen->unavailableCourse);
        EXPECT_EQ(screen->unavailableCourse->courseID, c.id);
        EXPECT_EQ(screen->unavailableCourse->title, c.title);
        EXPECT_EQ(screen->unavailableCourse->titleDesc, "About " + c.title);
        EXPECT_EQ(screen->unavailableCourse->courseDuration, c.duration);
        EXPECT_EQ(screen->unavailableCourse->imageURL, "https://images.example.com/" + std::to_string(c.id) + ".png");
    }

    // The host becomes the window's root and pending work is drained before anything is presented
    // on it.
    auto host = std::make_shared<platform::ViewController>();
    window->setRootViewController(host);
    driver->runUntilIdle();
    {
        // The capture is limited to this block, so the total of one entry counts only what the
        // failed open logs, not the later successful one.
        platform::LogCapture log;
        EXPECT_FALSE(DemoOpenCourse::presentCourse(624, host));
        EXPECT_EQ(log.countContaining("no stored course 624 to open", "demo"), 1u);
        EXPECT_EQ(log.entries().size(), 1u) << "one line";
    }
    // The failed open must leave the host without a presented controller, so the one found further
    // down can only come from opening 622.
    EXPECT_FALSE(host->presentedViewController());

    ASSERT_TRUE(DemoOpenCourse::presentCourse(622, host));
    // Lets the presentation finish before the host is inspected.
    driver->runUntilIdle();
    // The detail screen is presented inside a navigation controller, so it is reached through the
    // top of that stack. Each cast gives null on a different type, which the assertions catch
    // before the pointer is used.
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(navigation);
    auto shown = std::dynamic_pointer_cast<CourseDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->unavailableCourse);
    EXPECT_EQ(shown->unavailableCourse->courseID, 622);
}

}  // namespace
