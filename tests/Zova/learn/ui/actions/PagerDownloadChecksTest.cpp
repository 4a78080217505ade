#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Zova/foundation/NUVCommonContent.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagerdownloadcheckstest {
namespace {

using namespace actionstest;

constexpr std::int64_t Sized = 6301;

class PagerDownloadChecksTest : public ActionsTest {
protected:
    std::shared_ptr<NUVLearnAssetUserData> sizedAsset(std::int64_t id, std::int64_t sizeKiB) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = "HTML";
        auto asset = addAsset(fixture);
        asset->metaData()->setAssetSize(sizeKiB);
        store().saveContext(main());
        return asset;
    }
};

// The asset's size counts in KiB against the free space: equal passes, one KiB more (or a size
// the server sent negative, read unsigned) is refused with the disk-space alert from the pager.
TEST_F(PagerDownloadChecksTest, TheDiskSpaceCheckAllowsExactlyTheFreeSpace) {
    constexpr std::uint64_t free = 800000;
    struct Case {
        std::int64_t size;
        bool proceeds;
    };
    const Case cases[] = {{0, true}, {799999, true}, {800000, true}, {800001, false}, {-1, false}};
    auto asset = sizedAsset(Sized, 0);
    auto pager = pagerOn({Sized}, Sized);
    ASSERT_TRUE(pager);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        asset->metaData()->setAssetSize(c.size);
        const auto before = alertCount();
        EXPECT_EQ(pager->shouldProceedToDownload(*asset, free), c.proceeds);
        settle();
        ASSERT_EQ(alertCount(), before + (c.proceeds ? 0 : 1));
        if (c.proceeds) continue;
        EXPECT_EQ(lastAlert()->alertTitle(), text(Keys::NoDiskspaceTitleKey));
        EXPECT_EQ(lastAlert()->message(), text(Keys::NoDiskspaceMessageKey));
        EXPECT_EQ(lastAlert()->presentingViewController(), navigation_) << "presented from the pager, in its stack";
        choose(zova::NUVAlertAdditions::OKTitleKey);
    }
}

// A refused download starts nothing and is not counted: the title stays Download, the counter at
// 0 (a counted refusal kept the counter above 1 and silenced the next download's offer).
TEST_F(PagerDownloadChecksTest, ARefusedDownloadIsNeitherStartedNorCounted) {
    struct Case {
        const char* name;
        Reachability::Status network;
        std::int64_t sizeKiB;
        const char* alertTitleKey;
    };
    const Case cases[] = {
        {"no network", Reachability::Status::NotReachable, 10, Keys::NetworkUnavailableTitleKey},
        {"no room", Reachability::Status::ReachableViaWiFi,
         static_cast<std::int64_t>(zova::NUVCommonContent::availableDiskspaceInKB() + 1024 * 1024), Keys::NoDiskspaceTitleKey},
    };
    std::int64_t id = Sized;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sizedAsset(++id, c.sizeKiB);
        auto pager = pagerOn({id}, id);
        ASSERT_TRUE(pager);
        Reachability::sharedManager().setStatusForTesting(c.network);
        tapItem(pager->downloadButton());
        ASSERT_TRUE(lastAlert());
        EXPECT_EQ(lastAlert()->alertTitle(), text(c.alertTitleKey));
        choose(zova::NUVAlertAdditions::OKTitleKey);
        EXPECT_EQ(titleType(), TitleType::Download);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
        EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(id));
        EXPECT_EQ(requestsTo("GET", "/NUVService/assets/download/" + std::to_string(id)), 0u);
        Reachability::sharedManager().setStatusForTesting(Reachability::Status::ReachableViaWiFi);
    }
}

}  // namespace
}  // namespace pagerdownloadcheckstest
