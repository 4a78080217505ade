/*
 * Checks that a presenter turns an entity description into an info screen, either inside a new
 * navigation controller shown over the current one or pushed on the current stack, and that it
 * records its latest call. The fixture supplies a window whose navigation controller holds one
 * plain root screen. The driver settles after each call, so controllers and labels are read once
 * the transitions are over. A last test needs no window and checks which keys a description lists
 * and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace activitydetailtest {
namespace {

using platform::NavigationController;
using zova::ActivityDetailPresentationController;
using zova::ActivityEntityDescription;
using zova::ActivityEntityInfoViewController;

class ActivityDetailPresentationControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        home = std::make_shared<platform::ViewController>();
        navigation = NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        driver->settle();
    }
    // The entity is a shared string here and a shared int in the key test, so the description
    // accepts an object of either type. The info screen is checked by its type and ID alone.
    static ActivityEntityDescription asset(std::int64_t id) {
        ActivityEntityDescription description;
        description.entityType = "ASSET";
        description.entityId = id;
        description.entity = std::make_shared<std::string>("the asset");
        return description;
    }

    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(ActivityDetailPresentationControllerTest, ModalPresentsInANavigationControllerOfItsOwnAndPushedStaysOnTheStack) {
    struct Case {
        bool modal;
        std::int64_t id;
    };
    // The two cases use different IDs, so a label or record left over from the first cannot
    // satisfy the second.
    for (const auto& c : std::vector<Case>{{true, 17}, {false, 23}}) {
        SCOPED_TRACE(c.modal ? "modal" : "pushed");
        ActivityDetailPresentationController presenter;
        presenter.presentEntityInfo(asset(c.id), navigation, c.modal, "Discover", 9);
        driver->settle();
        auto detail = std::dynamic_pointer_cast<ActivityEntityInfoViewController>(presenter.lastDetailViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->title(), "ASSET");
        EXPECT_EQ(detail->entityIdLabel()->text(), std::to_string(c.id));
        EXPECT_TRUE(driver->findByText(std::to_string(c.id))) << driver->lastFailure();
        if (c.modal) {
            auto presented = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
            ASSERT_TRUE(presented);
            // The presented stack holds the detail screen alone, while the original stack keeps
            // its single root: a modal screen must not also be pushed.
            EXPECT_EQ(presented->viewControllers(), (std::vector<std::shared_ptr<platform::ViewController>>{detail}));
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
            // Undoing the presentation lets the pushed case start with nothing over the stack,
            // which it checks. It also means that the records below are read after the screen has
            // gone, so they must outlast it.
            navigation->dismiss(false);
        } else {
            EXPECT_FALSE(navigation->presentedViewController());
            EXPECT_EQ(navigation->topViewController(), detail);
            (void)navigation->popToRootViewController(false);
        }
        driver->settle();
        ASSERT_TRUE(presenter.lastDescription());
        EXPECT_EQ(presenter.lastDescription()->entityId, c.id);
        EXPECT_EQ(presenter.lastModal(), c.modal);
        EXPECT_EQ(presenter.lastEventFrom(), "Discover");
        EXPECT_EQ(presenter.lastEventFromID(), 9);
    }
}

TEST_F(ActivityDetailPresentationControllerTest, WithoutANavigationControllerTheDescriptionIsKeptAndNothingShows) {
    ActivityDetailPresentationController presenter;
    presenter.presentEntityInfo(asset(5), navigation, false);
    driver->settle();
    // The first call shows a screen, so the presenter has one to remember. The second must replace
    // the description, 5 by 6, and clear the remembered screen even though it can show nothing
    // itself.
    presenter.presentEntityInfo(asset(6), nullptr, true);
    driver->settle();
    ASSERT_TRUE(presenter.lastDescription());
    EXPECT_EQ(presenter.lastDescription()->entityId, 6);
    EXPECT_FALSE(presenter.lastDetailViewController()) << "the earlier screen is not reported as the last one";
    EXPECT_FALSE(navigation->presentedViewController());
    presenter.forgetLastDescription();
    EXPECT_FALSE(presenter.lastDescription());
}

TEST(ActivityEntityDescriptionTest, ListsOnlyTheKeysThatHoldAValue) {
    ActivityEntityDescription bare;
    bare.entityType = "event";
    // The ID was not set and is listed all the same; type and ID are the fixed part of the list.
    EXPECT_EQ(bare.keys(), (std::vector<std::string>{"entityType", "entityId"}));
    ActivityEntityDescription session = bare;
    session.entityType = "eventSession";
    session.eventID = 12;
    session.event = std::make_shared<int>(1);
    session.sessionPath = "postwork";
    EXPECT_EQ(session.keys(), (std::vector<std::string>{"entityType", "entityId", "eventID", "event", "sessionPath"}));
    session.entity = std::make_shared<int>(2);
    // The entity is set last but listed third, ahead of the event's keys. The order belongs to the
    // list and not to the order of assignment.
    EXPECT_EQ(session.keys(),
              (std::vector<std::string>{"entityType", "entityId", "entity", "eventID", "event", "sessionPath"}));
}

}  // namespace
}  // namespace activitydetailtest
