/*
 * Runs an asset detail page inside a window and application so tests can read its rows, labels and
 * offsets. Setup opens the store, starts the application and registers the layouts; a test then
 * stores an asset, shows the page and lets the driver run until idle before checking. Teardown
 * releases the page before the window and application. The shared application, session, registries
 * and main run loop outlive a single test, so what a test changes there has to be put back.
 */
#pragma once
// An asset page in a key window of a fresh application on the manual clock, over a store of the
// learn and event records with a learner signed in: assets and events are made on the main
// context and saved, the page is made from its layout and configured as the pager does.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVCache.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace learnpagetest {

using zova::NUVLearnAssetDetailCollectionViewCell;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

// The defaults describe an uncompleted video, so a test names just the fields it cares about.
// Designated initializers must follow the declaration order here; moving a field breaks callers
// that name several.
struct AssetFixture {
    std::int64_t id = 7001;
    std::optional<std::string> type = "VIDEO";
    std::optional<std::string> title = "Greeting guests";
    std::optional<std::string> description = "The first thirty seconds of a visit.";
    bool completed = false;
    bool withMetaData = true;
};

class AssetPageTest : public eventtest::EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        startApplication(platform::DeviceProfile::phone());
        // Needed for each test, because TearDown resets the layout resources again.
        zova::registerLearnLayouts();
    }
    void TearDown() override {
        page_.reset();
        stopApplication();
        platform::LayoutResource::reset();
        // Training mode sits in the shared session and would otherwise carry over into the next
        // test.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        EventStoreTest::TearDown();
    }

    void startApplication(const platform::DeviceProfile& profile) {
        app_ = std::make_shared<platform::Application>();
        platform::Application::setShared(app_);
        app_->applyProfile(profile);
        app_->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window_ = std::make_shared<platform::Window>();
        window_->makeKeyAndVisible();
        driver_ = std::make_unique<platform::TestDriver>(app_);
        driver_->runUntilIdle();
    }
    void stopApplication() {
        platform::Animation::setEndsImmediately(false);
        // Pending work runs while the window is still there; the null check covers a call made
        // when no driver exists.
        if (driver_) driver_->runUntilIdle();
        driver_.reset();
        window_.reset();
        platform::Application::setShared(nullptr);
        app_.reset();
        // Releasing the window and application may queue more work, and that work may queue
        // further work, so the loop is drained until a pass returns 0. The shared registries are
        // reset after that.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::ClassRegistry::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Device::current().reset();
    }
    // The tablet instead of the phone (before the page is made).
    void useTablet(const platform::DeviceProfile& profile = platform::DeviceProfile::tablet()) {
        stopApplication();
        startApplication(profile);
    }

    std::shared_ptr<NUVLearnAssetUserData> storeAsset(const AssetFixture& fixture) {
        auto user = main()->insert<NUVLearnAssetUserData>();
        user->setAssetID(fixture.id);
        user->setLearnerID(eventtest::Learner);
        user->setIsCompleted(fixture.completed);
        if (fixture.withMetaData) {
            auto meta = main()->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(fixture.id);
            meta->setPrincipalAssetID(fixture.id);
            meta->setTitle(fixture.title);
            meta->setDesc(fixture.description);
            meta->setAssetContentType(fixture.type);
            user->setMetaData(meta);
        }
        // Saved here, so a later hasChanges() on the main context reports what the page did, not
        // this setup.
        store().saveContext(main());
        return user;
    }

    // A page in the window, configured for the asset with the program context.
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> showPage(
        const std::shared_ptr<NUVLearnAssetUserData>& asset, std::optional<platform::Dictionary> taskInfo = std::nullopt,
        std::optional<platform::Dictionary> sublevelInfo = std::nullopt) {
        // One page serves the whole test: a second call configures the same cell again. A test
        // that needs a fresh page resets page_ first.
        if (!page_) {
            page_ = NUVLearnAssetDetailCollectionViewCell::make();
            EXPECT_TRUE(page_);
            // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
            // recorded and null handed back.
            if (!page_) return nullptr;
            page_->setFrame(window_->bounds());
            window_->addSubview(page_);
        }
        // Set before initWithAsset so the page is configured with them; passing nothing clears the
        // context left by an earlier call.
        page_->setTaskInfo(std::move(taskInfo));
        page_->setSublevelInfo(std::move(sublevelInfo));
        page_->initWithAsset(asset, 0, nullptr, true);
        driver_->runUntilIdle();
        return page_;
    }

    static std::shared_ptr<platform::View> add(const std::shared_ptr<platform::View>& parent, platform::Rect frame) {
        auto view = std::make_shared<platform::View>(frame);
        parent->addSubview(view);
        return view;
    }

    std::shared_ptr<platform::Application> app_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::TestDriver> driver_;
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> page_;
};

}  // namespace learnpagetest
