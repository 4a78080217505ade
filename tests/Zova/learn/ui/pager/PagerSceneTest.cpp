/*
 * Checks that every call to instantiate() builds a separate pager from the scene, not presented as
 * a modal and with the pagination hint switched on by default.
 */
#include <gtest/gtest.h>

#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerSceneTest : public PagerTest {};

TEST_F(PagerSceneTest, TheLearnSceneMakesAFreshPagerEachTime) {
    auto first = makePager();
    auto second = NUVLearnAssetDetailViewController::instantiate();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->presentedAsModal());
    EXPECT_TRUE(first->shouldAnimatePaginationHint());
}

}  // namespace
}  // namespace pagertest
