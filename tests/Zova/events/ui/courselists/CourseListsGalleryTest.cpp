// The two catalogue entries draw their fixture: the quiz rows as handed, the resources in the
// course's order although given out of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace courseliststest {
namespace {

// Builds catalogue entries in the test window and undoes the shared state they touch: bundle path,
// localizer, learn store and session.
class CourseListsGalleryTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The main bundle is shared by the whole process, so its path is kept for TearDown to put
        // back.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        // The entries have to be in the catalogue before build() can ask for them by name.
        zova::registerCourseListsGallery(platform::ScreenCatalogue::shared());
    }
    void TearDown() override {
        // The screen goes first and the loop runs dry, so that nothing on display still uses the
        // store or the learner when they are taken away.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        zova::NUVLearnPersistentService::useStore(nullptr);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }
    // Returns null when the root is not a navigation controller or its top screen is of another
    // class, so one assertion in the test covers both.
    template <class Screen>
    std::shared_ptr<Screen> build(const std::string& name) {
        EXPECT_TRUE(platform::ScreenCatalogue::shared().build(name, *window));
        driver->runUntilIdle();
        // Layout follows the idle run, so that rows loaded in the meantime have cells before a
        // test counts them.
        window->layoutIfNeeded();
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
    }

private:
    std::string savedBundle_;
};

TEST_F(CourseListsGalleryTest, TheEntriesShowTheirFixtureRows) {
    auto quizzes = build<zova::NUVCourseQSPListViewController>("courses.qspList");
    ASSERT_TRUE(quizzes);
    EXPECT_EQ(quizzes->listView()->numberOfRows(0), 4u);
    // The ids are matched as one string, which fixes their order as well as their presence.
    EXPECT_NE(quizzes->describeLine().find("assessments=[8101,8102,8103,8104]"), std::string::npos) << quizzes->describeLine();

    auto resources = build<zova::CourseResourceListViewController>("courses.resourceList");
    ASSERT_TRUE(resources);
    EXPECT_EQ(resources->listView()->numberOfRows(0), 3u);
    EXPECT_NE(resources->describeLine().find("assets=[7801,7802,7803]"), std::string::npos) << resources->describeLine();
    // Checks drawn cells and not just the row count: the three resources must all be on screen at
    // once.
    EXPECT_EQ(resources->listView()->visibleCells().size(), 3u);
}

}  // namespace
}  // namespace courseliststest
