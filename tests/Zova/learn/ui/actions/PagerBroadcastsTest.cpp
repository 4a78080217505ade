#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagerbroadcaststest {
namespace {

using namespace actionstest;

constexpr std::int64_t OnPage = 6201;
constexpr std::int64_t Other = 6202;

class PagerBroadcastsTest : public ActionsTest {
protected:
    // Two HTML assets, not downloaded, the pager on the first.
    std::shared_ptr<Pager> pagerOnShown(bool otherDownloaded = false) {
        PagerAsset first;
        first.id = OnPage;
        first.type = "HTML";
        first.title = "Opening the store";
        addAsset(first);
        PagerAsset second;
        second.id = Other;
        second.type = "HTML";
        second.title = "Closing the store";
        second.downloaded = otherDownloaded;
        addAsset(second);
        if (otherDownloaded) writePackage(Other);
        auto pager = pagerOn({OnPage, Other}, OnPage);
        if (pager && !manager().downloadProgressBar()) manager().createProgressView();
        return pager;
    }
    static platform::Dictionary about(std::optional<std::int64_t> id) {
        platform::Dictionary info;
        if (id) info.set("assetID", platform::Value(*id));
        return info;
    }
    std::string offerTitle() const { return text(Keys::DownloadCompleteTitleKey); }
};

// Each broadcast acts only for the asset on the page: progress shows the bar, a failure or a
// cancellation puts the toolbar back and the bar to 0, a retry turns the title into Cancel
// download and leaves the bar alone. Another asset's, or one without "assetID" (asset 0),
// changes nothing.
TEST_F(PagerBroadcastsTest, EachBroadcastActsOnlyForTheCurrentAsset) {
    struct Case {
        const char* name;
        const char* broadcast;
        std::optional<std::int64_t> id;
        std::optional<double> progress;
        TitleType title;
        float barProgress;
        bool barHidden;
    };
    using F = Fetcher;
    // Before each: title Cancel download, the bar showing 0.3.
    const Case cases[] = {
        {"progress", F::DataReceivedNotification, OnPage, 0.6, TitleType::CancelDownload, 0.6f, false},
        {"another's progress", F::DataReceivedNotification, Other, 0.6, TitleType::CancelDownload, 0.3f, false},
        {"failure", F::FailedNotification, OnPage, std::nullopt, TitleType::Download, 0.0f, true},
        {"cancellation", F::CancelledNotification, OnPage, std::nullopt, TitleType::Download, 0.0f, true},
        {"another's failure", F::FailedNotification, Other, std::nullopt, TitleType::CancelDownload, 0.3f, false},
        {"failure without an ID", F::FailedNotification, std::nullopt, std::nullopt, TitleType::CancelDownload, 0.3f, false},
        {"retry", Keys::DownloadRetryNotification, OnPage, std::nullopt, TitleType::CancelDownload, 0.3f, false},
        {"another's retry", Keys::DownloadRetryNotification, Other, std::nullopt, TitleType::Download, 0.3f, false},
    };
    auto pager = pagerOnShown();
    ASSERT_TRUE(pager);
    ASSERT_TRUE(progressBar());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A retry is about a download that stopped: its title starts at Download.
        const bool retry = std::string(c.broadcast) == Keys::DownloadRetryNotification;
        manager().setDownloadButtonTitleType(retry ? TitleType::Download : TitleType::CancelDownload);
        progressBar()->setHidden(false);
        progressBar()->setProgress(0.3f);
        auto info = about(c.id);
        if (c.progress) info.set("progress", platform::Value(*c.progress));
        post(c.broadcast, info);
        settle();
        EXPECT_EQ(titleType(), c.title);
        EXPECT_FLOAT_EQ(progressBar()->progress(), c.barProgress);
        if (!c.barHidden) {
            EXPECT_FALSE(progressBar()->isHidden());
        }
    }
}

// Broadcasts while a screen covers the pager are not heard; the toolbar catches up with the store
// when the pager is back on top.
TEST_F(PagerBroadcastsTest, BroadcastsMissedOffScreenAreCaughtUpOnReturn) {
    auto pager = pagerOnShown();
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pager->isObservingDownloads());
    ASSERT_EQ(titleType(), TitleType::Download);
    navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    EXPECT_FALSE(pager->isObservingDownloads());
    pager->currentAsset()->setIsDownloaded(true);
    store().saveContext(main());
    post(Fetcher::CompletedNotification, about(OnPage));
    post(Keys::DownloadRetryNotification, about(OnPage));
    settle();
    EXPECT_EQ(titleType(), TitleType::Download) << "nothing heard while covered";
    (void)navigation_->popViewController(false);
    settle();
    EXPECT_TRUE(pager->isObservingDownloads());
    EXPECT_EQ(titleType(), TitleType::View);
}

// Another asset's completion offers it on a phone only when the learner asked to see it and it is
// the one download the pager counts; the counter goes back to 0 once nothing downloads. The
// current asset's completion keeps the counter.
TEST_F(PagerBroadcastsTest, AnotherAssetsCompletionIsOfferedForTheOneCountedDownload) {
    struct Case {
        const char* name;
        std::int64_t id;
        std::int64_t count;
        bool showAfterDownload;
        bool offered;
        std::int64_t countAfter;
    };
    const Case cases[] = {
        {"the one counted download", Other, 1, true, true, 0},
        {"two counted", Other, 2, true, false, 0},
        {"not asked to show", Other, 1, false, false, 0},
        {"the current asset", OnPage, 2, true, false, 2},
    };
    auto pager = pagerOnShown();
    ASSERT_TRUE(pager);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(c.count);
        const auto before = alertCount();
        auto info = about(c.id);
        info.set("showAfterDownload", platform::Value(c.showAfterDownload));
        post(Fetcher::CompletedNotification, info);
        settle();
        const bool offered = alertCount() > before && lastAlert()->alertTitle() == offerTitle();
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), c.countAfter);
        if (offered) {
            ASSERT_EQ(lastAlert()->actions().size(), 2u);
            EXPECT_EQ(lastAlert()->actions()[1]->style(), platform::AlertDialogAction::Style::Cancel);
            ASSERT_TRUE(pager->downloadedAsset());
            EXPECT_EQ(pager->downloadedAsset()->assetID(), Other);
            choose(Keys::ViewLaterTitleKey);
        }
        EXPECT_EQ(pager->currentAsset()->assetID(), OnPage);
    }
}

// The offer's OK makes the downloaded asset the current page and opens it.
TEST_F(PagerBroadcastsTest, TheOffersOKMovesToTheDownloadedAssetAndOpensIt) {
    auto pager = pagerOnShown(true);
    ASSERT_TRUE(pager);
    pager->setDownloadedAssetIndex(0);
    zova::NUVAppSession::sharedSession().setCurrentDownloadCount(1);
    auto info = about(Other);
    info.set("showAfterDownload", platform::Value(true));
    post(Fetcher::CompletedNotification, info);
    settle();
    ASSERT_TRUE(lastAlert());
    ASSERT_EQ(lastAlert()->alertTitle(), offerTitle());
    choose(zova::NUVAlertAdditions::OKTitleKey);
    EXPECT_EQ(pager->currentAssetIndex(), 1u);
    EXPECT_EQ(pager->currentAsset()->assetID(), Other);
    EXPECT_EQ(pager->downloadedAssetIndex(), -1);
    EXPECT_TRUE(runUntil([] {
        auto top = zova::ViewControllerHelpers::topViewController();
        return top && top->className() == "NUVHTMLInteractivityViewController";
    }, 5)) << "the downloaded asset opens";
}

}  // namespace
}  // namespace pagerbroadcaststest
