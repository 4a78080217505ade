#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "RootTestSupport.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"

namespace deeplinklaunchtest {
namespace {

using zova::NUVDeepLinkRouter;

class DeepLinkLaunchTest : public shelltest::RootTest {};

// The launch keeps its link; the main screen's start replays it once the tabs exist, and later
// links from below the shell come in through the hook the launch installed.
TEST_F(DeepLinkLaunchTest, TheLaunchLinkOpensOnceTheMainScreenIsUpAndTheHookRoutesLaterLinks) {
    forgetSession();
    EXPECT_FALSE(delegate->launch({.url = "zova://for-you", .remoteNotification = std::nullopt, .sourceApplication = "com.example.mail"}));
    ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
    EXPECT_FALSE(NUVDeepLinkRouter::deferredURL()) << "replayed, so gone";
    ASSERT_TRUE(settle([&] { return root()->selectedViewController() == root()->forYouNavigationController(); }, 3))
        << "selected " << root()->selectedIndex();
    // Still there once the main screen's start has run its course.
    settle([] { return false; }, 3);
    EXPECT_EQ(root()->selectedViewController(), root()->forYouNavigationController());

    ASSERT_TRUE(zova::DeepLinkRouting::routeLinkHook().isInstalled());
    zova::DeepLinkRouting::routeLinkHook()("zova://discover", platform::Dictionary{{"shouldDismissModals", false}}, false);
    EXPECT_EQ(root()->selectedViewController(), root()->discoverNavigationController());
    EXPECT_FALSE(NUVDeepLinkRouter::deferredURL());

    // Without a learner the hook's link is kept, with the delegate as its application.
    forgetSession();
    zova::DeepLinkRouting::routeLinkHook()("zova://for-you", platform::Dictionary{{"switchTab", false}}, false);
    ASSERT_TRUE(NUVDeepLinkRouter::deferredURL());
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->url->absoluteString(), "zova://for-you");
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->application, delegate);
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->annotation,
              platform::Value(platform::Dictionary{{"switchTab", false}}));
    EXPECT_EQ(root()->selectedViewController(), root()->discoverNavigationController());
}

}  // namespace
}  // namespace deeplinklaunchtest
