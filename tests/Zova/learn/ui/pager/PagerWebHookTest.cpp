/*
 * Exercises the hook through which web content asks for an asset pager, and checks the view
 * controller it hands back. The test installs the hook, calls it with a filled-in request and
 * reads the ids, index and flags from the result. The hook is static state that outlives a test,
 * so the fixture resets it before the base class tears down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerWebHookTest : public PagerTest {
protected:
    void TearDown() override {
        zova::NUVWebContentScreens::assetDetailPagerHook().reset();
        PagerTest::TearDown();
    }
};

TEST_F(PagerWebHookTest, TheWebContentsRequestOpensThePagerOnTheIDsThatReadAsWholeNumbers) {
    NUVLearnAssetDetailViewController::installWebContentPagerHook();
    zova::NUVWebContentScreens::AssetDetailPager request;
    // Spaces around a number are tolerated and a minus sign is kept, so 7, 3 and -4 survive in
    // request order. Text with stray characters, an empty entry, a fraction and a value too large
    // for 64 bits are dropped one by one without failing the request.
    request.assetIDs = {"7", " 3 ", "x9", "", "12abc", "-4", "99999999999999999999", "2.5"};
    request.communicationIndex = 4;
    request.communicationLinkedAsset = true;
    request.shouldAnimatePaginationHint = false;
    auto made = zova::NUVWebContentScreens::assetDetailPagerHook()(request);
    ASSERT_TRUE(made && *made);
    auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(*made);
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pager->assetIDs());
    EXPECT_EQ(*pager->assetIDs(), (std::vector<std::int64_t>{7, 3, -4}));
    EXPECT_EQ(pager->communicationIndex(), 4);
    EXPECT_TRUE(pager->communicationLinkedAsset());
    EXPECT_FALSE(pager->shouldAnimatePaginationHint());

    // Nothing that reads as a number: the asset-ID source with no ids, so no pages.
    request.assetIDs = {"none"};
    made = zova::NUVWebContentScreens::assetDetailPagerHook()(request);
    ASSERT_TRUE(made && *made);
    pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(*made);
    ASSERT_TRUE(pager && pager->assetIDs());
    EXPECT_TRUE(pager->assetIDs()->empty());
}

}  // namespace
}  // namespace pagertest
