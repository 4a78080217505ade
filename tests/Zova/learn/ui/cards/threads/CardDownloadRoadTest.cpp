#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/ui/LearnCollectionGallery.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace carddownloadroadtest {
namespace {

using namespace actionstest;
using Card = zova::NUVLearnMultipleAssetCollectionViewCellTavix;
using Screen = zova::NUVLearnMultipleAssetCollectionViewControllerTavix;

constexpr std::int64_t First = 6701;
constexpr std::int64_t Second = 6702;

// What the card's indicator showed when a progress broadcast had been handled.
struct CardProgress {
    double posted;
    double shown;
    bool spinning;
};

// The card road on a tablet: a collection screen of HTML assets against the local back end.
class CardDownloadRoadTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        useTabletProfile();
        zova::registerLearnCollectionLayouts();
        zova::registerLearnCardLayouts();
        dismissals_ = platform::NotificationCenter::defaultCenter().observe(
            Pager::ModalDismissNotification, nullptr, nullptr, [this](const platform::Notification& note) {
                dismissed_.push_back(note.userInfo["assetID"].integerValue().value_or(-1));
            });
    }
    void TearDown() override {
        dismissals_ = {};
        ActionsTest::TearDown();
    }
    void addHTML(std::int64_t id) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = "HTML";
        fixture.published = id;
        auto asset = addAsset(fixture);
        asset->metaData()->setAssetSize(300);
        store().saveContext(main());
        started(id);
    }
    // A plain screen of the ids in their order, the root of a stack in the window.
    std::shared_ptr<Screen> screenOf(std::vector<std::int64_t> ids) {
        auto screen = std::make_shared<Screen>();
        screen->setAssetIDs(std::move(ids));
        screen->setUseDisplayOrder(true);
        root_ = screen;
        navigation_ = platform::NavigationController::withRoot(screen);
        window_->setRootViewController(navigation_);
        driver_->runUntilIdle();
        window_->layoutIfNeeded();
        driver_->runUntilIdle();
        return screen;
    }
    // The pager the screen presented, once its presentation has ended.
    std::shared_ptr<Pager> presentedPager() const {
        auto shown = navigation_->presentedViewController();
        if (!shown || shown->isBeingPresented()) return nullptr;
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(shown))
            return std::dynamic_pointer_cast<Pager>(stack->topViewController());
        return std::dynamic_pointer_cast<Pager>(shown);
    }

    platform::NotificationCenter::Observation dismissals_;
    std::vector<std::int64_t> dismissed_;
};

// A tap on the card's flag downloads the asset: the indicator spins, fills with the fetcher's
// progress, then flag, button and indicator go and the record says downloaded. A tap on the card
// opens the square modal pager reading View; its tap opens the asset; a tap outside closes the
// modal with its broadcast.
TEST_F(CardDownloadRoadTest, TheFlagDownloadsThenTheCardsModalPagerOpensTheAsset) {
    addHTML(First);
    addHTML(Second);
    routes_->package(First);
    // The demo package, after a moment: time to see the card spin.
    auto slow = zova::backend::BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip");
    slow.delaySeconds = 1;
    routes_->package(Second, slow);
    auto screen = screenOf({First, Second});
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    auto card = std::dynamic_pointer_cast<Card>(grid->cellForItem({0, 1}));
    ASSERT_TRUE(card && card->downloadHandler() && card->flagView() && card->downloadButton());
    auto handler = card->downloadHandler();
    ASSERT_TRUE(handler->asset());
    ASSERT_EQ(handler->asset()->assetID(), Second);
    EXPECT_EQ(handler->stateText(), "not downloaded");
    EXPECT_FALSE(card->flagView()->isHidden());

    // Read after the card's own handler of each broadcast (registered before this one).
    auto seen = std::make_shared<std::vector<CardProgress>>();
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        Fetcher::DataReceivedNotification, nullptr, platform::DispatchQueue::main(),
        [handler, seen](const platform::Notification& n) {
            auto indicator = handler->progressIndicator();
            if (n.userInfo["assetID"].integerValue() != Second || !indicator) return;
            seen->push_back({n.userInfo["progress"].numberValue().value_or(-1), indicator->progress(),
                             indicator->isIndeterminateAnimationRunning()});
        });
    // The flag's download corner, as the learner taps it.
    ASSERT_TRUE(driver_->tap(card->downloadButton())) << driver_->lastFailure();
    driver_->runUntilIdle();
    ASSERT_TRUE(handler->progressIndicator());
    EXPECT_TRUE(handler->progressIndicator()->isIndeterminateAnimationRunning()) << "the card spins before any progress";
    EXPECT_EQ(handler->stateText(), "downloading");
    EXPECT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(Second));

    ASSERT_TRUE(runUntil([&] { return handler->stateText() == "downloaded"; }, 30)) << handler->stateText();
    watching.reset();
    ASSERT_FALSE(seen->empty()) << "no progress reached the card";
    for (const auto& step : *seen) {
        if (step.posted <= 0) continue;
        EXPECT_DOUBLE_EQ(step.shown, step.posted);
        EXPECT_FALSE(step.spinning);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(seen->back().posted), 1.0f);
    EXPECT_TRUE(card->flagView()->isHidden());
    EXPECT_TRUE(card->downloadButton()->isHidden());
    EXPECT_FALSE(handler->progressIndicator() && handler->progressIndicator()->superview());
    EXPECT_EQ(handler->asset()->isDownloaded().value_or(false), true);
    EXPECT_FALSE(navigation_->presentedViewController()) << "the card's download opens nothing";

    // The card opens the square modal pager on its asset, reading View.
    ASSERT_TRUE(driver_->tap(card)) << driver_->lastFailure();
    ASSERT_TRUE(runUntil([&] { return presentedPager() != nullptr; }, 5))
        << "no modal pager; on top: " << (zova::ViewControllerHelpers::topViewController() ? zova::ViewControllerHelpers::topViewController()->className() : "nothing");
    pager_ = presentedPager();
    auto sheet = navigation_->presentedViewController();
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(sheet->preferredContentSize(), (platform::Size{pager_->tavixModalSquareSize(), pager_->tavixModalSquareSize()}));
    settle();
    ASSERT_TRUE(pager_->currentAsset());
    ASSERT_EQ(pager_->currentAsset()->assetID(), Second);
    EXPECT_EQ(titleType(), TitleType::View);
    EXPECT_EQ(pager_->downloadButton()->title(), text("NUV.LEARN.ASSET.VIEW.TITLE"));

    backend_->clearRequests();
    tapMainButton();
    ASSERT_TRUE(runUntil(interactivityOnTop, 20)) << "the asset opens";
    EXPECT_EQ(requestsTo("HEAD", zovatest::ContentHostRoutes::SharedPath), 1u);
    closePlayer();

    // Outside the square: the modal closes and says so with the asset it showed.
    ASSERT_TRUE(pager_->tapBehindGR());
    auto origin = pager_->view()->convertPointToWindow({0, 0});
    driver_->tapAt({origin.x / 2, origin.y / 2});
    ASSERT_TRUE(runUntil([&] { return !navigation_->presentedViewController(); }, 5)) << "the modal stays";
    EXPECT_EQ(dismissed_, (std::vector<std::int64_t>{Second}));
}

}  // namespace
}  // namespace carddownloadroadtest
