// The router's content targets and its entity presenter on the real root controller, against the
// demo tenant on the local back end and the real store.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "RootTestSupport.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"

namespace contenttargetstest {
namespace {

using platform::NavigationController;
using zova::ActivityEntityInfoViewController;
using zova::NUVDeepLinkRouter;

class ContentTargetsTest : public shelltest::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        NUVDeepLinkRouter::entityPresenter().forgetLastDescription();
    }
    void TearDown() override {
        NUVDeepLinkRouter::entityPresenter().forgetLastDescription();
        RootTest::TearDown();
    }
    void showMainScreen() {
        forgetSession();
        shownRoot()->processLogin(false);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
        settle([] { return false; }, 0.5);
    }
    std::shared_ptr<NavigationController> discoverNavigation() {
        return std::dynamic_pointer_cast<NavigationController>(root()->discoverNavigationController());
    }
    static std::shared_ptr<ActivityEntityInfoViewController> lastDetail() {
        return std::dynamic_pointer_cast<ActivityEntityInfoViewController>(
            NUVDeepLinkRouter::entityPresenter().lastDetailViewController());
    }
};

TEST_F(ContentTargetsTest, AnEntityOpensFromTheVisibleScreensNavigationController) {
    showMainScreen();
    auto discover = discoverNavigation();
    ASSERT_TRUE(discover);

    // From the tab: modal presents over the tab's stack, otherwise the detail is pushed onto it.
    auto asset = std::make_shared<std::string>("asset");
    NUVDeepLinkRouter::presentEntity("ASSET", 31, asset, true);
    ASSERT_TRUE(settle([&] { return lastDetail() && lastDetail()->view()->window(); }));
    auto presented = std::dynamic_pointer_cast<NavigationController>(discover->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController(), lastDetail());
    EXPECT_EQ(lastDetail()->title(), "ASSET");
    const auto& kept = NUVDeepLinkRouter::entityPresenter().lastDescription();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->entityId, 31);
    EXPECT_EQ(std::any_cast<std::shared_ptr<std::string>>(kept->entity), asset);

    // Now the presented stack is the visible one: a pushed detail lands on it, with its source.
    NUVDeepLinkRouter::presentEntity("event", 8, {}, false, "Discover", 4);
    ASSERT_TRUE(settle([&] { return presented->topViewController() != presented->viewControllers().front(); }));
    EXPECT_EQ(presented->topViewController(), lastDetail());
    EXPECT_EQ(lastDetail()->title(), "event");
    EXPECT_EQ(kept->keys(), (std::vector<std::string>{"entityType", "entityId"}));
    EXPECT_EQ(NUVDeepLinkRouter::entityPresenter().lastEventFrom(), "Discover");
    EXPECT_EQ(NUVDeepLinkRouter::entityPresenter().lastEventFromID(), 4);
    EXPECT_FALSE(NUVDeepLinkRouter::entityPresenter().lastModal());
    EXPECT_EQ(discover->viewControllers().size(), 1u) << "the tab's own stack is left alone";
}

TEST_F(ContentTargetsTest, ASessionsDescriptionCarriesTheEventAndOnlyWhatWasGiven) {
    showMainScreen();
    auto event = std::make_shared<zova::NUVTrainingEvent>();
    auto session = std::make_shared<zova::NUVTrainingSession>();
    struct Case {
        const char* name;
        std::shared_ptr<zova::NUVTrainingEvent> event;
        std::shared_ptr<zova::NUVTrainingSession> session;
        std::optional<std::string> workWord;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {"everything", event, session, "postwork", {"entityType", "entityId", "entity", "eventID", "event", "sessionPath"}},
        {"no objects, no work word", nullptr, nullptr, std::nullopt, {"entityType", "entityId", "eventID"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NUVDeepLinkRouter::presentEventSession(12, c.event, 34, c.session, true, "", 0, c.workWord);
        ASSERT_TRUE(settle([&] { return lastDetail() && lastDetail()->view()->window(); }));
        const auto& kept = NUVDeepLinkRouter::entityPresenter().lastDescription();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->entityType, "eventSession");
        EXPECT_EQ(kept->entityId, 34);
        EXPECT_EQ(kept->eventID, std::optional<std::int64_t>(12));
        EXPECT_EQ(kept->sessionPath, c.workWord);
        EXPECT_EQ(kept->keys(), c.keys);
        if (c.event) {
            EXPECT_EQ(std::any_cast<std::shared_ptr<zova::NUVTrainingEvent>>(kept->event), event);
            EXPECT_EQ(std::any_cast<std::shared_ptr<zova::NUVTrainingSession>>(kept->entity), session);
        }
        EXPECT_TRUE(NUVDeepLinkRouter::entityPresenter().lastModal());
        discoverNavigation()->dismiss(false);
        settle([] { return false; }, 0.3);
    }
}

}  // namespace
}  // namespace contenttargetstest
