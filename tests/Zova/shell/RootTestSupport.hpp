#pragma once
// The task groups' world (the demo tenant on the local back end, a fresh container and store, the
// demo learner signed in through the login handler) with the app's delegate installed as the
// application and the root controller working on the test's store. After the set-up the clock
// is manual; settle() moves it on while the back end answers in real time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../tasks/groups/TaskGroupsTestSupport.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/shell/NUVWindow.hpp"

namespace shelltest {

class RootTest : public groupstest::TaskGroupsTest {
protected:
    explicit RootTest(Slots slots = StandIns) : TaskGroupsTest(slots) {}

    void SetUp() override {
        TaskGroupsTest::SetUp();
        learner_ = zova::NUVAppSession::sharedSession().learnerID().value_or(0);
        platform::Clock::shared().useManualTime(platform::Clock::shared().now());
        zova::NUVAppRootViewController::useStore(store_.get());
        zova::NUVDeepLinkRouter::deferredURL().reset();
        delegate = std::make_shared<zova::NUVAppDelegate>();
        platform::Application::setShared(delegate);
        delegate->applyProfile(platform::DeviceProfile::phone());
    }
    void TearDown() override {
        settle([] { return false; }, 0.3);
        if (auto root = delegate->rootViewController(); root && root->presentedViewController())
            root->dismiss(false);
        settle([] { return false; }, 0.1);
        platform::Application::setShared(nullptr);
        delegate.reset();
        zova::NUVAppSession::sharedSession().setSyncing(false);
        zova::NUVAppSession::sharedSession().setUserLogOutInProgress(false);
        zova::NUVAppRootViewController::useStore(nullptr);
        zova::NUVDeepLinkRouter::deferredURL().reset();
        platform::Clock::shared().useSystemTime();
        TaskGroupsTest::TearDown();
    }

    // Runs the main queue and moves the manual clock on by a tenth of a second every few
    // milliseconds of real time until the condition holds; whether it did.
    static bool settle(const std::function<bool()>& done, double seconds = 30) {
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.1);
        }
        return done();
    }
    // Settles until no request has run for 80 turns (8 s of the app's clock, past the house work's
    // delayed upload): the groups a step started without a completion must end before a case
    // changes the session under them, or their late requests go out without the learner's token.
    static bool settleUntilQuiet(double seconds = 30) {
        const int rounds = static_cast<int>(seconds / 0.02);
        int quiet = 0;
        for (int i = 0; i < rounds; ++i) {
            (void)platform::RunLoop::main().runUntil([] { return false; }, 0.02);
            platform::Clock::shared().advance(0.1);
            quiet = zova::NUVNetworkService::runningServicesCount() == 0 ? quiet + 1 : 0;
            if (quiet >= 80) return true;
        }
        return false;
    }
    std::shared_ptr<zova::NUVAppRootViewController> root() { return delegate->rootViewController(); }
    // The window made key with the root controller in it, as the launch does before it decides.
    std::shared_ptr<zova::NUVAppRootViewController> shownRoot() {
        delegate->window()->makeKeyAndVisible();
        return root();
    }
    std::string presentedClass() {
        auto presented = root()->presentedViewController();
        return presented ? std::string(presented->className()) : std::string();
    }
    bool signInScreenShown() { return presentedClass() == "NUVLoginViewController"; }
    // The tabs are built and faded in (a prompt may be up over them 2 s later).
    bool mainScreenShown() { return root()->discoverViewController() && root()->tabBar()->alpha() == 1; }
    std::shared_ptr<platform::AlertDialog> shownAlert() {
        return std::dynamic_pointer_cast<platform::AlertDialog>(zova::NUVAppDelegate::topViewController(root()));
    }
    static void configure(platform::Dictionary values) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), values,
                                                      platform::PropertyList::Format::Binary));
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    // A new process: the signed-in learner's session forgotten, what is stored kept.
    static void forgetSession() { zova::NUVAppSession::sharedSession().initSession(nullptr); }

    std::shared_ptr<zova::NUVAppDelegate> delegate;
    // The demo learner the set-up signed in.
    std::int64_t learner_ = 0;
};

}  // namespace shelltest
