#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagermainroadtest {
namespace {

using namespace actionstest;

constexpr std::int64_t First = 6501;
constexpr std::int64_t Second = 6502;

// The learner's road on a phone against the local back end and the demo tenant's HTML package.
class PagerMainRoadTest : public ActionsTest {
protected:
    void addHTML(std::int64_t id, const std::string& title) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = "HTML";
        fixture.title = title;
        auto asset = addAsset(fixture);
        asset->metaData()->setAssetSize(300);
        store().saveContext(main());
        routes_->package(id);
        started(id);
    }
    static bool interactivityOnTop() {
        auto top = zova::ViewControllerHelpers::topViewController();
        return top && top->className() == "NUVHTMLInteractivityViewController";
    }
    bool toolbarShows(const std::shared_ptr<platform::BarButtonItem>& item) {
        auto bar = pager_->toolBar();
        if (!bar) return false;
        for (const auto& shown : bar->items())
            if (shown == item) return true;
        return false;
    }
};

// Download: the title reads Cancel download, the bar follows the fetcher's progress, completion
// brings View and trash, and the asset opens in the interactivity player because the learner
// asked for it; it is marked viewed.
TEST_F(PagerMainRoadTest, DownloadFollowsTheProgressThenOpensTheAsset) {
    addHTML(First, "Opening the store");
    addHTML(Second, "Closing the store");
    auto pager = pagerOn({First, Second}, First);
    ASSERT_TRUE(pager);
    ASSERT_EQ(titleType(), TitleType::Download);
    EXPECT_FALSE(toolbarShows(pager->trashButton()));

    // Read after the pager's own handler of each broadcast (registered before this one).
    auto shownProgress = std::make_shared<std::vector<std::pair<float, float>>>();
    auto watching = platform::NotificationCenter::defaultCenter().observe(
        Fetcher::DataReceivedNotification, nullptr, platform::DispatchQueue::main(),
        [this, shownProgress](const platform::Notification& n) {
            if (n.userInfo["assetID"].integerValue() != First || !progressBar()) return;
            shownProgress->emplace_back(static_cast<float>(n.userInfo["progress"].numberValue().value_or(-1)),
                                        progressBar()->progress());
        });
    tapItem(pager->downloadButton());
    EXPECT_EQ(titleType(), TitleType::CancelDownload);
    EXPECT_EQ(pager->downloadButton()->title(), text("NUV.LEARN.ASSET.DOWNLOAD.CANCEL.TITLE"));
    EXPECT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(First));
    EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 1);

    ASSERT_TRUE(runUntil(interactivityOnTop, 30)) << "the downloaded asset opens";
    watching.reset();
    ASSERT_FALSE(shownProgress->empty());
    for (const auto& [posted, shown] : *shownProgress) EXPECT_FLOAT_EQ(shown, posted);
    EXPECT_FLOAT_EQ(shownProgress->back().first, 1.0f);
    EXPECT_EQ(titleType(), TitleType::View);
    EXPECT_TRUE(toolbarShows(pager->trashButton()));
    EXPECT_TRUE(progressBar()->isHidden());
    auto record = pager->currentAsset();
    EXPECT_EQ(record->assetID(), First);
    EXPECT_EQ(record->isDownloaded(), true);
    EXPECT_TRUE(runUntil([&] { return record->isRecentlyViewed().value_or(false); }, 5)) << "marked viewed";
}

// A refused download is not counted: the next one is the one counted download, so its completion
// while the pager shows another asset is offered, and the counter goes back to 0.
TEST_F(PagerMainRoadTest, AfterARefusalTheNextDownloadIsStillOffered) {
    addHTML(First, "Opening the store");
    addHTML(Second, "Closing the store");
    // The package comes after a moment: time to turn the page.
    auto slow = zova::backend::BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip");
    slow.delaySeconds = 1;
    routes_->package(First, slow);
    auto pager = pagerOn({First, Second}, First);
    ASSERT_TRUE(pager);
    Reachability::sharedManager().setStatusForTesting(Reachability::Status::NotReachable);
    tapItem(pager->downloadButton());
    choose(zova::NUVAlertAdditions::OKTitleKey);
    Reachability::sharedManager().setStatusForTesting(Reachability::Status::ReachableViaWiFi);
    tapItem(pager->downloadButton());
    EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 1);
    pager->markCurrentAsset(pager->currentAssets()[1]);
    settle();
    ASSERT_EQ(pager->currentAsset()->assetID(), Second);
    ASSERT_TRUE(runUntil([&] { return lastAlert() && lastAlert()->alertTitle() == text(Keys::DownloadCompleteTitleKey); }, 30))
        << "the completion is offered";
    EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
    ASSERT_TRUE(pager->downloadedAsset());
    EXPECT_EQ(pager->downloadedAsset()->assetID(), First);
    choose(Keys::ViewLaterTitleKey);
}

}  // namespace
}  // namespace pagermainroadtest
