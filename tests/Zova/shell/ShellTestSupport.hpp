/*
 * Gives the shell tests a fixture that swaps process-wide state in before each test and back out
 * afterwards. SetUp puts the container in place first, then empties the shared configuration and
 * the deferred link, and only then creates and installs the delegate. TearDown runs the queued
 * main-loop work while the delegate is still installed, then clears the session, the link and the
 * delegate before the container goes. The static helpers write to the same singletons, so the
 * state they set lasts until TearDown.
 */
#pragma once
// The app's delegate installed as the application in a fresh container on the manual clock, with
// the demo tenant of the process's one local back end (the task groups' world) and the app's
// wiring. A learner is signed in only when a test signs one in.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../tasks/groups/TaskGroupsTestSupport.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"

namespace shelltest {

inline constexpr std::int64_t LearnerID = 4242;

class DelegateTest : public ::testing::Test {
protected:
    // Milliseconds, handed to the manual clock so that each test begins at the same instant.
    static constexpr std::int64_t Start = 1'790'000'000'000;

    void SetUp() override {
        (void)groupstest::world();
        container_ = std::make_unique<platform::TemporaryContainer>();
        platform::UserDefaults::standard().reload();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Start));
        zova::NUVConfiguration::sharedConfiguration().clear();
        zova::NUVDeepLinkRouter::deferredURL().reset();
        delegate = std::make_shared<zova::NUVAppDelegate>();
        platform::Application::setShared(delegate);
        delegate->applyProfile(platform::DeviceProfile::phone());
    }
    void TearDown() override {
        // Comes before the loop, so that anything it queues is run while the delegate is still
        // installed.
        zova::NUVRemoteNotificationController::sharedController().resetToken();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        zova::NUVAppSession::sharedSession().setTrainingStartTimestamp(std::nullopt);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVDeepLinkRouter::deferredURL().reset();
        platform::Application::setShared(nullptr);
        delegate.reset();
        zova::NUVConfiguration::sharedConfiguration().clear();
        container_.reset();
        platform::UserDefaults::standard().reload();
    }

    static void signIn(std::int64_t learnerID = LearnerID) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void configure(platform::Dictionary values) {
        // A failed ASSERT leaves only this helper, not the calling test, and skips the clear
        // below.
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), values,
                                                      platform::PropertyList::Format::Binary));
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    static void drain() {
        // A pass can queue more work, so passes repeat until one runs nothing; work that keeps
        // requeuing itself would never let this return.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    static std::optional<std::string> deferredLink() {
        const auto& slot = zova::NUVDeepLinkRouter::deferredURL();
        // An empty slot and a slot without a URL both read as no link.
        if (!slot || !slot->url) return std::nullopt;
        return slot->url->absoluteString();
    }

    std::unique_ptr<platform::TemporaryContainer> container_;
    std::shared_ptr<zova::NUVAppDelegate> delegate;
};

}  // namespace shelltest
