/*
 * Checks that a bounds observer hears of size changes at layout time, not when the frame is set.
 */
#include <gtest/gtest.h>

#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

class BoundsObservationTest : public UITest {};

// Told once per layout pass that changed the bounds, never for a pass that left them.
TEST_F(BoundsObservationTest, OnlyPassesThatChangeTheBoundsAreTold) {
    auto view = add<platform::View>(window, {{0, 0}, {100, 100}});
    driver->runUntilIdle();
    std::vector<platform::Rect> told;
    auto token = view->observeBounds([&](const platform::Rect& bounds) { told.push_back(bounds); });
    view->setNeedsLayout();
    driver->runUntilIdle();
    EXPECT_TRUE(told.empty()) << "an unchanged pass";
    view->setFrame({{0, 0}, {200, 50}});
    // Both frames are set before the loop runs, so one pass covers them and only the last size is
    // reported.
    view->setFrame({{0, 0}, {300, 60}});
    driver->runUntilIdle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (platform::Rect{{0, 0}, {300, 60}}));
    view->setFrame({{10, 10}, {300, 60}});
    driver->runUntilIdle();
    EXPECT_EQ(told.size(), 1u) << "a move leaves the bounds";
    // Dropping the token ends the observation, so the next size change must go unreported.
    token.reset();
    view->setFrame({{0, 0}, {10, 10}});
    driver->runUntilIdle();
    EXPECT_EQ(told.size(), 1u);
}

}  // namespace
