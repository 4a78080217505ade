#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/KeyCommand.hpp"
#include "Platform/ui/core/Press.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/ui/pager/FadingLayout.hpp"
#include "tests/Zova/shortvideo/ui/pager/PagerTestSupport.hpp"

namespace shortvideopagertest {
namespace {

using platform::KeyCommand;
using platform::KeyModifier::Command;

// Opening: the selected page is centred and started (or shows its play button); an index past the
// entries closes at once and tells the delegate.
TEST_F(PagerTest, OpeningCentresTheSelectedPageAndStartsItOnce) {
    struct Case {
        const char* name;
        std::size_t selected;
        bool autoplay;
    } cases[] = {{"autoplay", 3, true}, {"no autoplay", 3, false}, {"past the end", 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setAutoplay(c.autoplay);
        listener->closes = 0;
        open(entries(10), c.selected);
        if (c.selected >= 10) {
            advance(1);
            EXPECT_TRUE(closed());
            EXPECT_EQ(listener->closes, 1);
            continue;
        }
        ASSERT_TRUE(playersReady());
        EXPECT_EQ(shownIndex(), c.selected);
        auto shown = page(c.selected);
        ASSERT_TRUE(shown);
        advance(ZOVAPlusScrollViewCell::StartDelay + 0.1);
        EXPECT_EQ(playing(shown), c.autoplay);
        EXPECT_EQ(shown->playButtonContainerView()->isHidden(), c.autoplay);
        // Started once: the selection is spent.
        EXPECT_EQ(pager->selectedIndex(), std::nullopt);
        EXPECT_EQ(listener->closes, 0);
        pager->dismiss(false);
        driver->runUntilIdle();
    }
}

// Command-Down on the last page and Command-Up on the first close the pager; after the opening
// start (no selection) Command-Down goes to page 1 and Command-Up closes.
TEST_F(PagerTest, KeyCommandsStepPagesAndCloseAtEitherEnd) {
    open(entries(3), 2);
    ASSERT_TRUE(playersReady());
    auto commands = pager->keyCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].input, KeyCommand::InputUpArrow);
    EXPECT_EQ(commands[1].input, KeyCommand::InputDownArrow);
    EXPECT_EQ(commands[0].modifiers, Command);
    pager->setSelectedIndex(2);
    pager->scrollDownKeyCommandPressed();
    advance(1);
    EXPECT_TRUE(closed());
    EXPECT_EQ(listener->closes, 1);

