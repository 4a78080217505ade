/*
 * Follows the chain of presented controllers from the key window's root to the topmost one, and
 * back down after a dismissal.
 */
#include "Zova/foundation/ViewControllerHelpers.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "tests/support/ShownAlerts.hpp"

namespace {

using zova::ViewControllerHelpers;

TEST(ViewControllerHelpersTest, TheTopControllerIsTheLastOnePresentedOverTheKeyWindowsRoot) {
    // Has to come before ShownAlerts is constructed, since from then on a root is expected to be
    // found.
    EXPECT_FALSE(ViewControllerHelpers::topViewController()) << "no key window";
    zovatest::ShownAlerts screen;
    EXPECT_EQ(ViewControllerHelpers::topViewController(), screen.root());
    auto first = std::make_shared<platform::ViewController>();
    auto second = std::make_shared<platform::ViewController>();
    screen.root()->present(first, false);
    first->present(second, false);
    EXPECT_EQ(ViewControllerHelpers::topViewController(), second);
    second->dismiss(false);
    EXPECT_EQ(ViewControllerHelpers::topViewController(), first);
}

}  // namespace
