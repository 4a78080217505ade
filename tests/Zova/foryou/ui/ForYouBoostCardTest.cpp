/*
 * Follows the knowledge boost from storage to its card on the For You screen and on to the detail
 * that a tap pushes. A boost is stored either through the streaks service against the test back
 * end or directly by the fixture. The screen is then opened in the window's navigation stack, and
 * its card is found through the data source's sections. An open screen takes up later changes when
 * viewWillAppear is called, so the tests change the stored state first, call it and fetch the card
 * again. Expired resources and replaced replies live in the shared back end and outlast a single
 * screen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"
#include "tests/Zova/streaks/ui/boost/BoostCardTestSupport.hpp"
#include "tools/backend/StreakEndpoints.hpp"

namespace foryouboostcardtest {
namespace {

using zova::ForYouViewController;
using zova::KnowledgeBoostCell;
using zova::backend::BackendReply;
using Ids = std::vector<std::int64_t>;

class ForYouBoostCardTest : public boostcardtest::BoostCardTest {
protected:
    void TearDown() override {
        for (std::int64_t id : {2001, 2002}) expire(id, false);
        // The tenant is installed on the back end again because a test may have put its own reply
        // on the boost route.
        collectionscreentest::world().tenant.install(backend());
        BoostCardTest::TearDown();
    }
    // The demo tenant's weekly streak and boost of the week, stored through the streaks service.
    std::shared_ptr<zova::NUVBoost> requestBoost() {
        // The card draws on both answers, the boost for its ring and the weekly streak for its
        // level, so both must be in before a screen is opened. The callbacks take any arguments
        // and note only that a request ended; whether a boost was stored shows in the value
        // returned, read from the main context.
        std::atomic<bool> weekly{false}, done{false};
        zova::NUVStreaksNetworkService::fetchWeeklyStreak([&](auto&&...) { weekly = true; });
        zova::NUVStreaksNetworkService::requestBoostOfTheWeek([&](auto&&...) { done = true; });
        EXPECT_TRUE(waitFor([&] { return weekly && done; }));
        settle();
        return boostcardtest::Streaks::fetchBoosts(learner(), mainContext());
    }
    // The stack is kept in a member so that a test can see what a tap has pushed on top of the
    // screen.
    std::shared_ptr<ForYouViewController> openForYou() {
        auto screen = std::make_shared<ForYouViewController>();
        navigation_ = zova::VestraNavigationController::withRoot(screen);
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        settle(0.3);
        return screen;
    }
    // Looks the section up by its identifier instead of assuming a position. No value means there
    // is no data source yet or no boost section, which is how the tests tell that no card is
    // there.
    std::optional<platform::IndexPath> cardPath(const ForYouViewController& screen) {
        if (!screen.dataSource) return std::nullopt;
        const auto& snapshot = screen.dataSource->snapshot();
        for (std::size_t section = 0; section < snapshot.numberOfSections(); ++section)
            if (screen.dataSource->sectionIdentifier(section) == ForYouViewController::Section::KnowledgeBoost)
                return platform::IndexPath::forItem(0, section);
        return std::nullopt;
    }
    // Scrolls first, because a grid holds cells only for the items in or near view. The result is
    // null if there is no card or the cell is of another type.
    std::shared_ptr<KnowledgeBoostCell> shownCard(ForYouViewController& screen) {
        auto path = cardPath(screen);
        if (!path) return nullptr;
        EXPECT_TRUE(platform::ListDriver(*driver).scrollToRow(screen.collectionView(), *path));
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<KnowledgeBoostCell>(screen.collectionView()->cellForItem(*path));
    }
    // True means only that the card was there and took the tap, not that a detail opened: with
    // every resource expired it still returns true.
    bool tapCard(ForYouViewController& screen) {
        auto path = cardPath(screen);
        if (!path || !platform::ListDriver(*driver).selectItem(screen.collectionView(), *path)) return false;
        driver->runUntilIdle();
        settle(0.3);
        return true;
    }
    std::shared_ptr<zova::VestraNavigationController> navigation_;
};

// The demo boost (two resources, one completed, topic 301) shows as the card; its ring animates
// the first time the item shows, not when the tab shows it again.
TEST_F(ForYouBoostCardTest, TheStoredBoostShowsAsTheCardAnimatedOnlyTheFirstTime) {
    ASSERT_TRUE(requestBoost());
    auto screen = openForYou();
    ASSERT_TRUE(screen->boost);
    EXPECT_EQ(screen->boost->boostID(), 301);
    auto card = shownCard(*screen);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), std::optional<std::string>("Opening the Store"));
    EXPECT_EQ(card->state(), KnowledgeBoostCell::State::inProgress);
    EXPECT_DOUBLE_EQ(card->progress(), 0.5);
    // The weekly streak of 16 weeks is at level 16.
    EXPECT_EQ(card->progressView()->levelCount(), 16);
    auto layer = card->progressView()->progressLayer();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->animations().animationForKey(zova::StreakProgressView::ProgressAnimationKey)) << "animated the first time";

    // Stands for the tab showing the screen again. Card and layer are fetched anew, since the grid
    // may have given the item another cell.
    screen->viewWillAppear(false);
    settle(0.3);
    card = shownCard(*screen);
    ASSERT_TRUE(card);
    layer = card->progressView()->progressLayer();
    EXPECT_FALSE(layer->animations().animationForKey(zova::StreakProgressView::ProgressAnimationKey)) << "drawn at once after";
    // Without an animation the ring must already stand at its final value: one of two resources
    // done gives 0.5.
    EXPECT_DOUBLE_EQ(layer->strokeEnd, 0.5);
    EXPECT_NE(screen->describeLine().find("boost=301"), std::string::npos);
}

// A tap pushes the detail with the stored topic of the boost's ID, the open resources in the
// boost's order and the boost; with every resource expired the tap opens nothing.
TEST_F(ForYouBoostCardTest, ATapOpensTheDetailWithTheTopicAndOpenResourcesOnlyWhileOneIsOpen) {
    // The resources are listed as 2002, 2001, 2003, out of numeric order, so a detail that sorted
    // them would be caught. With 2003 expired the expected list is 2002, 2001.
    auto boost = storeBoost({302, Ids{2002, 2001, 2003}, Ids{2001}, 3});
    ASSERT_TRUE(boost);
    expire(2003);
    auto screen = openForYou();
    ASSERT_TRUE(shownCard(*screen));
    ASSERT_TRUE(tapCard(*screen));
    auto detail = std::dynamic_pointer_cast<zova::KnowledgeBoostDetailsViewController>(navigation_->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->boost);
    // Compares the object IDs, so it is the same stored boost even if the two screens hold
    // different instances.
    EXPECT_EQ(detail->boost->objectID(), screen->boost->objectID());
    ASSERT_TRUE(detail->boostTopic);
    EXPECT_EQ(detail->boostTopic->boostTopicID(), 302);
    EXPECT_EQ(detail->boostTopic->title(), std::optional<std::string>("Greeting Visitors"));
    ASSERT_TRUE(detail->resources);
    std::vector<std::int64_t> principals;
    // A record without an ID becomes 0, which is not in the expected list and so fails the
    // comparison.
    for (const auto& record : *detail->resources) principals.push_back(record->metaData()->principalAssetID().value_or(0));
    EXPECT_EQ(principals, (Ids{2002, 2001}));
    // Pushed animated: back once the push has ended.
    driver->settle();
    ASSERT_FALSE(navigation_->transitionCoordinator());
    (void)navigation_->popViewController(false);
    driver->runUntilIdle();
    settle(0.3);
    ASSERT_EQ(navigation_->topViewController()->className(), "ForYouViewController");

    // Now all three resources are expired. The card stays but turns to paused once the screen has
    // appeared again.
    for (std::int64_t id : {2001, 2002}) expire(id);
    screen->viewWillAppear(false);
    settle(0.3);
    ASSERT_EQ(shownCard(*screen)->state(), KnowledgeBoostCell::State::paused);
    ASSERT_TRUE(tapCard(*screen));
    EXPECT_EQ(navigation_->topViewController()->className(), "ForYouViewController");
    // The unchanged top screen shows that the tap pushed nothing; the direct call also shows that
    // the screen itself reports that it did not open the boost.
    EXPECT_FALSE(screen->openKnowledgeBoost());
}

// Without a stored boost there is no card; a bad reply of the boost route stores nothing and the
// card stays as it was.
TEST_F(ForYouBoostCardTest, NoBoostNoCardAndBadBoostRepliesLeaveTheStoredOneAndTheCard) {
    // The screen is opened before anything is stored, and this same screen is used for all the
    // replies below.
    auto screen = openForYou();
    EXPECT_FALSE(screen->boost);
    EXPECT_FALSE(cardPath(*screen));

    ASSERT_TRUE(requestBoost());
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    // The replies fail at different stages: an error status, a body that is not JSON, JSON of the
    // wrong shape, an object without a boost, and a connection that ends without an answer.
    const std::pair<const char*, BackendReply> replies[] = {
        {"500", BackendReply::json(R"({"errorCode":"SERVER"})", 500)},
        {"HTML", BackendReply::text("<html><body>Gateway</body></html>", "text/html")},
        {"an array", BackendReply::json("[]")},
        {"an empty object", BackendReply::json("{}")},
        {"dropped", dropped},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        backend().setReply("GET", zova::backend::StreakEndpoints::BoostPath, reply);
        // The callback shares ownership of the flag, so a late answer still has something valid to
        // write to after a failed wait has left the test.
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVStreaksNetworkService::requestBoostOfTheWeek([done](auto&&...) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
        auto stored = boostcardtest::Streaks::fetchBoosts(learner(), mainContext());
        ASSERT_TRUE(stored);
        // Boost 301 with its two resources must survive each reply, so the bad answers neither
        // replace nor empty the stored boost.
        EXPECT_EQ(stored->boostID(), 301);
        EXPECT_EQ(stored->count(), 2);
        screen->viewWillAppear(false);
        settle(0.3);
        auto card = shownCard(*screen);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->titleLabel()->text(), std::optional<std::string>("Opening the Store"));
        EXPECT_DOUBLE_EQ(card->progress(), 0.5);
    }
}

}  // namespace
}  // namespace foryouboostcardtest
