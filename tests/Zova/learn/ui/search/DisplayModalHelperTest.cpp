/*
 * Drives the helper that shows an asset pager as a square modal, and checks which controller is
 * asked to present it, how the pager is set up and which page it opens on. The fixture listens to
 * the helper's notification and to captured present calls, and keeps what it hears in members that
 * the tests read after settling the driver. Each test puts its own root controller in the window
 * before calling show. Where a pager opens, it is dismissed again before the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace displaymodalhelpertest {

using platform::ViewController;
using zova::NUVLearnAssetDetailDisplayModalHelper;
using zova::NUVLearnAssetDetailViewController;

// The recorded values live as long as one test. A test that loops over cases and reads them has to
// clear posted and askedToPresent itself at the start of each case.
class DisplayModalHelperTest : public pagertest::PagerTest {
protected:
    // Both observers are registered here, before a test can call show, so the first notification
    // and the first presentation are not missed.
    void SetUp() override {
        PagerTest::SetUp();
        useTablet();
        // The observation is kept in a member because the callback captures this and has to be
        // given up before the fixture goes away.
        observation = platform::NotificationCenter::defaultCenter().observe(
            NUVLearnAssetDetailDisplayModalHelper::ModalPresentedNotification, nullptr, nullptr,
            [this](const platform::Notification&) {
                ++posted;
                // The presenter hears it before anything is presented.
                presentedWhenPosted = window_->rootViewController() && anyPresented(window_->rootViewController());
            });
        // Only the presentation of a pager is recorded; another kind of controller leaves the two
        // values untouched. The asker comes in as a plain object reference, so shared_from_this is
        // used to get a pointer that can be compared with the expected controller.
        ViewController::presentCapture().observe("", [this](platform::Object& asker, ViewController& presented, bool animated) {
            if (!dynamic_cast<NUVLearnAssetDetailViewController*>(&presented)) return;
            // The static cast does no check at run time, so it relies on the asker being a view
            // controller.
            askedToPresent = std::static_pointer_cast<ViewController>(asker.shared_from_this());
            presentedAnimated = animated;
        });
    }
    void TearDown() override {
        // Given up before the base tear-down, because the callback reads window_ and the fixture's
        // members.
        observation = {};
        PagerTest::TearDown();
    }
    // With a principal, the asset counts as a dependant of that other asset; without one it stands
    // alone. Fields not set here keep the defaults of PagerAsset.
    static pagertest::PagerAsset asset(std::int64_t id, std::int64_t published,
                                       std::optional<std::int64_t> principal = std::nullopt) {
        pagertest::PagerAsset made;
        made.id = id;
        made.published = published;
        made.principalAssetID = principal;
        return made;
    }
    // Depth-first walk over the child controllers, true as soon as one of them presents something.
    // Presented controllers need no descent of their own, since finding one already settles the
    // answer.
    static bool anyPresented(const std::shared_ptr<ViewController>& controller) {
        if (controller->presentedViewController()) return true;
        for (const auto& child : controller->children())
            if (anyPresented(child)) return true;
        return false;
    }

    platform::NotificationCenter::Observation observation;
    int posted = 0;
    // Overwritten by each notification, so it tells the state at the latest one. It is only worth
    // reading once posted shows that a notification came.
    bool presentedWhenPosted = false;
    std::shared_ptr<ViewController> askedToPresent;
    bool presentedAnimated = false;
};

// Where the square modal goes: on the controller given (kept as onController, even one under the
// visible screen), else on the visible controller (the top of the stack on screen), else on the
// key window's root.
TEST_F(DisplayModalHelperTest, PresentsTheSquareFormSheetOnItsControllerElseTheVisibleOneElseTheRoot) {
    // Stored once for all cases, which open the same asset under different hosts.
    addAsset(asset(6101, 0));
    enum class Host { Given, Visible, Root };
    struct Case {
        const char* what;
        Host host;
        // Set in one case and absent in the others, so both a given type and a missing one are
        // followed through to the pager.
        std::optional<std::string> resourceType;
    };
    const Case cases[] = {
        {"a controller given", Host::Given, "COURSE"},
        {"the visible controller", Host::Visible, std::nullopt},
        {"the window's root", Host::Root, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        posted = 0;
        askedToPresent.reset();
        auto root = std::make_shared<ViewController>();
        auto top = std::make_shared<ViewController>();
        std::shared_ptr<ViewController> expected;
        std::shared_ptr<platform::NavigationController> stack;
        // The root case uses a bare controller without a navigation stack. The other two share one
        // layout, root under top, so the given root wins there only because it was passed in, and
        // top only because nothing was.
        if (c.host == Host::Root) {
            window_->setRootViewController(root);
            expected = root;
        } else {
            stack = platform::NavigationController::withRoot(root);
            window_->setRootViewController(stack);
            stack->pushViewController(top, false);
            expected = c.host == Host::Given ? root : top;
        }
        // The new hierarchy has to be in place before show looks for a visible controller.
        driver_->runUntilIdle();

        NUVLearnAssetDetailDisplayModalHelper helper;
        helper.setResourceType(c.resourceType);
        auto pager = helper.show("Featured", 4, 77, 6101, c.host == Host::Given ? root : nullptr);
        ASSERT_TRUE(pager);
        driver_->settle();
        EXPECT_EQ(posted, 1);
        EXPECT_FALSE(presentedWhenPosted) << "posted before presenting";
        EXPECT_EQ(askedToPresent, expected) << "the controller asked to present";
        EXPECT_TRUE(presentedAnimated);
        // The controller that is asked and the one that ends up presenting can differ. Inside a
        // stack, root or top is asked but the navigation controller presents; without a stack,
        // root does both.
        EXPECT_EQ(pager->presentingViewController(), stack ? std::shared_ptr<ViewController>(stack) : root);
        // A controller the helper had to find for itself is not kept here, so the value stays null
        // in the last two cases.
        EXPECT_EQ(helper.onController(), c.host == Host::Given ? root : nullptr);
        EXPECT_EQ(pager->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
        EXPECT_EQ(pager->modalTransitionStyle(), ViewController::ModalTransitionStyle::CrossDissolve);
        EXPECT_EQ(pager->preferredContentSize(), (platform::Size{630, 630}));

        EXPECT_EQ(pager->categoryTitle(), "Featured");
        EXPECT_EQ(pager->principalCategoryID(), 77);
        EXPECT_TRUE(pager->isShownAsModalOnTavix());
        EXPECT_DOUBLE_EQ(pager->tavixModalSquareSize(), 630);
        EXPECT_FALSE(pager->shouldAnimatePaginationHint());
        EXPECT_TRUE(pager->communicationLinkedAsset());
        EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{6101}));
        // The caller passed index 4 for a list of one asset, yet the pager still has a current
        // asset: the one asked for by id.
        EXPECT_EQ(pager->currentAssetID(), 6101u);
        EXPECT_EQ(pager->resourceType(), c.resourceType);
        // Without this the pager would still be presented when the next case swaps the window's
        // root.
        pager->dismiss(false);
        driver_->settle();
    }
}

// The modal pages through the asset and the assets whose principal asset it is, and starts on the
// asset itself whatever index the caller had.
TEST_F(DisplayModalHelperTest, OpensOnTheGivenAssetWhateverIndexIsPassed) {
    // 6202 and 6203 name 6201 as their principal and so join its pages. 6204 names none and must
    // stay out, although it has the highest published value.
    addAsset(asset(6201, 10));
    addAsset(asset(6202, 30, 6201));
    addAsset(asset(6203, 20, 6201));
    addAsset(asset(6204, 40));
    auto root = std::make_shared<ViewController>();
    window_->setRootViewController(root);
    driver_->runUntilIdle();
    // For three pages, 0 and 2 are the first and last valid index, while -1 and 99 lie outside on
    // either side. All four must give the same page.
    for (std::int64_t index : {0, 2, -1, 99}) {
        SCOPED_TRACE(index);
        NUVLearnAssetDetailDisplayModalHelper helper;
        auto pager = helper.show("Featured", index, 77, 6201, root);
        ASSERT_TRUE(pager);
        driver_->settle();
        auto pages = pageIDs(*pager);
        EXPECT_EQ(pages.size(), 3u) << "the asset and its two dependants";
        EXPECT_EQ(std::count(pages.begin(), pages.end(), 6204), 0);
        ASSERT_TRUE(pager->currentAsset());
        // A missing id turns into 0, which no asset here has, so it fails the comparison instead
        // of passing unnoticed.
        EXPECT_EQ(pager->currentAsset()->assetID().value_or(0), 6201);
        pager->dismiss(false);
        driver_->settle();
    }
}

TEST_F(DisplayModalHelperTest, WithoutThePagersSceneNothingIsPostedOrPresented) {
    // With the storyboard registrations reset, the helper cannot get its pager. It must then
    // return null and leave no trace, and even the root passed in must not be kept as
    // onController.
    zova::NUVStoryboardAdditions::resetForTesting();
    auto root = std::make_shared<ViewController>();
    window_->setRootViewController(root);
    driver_->runUntilIdle();
    NUVLearnAssetDetailDisplayModalHelper helper;
    EXPECT_FALSE(helper.show("Featured", 0, 77, 6301, root));
    driver_->settle();
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(helper.onController());
}

}  // namespace displaymodalhelpertest
