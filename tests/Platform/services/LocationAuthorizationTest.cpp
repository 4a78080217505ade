/*
 * Drives a request for when-in-use location access against a fake provider whose status starts
 * undecided. A test installs a prompt, the prompt changes the provider's status and reports that
 * it was answered, and the delegate hears of it through the main run loop, so the loop is drained
 * before the delegate is checked. Provider, prompt and the services switch are static state of
 * LocationManager, which is why the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"

namespace platform {
namespace {

// Counts authorization changes and remembers whether the latest arrived on the main thread;
// locations and failures are ignored.
struct Listener final : LocationManagerDelegate {
    int changes = 0;
    bool onMain = false;
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>&) override {}
    void locationManagerDidFailWithError(LocationManager&, const Error&) override {}
    void locationManagerDidChangeAuthorization(LocationManager&) override {
        ++changes;
        onMain = isMainThread();
    }
};

class LocationAuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider = std::make_shared<FakeLocationProvider>();
        provider->status = LocationAuthorizationStatus::NotDetermined;
        LocationManager::setProvider(provider);
        manager = LocationManager::make();
        listener = std::make_shared<Listener>();
        manager->setDelegate(listener);
    }
    void TearDown() override {
        LocationManager::setAuthorizationPrompt(nullptr);
        LocationManager::setProvider(nullptr);
        LocationManager::setLocationServicesEnabled(true);
        // Runs last, while the manager and the listener still exist, so work left on the main loop
        // does not spill into the next test.
        drain();
    }
    static void drain() {
        // A block that runs may queue another one, so passes repeat until one finds nothing to
        // run.
        while (RunLoop::main().drainOnce() > 0) {
        }
    }
    std::shared_ptr<FakeLocationProvider> provider;
    std::shared_ptr<LocationManager> manager;
    std::shared_ptr<Listener> listener;
};

TEST_F(LocationAuthorizationTest, ThePromptIsAskedOnlyWhileUndecidedAndItsAnswerReachesTheDelegateOnMain) {
    int prompts = 0;
    LocationManager::setAuthorizationPrompt([&](std::function<void()> answered) {
        ++prompts;
        // The user's choice arrives from another thread.
        std::thread([this, answered] {
            // The status is changed before the answer is reported, so whoever reads it on being
            // told sees the decision. The thread is joined inside the prompt, so the request
            // returns with the answer given but the delegate not yet told.
            provider->status = LocationAuthorizationStatus::AuthorizedWhenInUse;
            answered();
        }).join();
    });
    manager->requestWhenInUseAuthorization();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(listener->changes, 0) << "told on a later turn of the main queue";
    drain();
    EXPECT_EQ(listener->changes, 1);
    EXPECT_TRUE(listener->onMain);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::AuthorizedWhenInUse);

    // Decided: nobody is asked again.
    manager->requestWhenInUseAuthorization();
    // Without this drain a second change that was wrongly queued would go unnoticed by the checks
    // below.
    drain();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(listener->changes, 1);
}

TEST_F(LocationAuthorizationTest, WithoutAPromptNothingIsAskedAndTheServicesSwitchIsHeld) {
    manager->requestWhenInUseAuthorization();
    drain();
    EXPECT_EQ(listener->changes, 0);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::NotDetermined);

    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    // TearDown switches the services on again, so the off state does not reach another test.
    LocationManager::setLocationServicesEnabled(false);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
}

}  // namespace
}  // namespace platform