    open(entries(3), 0);
    ASSERT_TRUE(playersReady());
    advance(1);
    ASSERT_EQ(pager->selectedIndex(), std::nullopt);
    pager->scrollDownKeyCommandPressed();
    advance(1);
    EXPECT_EQ(pager->selectedIndex(), 1);
    EXPECT_EQ(shownIndex(), 1u);
    EXPECT_FALSE(closed());
    pager->setSelectedIndex(std::nullopt);
    pager->scrollUpKeyCommandPressed();
    advance(1);
    EXPECT_TRUE(closed());
    EXPECT_EQ(listener->closes, 2);
}

// Alphas of the fading layout: the middle page opaque, two pages half way both at one half, a
// page one screen away clear.
TEST(FadingLayoutTest, AlphaFallsWithDistanceFromTheMiddle) {
    struct Case {
        double middle, centre, height, alpha;
    } cases[] = {{400, 400, 800, 1.0}, {800, 400, 800, 0.5}, {800, 1200, 800, 0.5}, {400, 1200, 800, 0.0}, {0, 100, 0, 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(zova::FadingLayout::fadedAlpha(c.middle, c.centre, c.height), c.alpha);
}

// A swipe: the page left pauses once half gone (a viewed one keeps isPlaying for its return); the
// end starts the new page unless viewed or partly viewed; coming back resumes the old one.
TEST_F(PagerTest, SwipesPauseTheLeftPageAndStartTheNewOne) {
    open(entries(4, {2}, {3}), 0);
    ASSERT_TRUE(playersReady());
    advance(1);
    auto first = page(0);
    ASSERT_TRUE(playing(first));
    auto grid = pager->collectionView();
    const double height = grid->bounds().height();

    swipe(platform::TestDriver::SwipeDirection::Up);
    ASSERT_TRUE(playersReady());
    EXPECT_EQ(shownIndex(), 1u);
    EXPECT_FALSE(playing(first));
    auto second = page(1);
    ASSERT_TRUE(second);
    advance(ZOVAPlusScrollViewCell::StartDelay + 0.1);
    EXPECT_TRUE(playing(second));

    // To the viewed page: it does not start by itself.
    swipe(platform::TestDriver::SwipeDirection::Up);
    advance(1);
    EXPECT_EQ(shownIndex(), 2u);
    EXPECT_FALSE(playing(page(2)));
    // And the partly viewed one neither.
    swipe(platform::TestDriver::SwipeDirection::Up);
    advance(1);
    EXPECT_EQ(shownIndex(), 3u);
    EXPECT_FALSE(playing(page(3)));
    EXPECT_NEAR(grid->contentOffset().y, 3 * height, 0.5);
}

// Mid-swipe each page keeps its controls where they sit at rest: the close button under the
// screen's top inset and the title over its bottom one, in the page's own coordinates, whatever
// part of the page is on the screen.
TEST_F(PagerTest, APageHalfwayOffTheScreenKeepsItsControlsInPlace) {
    open(entries(2), 0);
    ASSERT_TRUE(playersReady());
    auto grid = pager->collectionView();
    auto atRest = [](const std::shared_ptr<ZOVAPlusScrollViewCell>& shown) {
        return std::pair{shown->closeButtonContainerView()->convertRect(shown->closeButtonContainerView()->bounds(), shown.get()),
                         shown->contentTextView()->convertRect(shown->contentTextView()->bounds(), shown.get())};
    };
    ASSERT_TRUE(page(0));
    const auto [close, title] = atRest(page(0));
    EXPECT_GT(close.minY(), 0);
    EXPECT_GT(title.minY(), grid->bounds().height() / 2);

    grid->beginDragging();
    grid->dragTo({0, grid->bounds().height() / 2});
    grid->layoutIfNeeded();
    for (std::size_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        auto shown = page(index);
        ASSERT_TRUE(shown);
        const auto [movedClose, movedTitle] = atRest(shown);
        EXPECT_NEAR(movedClose.minY(), close.minY(), 0.5);
        EXPECT_NEAR(movedTitle.maxY(), title.maxY(), 0.5);
    }
}

// Pulling: 40 points down at the top does nothing; 60 slides the pager down and releases every
// player; past the last page it slides up.
TEST_F(PagerTest, PullingPastAnEndSlidesThePagerAway) {
    struct Case {
        const char* name;
        std::size_t at;
        double by;
        bool closes;
    } cases[] = {{"40 at the top", 0, -40, false}, {"60 at the top", 0, -60, true}, {"past the last", 1, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(entries(2), c.at);
        ASSERT_TRUE(playersReady());
        advance(1);
        auto grid = pager->collectionView();
        std::vector<std::shared_ptr<ZOVAPlusScrollViewCell>> built = pages();
        driver->drag(grid, {0, c.by}, {0, 0});
        if (!c.closes) {
            advance(1);
            EXPECT_FALSE(closed());
            pager->dismiss(false);
            driver->runUntilIdle();
            continue;
        }
        // Over the slide's 0.3 s the backdrops fade; then it is gone, its players empty.
        advance(ZOVAPlusScrollPageViewController::SlideDuration / 2);
        EXPECT_FALSE(closed());
        advance(ZOVAPlusScrollPageViewController::SlideDuration);
        EXPECT_TRUE(closed());
        EXPECT_EQ(pager->backgroundVisualEffectView()->alpha(), 0.0);
        for (const auto& shown : built) {
            auto player = shown->playerController()->player();
            EXPECT_TRUE(!player || !player->currentItem());
        }
    }
}

// The options menu: view-as mode offers only Share; Save turns into Saved with the filled bookmark
// at once.
TEST_F(PagerTest, TheOptionsMenuSavesInPlaceAndOffersOnlyShareInViewAsMode) {
    open(entries(1), 0);
    ASSERT_TRUE(playersReady());
    auto shown = page(0);
    auto button = shown->actionMenuButton();
    ASSERT_TRUE(button && button->menu());
    auto symbols = [&] {
        std::vector<std::string> names;
        for (const auto& action : button->menu()->actions()) names.push_back(action->symbolName());
        return names;
    };
    EXPECT_EQ(symbols(), (std::vector<std::string>{"square.and.arrow.up", "bookmark", "exclamationmark.bubble"}));
    button->menu()->actions()[1]->perform();
    EXPECT_EQ(symbols(), (std::vector<std::string>{"square.and.arrow.up", "bookmark.fill", "exclamationmark.bubble"}));
    EXPECT_EQ(pager->zovaPlusAssetsAndRatings()->front().zovaPlusAsset->isSaved(), true);
    button->menu()->actions()[1]->perform();
    EXPECT_EQ(symbols()[1], "bookmark");
    EXPECT_EQ(pager->zovaPlusAssetsAndRatings()->front().zovaPlusAsset->isSaved(), false);
}

// Offline: the alert once; a swipe that ends offline changes no playback and only restores the
// buttons; a reload later asked while offline rebuilds nothing in a loop.
TEST_F(PagerTest, OfflineShowsTheAlertOnceAndBuildsPagesWithoutVideos) {
    setOnline(false);
    open(entries(3), 0);
    auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(pager->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->actions().size(), 1u);
    EXPECT_TRUE(pager->hasShownOfflineAlert());
    // Its one button closes it, once the alert is fully shown.
    advance(1);
    ASSERT_TRUE(driver->tapAlertAction(alert->actions().front()->title())) << driver->lastFailure();
    advance(1);
    EXPECT_FALSE(pager->presentedViewController());
    for (const auto& shown : pages()) EXPECT_FALSE(shown->playerController()->player());
    // A later request reloads once and shows nothing more.
    pager->checkNetworkAndReload();
    advance(1);
    EXPECT_FALSE(pager->presentedViewController());
    swipe(platform::TestDriver::SwipeDirection::Up);
    advance(1);
    for (const auto& shown : pages()) {
        EXPECT_TRUE(shown->likeButton()->isEnabled());
        EXPECT_FALSE(playing(shown));
    }
}

// Closing posts the feed's refresh note only after a like or a first counted view.
TEST_F(PagerTest, ClosingAnnouncesFreshFeedDataOnlyAfterAnEvent) {
    for (bool triggered : {false, true}) {
        SCOPED_TRACE(triggered);
        fetchedNotes = 0;
        open(entries(1), 0);
        ASSERT_TRUE(playersReady());
        if (triggered) pager->setDidEventTriggered(true);
        pager->closePager();
        advance(1);
        EXPECT_TRUE(closed());
        EXPECT_EQ(fetchedNotes, triggered ? 1 : 0);
    }
}

// Paging through 50 videos never holds more than three players with items.
TEST_F(PagerTest, PagingThroughFiftyVideosHoldsAtMostThreePlayers) {
    open(entries(50), 0);
    ASSERT_TRUE(playersReady());
    auto grid = pager->collectionView();
    std::vector<std::weak_ptr<ZOVAPlusScrollViewCell>> seen;
    std::size_t most = 0;
    for (int step = 0; step < 49; ++step) {
        swipe(platform::TestDriver::SwipeDirection::Up);
        ASSERT_TRUE(playersReady());
        advance(1);
        for (const auto& shown : pages()) seen.push_back(shown);
        std::set<const platform::Player*> loaded;
        for (const auto& weak : seen)
            if (auto shown = weak.lock())
                if (auto player = shown->playerController()->player(); player && player->currentItem()) loaded.insert(player.get());
        most = std::max(most, loaded.size());
    }
    EXPECT_EQ(shownIndex(), 49u);
    EXPECT_LE(most, 3u);
}

}  // namespace
}  // namespace shortvideopagertest
