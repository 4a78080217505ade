#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagersearchdownloadroadtest {
namespace {

using namespace actionstest;
using Search = zova::NUVLearnAssetDetailSearchViewController;
using SearchCell = zova::NUVLearnAssetDetailSearchCell;

constexpr std::int64_t First = 6601;
constexpr std::int64_t Second = 6602;

// What the row's indicator showed when a progress broadcast had been handled.
struct RowProgress {
    double posted;
    double shown;
    bool spinning;
    bool stopShown;
};

// The learner's second road on a phone: the next page's asset downloaded from the pager's search.
class PagerSearchDownloadRoadTest : public ActionsTest {
protected:
    void addHTML(std::int64_t id, const std::string& title) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = "HTML";
        fixture.title = title;
        auto asset = addAsset(fixture);
        asset->metaData()->setAssetSize(300);
        store().saveContext(main());
        started(id);
    }
    std::shared_ptr<Search> search() const {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(pager_->presentedViewController());
        return stack ? std::dynamic_pointer_cast<Search>(stack->topViewController()) : nullptr;
    }
};

// On the next page the list button opens the search; the current row's button downloads the asset
// (the row spins, then its arc and stop square follow the fetcher, then it shows downloaded); once
// the search is closed the main button reads View, and its tap checks the shared content and opens
// the asset.
TEST_F(PagerSearchDownloadRoadTest, TheSearchRowDownloadsThenTheMainButtonOpens) {
    addHTML(First, "Opening the store");
    addHTML(Second, "Closing the store");
    routes_->package(First);
    // The demo package, after a moment: time to see the row spin.
    auto slow = zova::backend::BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip");
    slow.delaySeconds = 1;
    routes_->package(Second, slow);
    auto pager = pagerOn({First, Second}, First);
    ASSERT_TRUE(pager);
    pager->markCurrentAsset(pager->currentAssets()[1]);
    settle();
    ASSERT_EQ(pager->currentAsset()->assetID(), Second);
    ASSERT_EQ(titleType(), TitleType::Download);

    tapItem(pager->rightButtonItem());
    auto shown = search();
    ASSERT_TRUE(shown) << "the list button opens the search";
    EXPECT_EQ(shown->currentAssetIndex(), 1);
    auto row = std::dynamic_pointer_cast<SearchCell>(shown->listView()->cellForRow({0, 1}));
    ASSERT_TRUE(row && row->asset() && row->downloadHandler());
    ASSERT_EQ(row->asset()->assetID(), Second);
    auto handler = row->downloadHandler();
    EXPECT_EQ(handler->stateText(), "not downloaded");

    // Read after the row's own handler of each broadcast (registered before this one).
    auto seen = std::make_shared<std::vector<RowProgress>>();
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        Fetcher::DataReceivedNotification, nullptr, platform::DispatchQueue::main(),
        [handler, seen](const platform::Notification& n) {
            auto indicator = handler->progressIndicator();
            if (n.userInfo["assetID"].integerValue() != Second || !indicator) return;
            seen->push_back({n.userInfo["progress"].numberValue().value_or(-1), indicator->progress(),
                             indicator->isIndeterminateAnimationRunning(), !indicator->isStopButtonHidden()});
        });
    ASSERT_TRUE(driver_->tap(row->downloadButton())) << driver_->lastFailure();
    driver_->runUntilIdle();
    ASSERT_TRUE(handler->progressIndicator());
    EXPECT_TRUE(handler->progressIndicator()->isIndeterminateAnimationRunning()) << "the row spins before any progress";
    EXPECT_EQ(handler->stateText(), "downloading");
    EXPECT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(Second));

    ASSERT_TRUE(runUntil([&] { return handler->stateText() == "downloaded"; }, 30)) << handler->stateText();
    watching.reset();
    ASSERT_FALSE(seen->empty()) << "no progress reached the row";
    for (const auto& step : *seen) {
        if (step.posted <= 0) continue;
        EXPECT_DOUBLE_EQ(step.shown, step.posted);
        EXPECT_FALSE(step.spinning);
        EXPECT_TRUE(step.stopShown);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(seen->back().posted), 1.0f);
    EXPECT_TRUE(row->downloadButton()->isHidden());
    EXPECT_FALSE(handler->progressIndicator() && handler->progressIndicator()->superview());
    EXPECT_EQ(pager->currentAssets()[1]->isDownloaded().value_or(false), true);
    EXPECT_FALSE(interactivityOnTop()) << "the row's download opens nothing";

    // Done closes the search; the pager is on top again with View.
    EXPECT_TRUE(driver_->tapBarItem(text(Search::DoneTitleKey))) << driver_->lastFailure();
    ASSERT_TRUE(runUntil([&] { return !pager->presentedViewController(); }, 5)) << "the search closes";
    settle();
    ASSERT_EQ(pager->currentAsset()->assetID(), Second);
    EXPECT_EQ(titleType(), TitleType::View);
    EXPECT_EQ(pager->downloadButton()->title(), text("NUV.LEARN.ASSET.VIEW.TITLE"));

    backend_->clearRequests();
    tapMainButton();
    ASSERT_TRUE(runUntil(interactivityOnTop, 20)) << "the asset opens";
    EXPECT_EQ(requestsTo("HEAD", zovatest::ContentHostRoutes::SharedPath), 1u);
    closePlayer();
}

}  // namespace
}  // namespace pagersearchdownloadroadtest
