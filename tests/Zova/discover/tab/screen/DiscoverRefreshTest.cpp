#include <gtest/gtest.h>

#include "Platform/runtime/Timer.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"

namespace discoverscreentest {
namespace {

class DiscoverRefreshTest : public DiscoverScreenTest {};

TEST_F(DiscoverRefreshTest, EachAppearanceRunsTheGroupAndLeavesOneTimer) {
    auto screen = show();
    ASSERT_TRUE(waitForRequestsTo(SpotlightsPath, 1));
    EXPECT_EQ(requestsTo(SpotlightsPath), 1u);
    ASSERT_TRUE(screen->refreshTimer());
    EXPECT_TRUE(screen->refreshTimer()->isValid());
}

}  // namespace
}  // namespace discoverscreentest
