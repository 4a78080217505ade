/*
 * Gives each test its own store, scripted web engine and window content, and takes them down in
 * order of dependence. SetUp registers three groups of entities on one model builder and hands the
 * store made from it to the learn service; the record helpers then insert into that store's main
 * context and save at once. A test usually makes its records first, passes a viewer to show, and
 * reads the outcome through the engine's page or the driver's alert. The helpers that touch the
 * context need SetUp to have run, since the store is null before it.
 */
#pragma once
// The viewer's tests: one store with the learn and program records (as in the app), a scripted
// engine, and the viewer shown as the root of a navigation stack in the key window.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace webviewsetuptest {

class WebViewerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // All three groups go into the builder before the store is made, so one context can hold
        // learn and program records together.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a raw pointer while the fixture keeps ownership, so TearDown has to
        // clear it before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store.get());
    }
    void TearDown() override {
        // Both the fixture and the window hold the navigation controller; each lets go here, and
        // the driver runs what that queued while the store still exists.
        navigation.reset();
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        (void)platform::UserDefaults::standard().remove(zova::WebViewViewController::PauseBeforeLoadKey);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // Passes repeat until one handles nothing, because a drained block may queue another.
        // Whatever still uses the context thus runs before the store goes.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        store.reset();
        UITest::TearDown();
    }

    const zova::NUVPersistentStore::Context& context() const { return store->mainObjectContext(); }

    // A learner's record of an asset, with the server's description unless `described` is false.
    std::shared_ptr<zova::NUVLearnAssetUserData> asset(std::int64_t assetID, std::optional<std::string> type = "HTML",
                                                       std::optional<std::int64_t> uploadLinkID = std::nullopt,
                                                       bool described = true) {
        auto record = context()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        // With `described` false the record has no metadata at all, and `type` and `uploadLinkID`
        // are ignored. A null type with metadata leaves the content type unset, which is a
        // different state from an empty string.
        if (described) {
            auto metaData = context()->insert<zova::NUVLearnAssetMetaData>();
            metaData->setAssetID(assetID);
            metaData->setTitle(std::string("Inventory Counts Simulation"));
            if (type) metaData->setAssetContentType(*type);
            if (uploadLinkID) metaData->setUploadLinkID(*uploadLinkID);
            record->setMetaData(metaData);
        }
        EXPECT_TRUE(context()->save());
        return record;
    }
    // The level title is a double optional: leave it out for no level, pass an empty
    // `std::optional<std::string>()` for a level without a title, or pass text for a titled level.
    // A bare `std::nullopt` means no level.
    std::shared_ptr<zova::NUVProgram> program(std::optional<std::int64_t> programID, std::optional<std::int64_t> storeID,
                                              std::optional<std::string> title,
                                              std::optional<std::optional<std::string>> levelTitle = std::nullopt) {
        auto made = context()->insert<zova::NUVProgram>();
        if (programID) made->setUlmarProgramID(*programID);
        if (storeID) made->setStoreTrelbyID(*storeID);
        if (title) made->setTitle(*title);
        if (levelTitle) {
            auto level = context()->insert<zova::NUVProgramLevel>();
            if (*levelTitle) level->setTitle(**levelTitle);
            made->setCurrentLevel(level);
        }
        EXPECT_TRUE(context()->save());
        return made;
    }

    void show(const std::shared_ptr<zova::WebViewViewController>& viewer) {
        navigation = platform::NavigationController::withRoot(viewer);
        window->setRootViewController(navigation);
        driver->settle();
    }
    // Null while the viewer has no web view, so a test can check that nothing was loaded without
    // dereferencing a missing view.
    const platform::ScriptedWebEngine::Page* page(const zova::WebViewViewController& viewer) {
        return viewer.webView() ? engine().page(*viewer.webView()) : nullptr;
    }
    platform::ScriptedWebEngine& engine() { return installation.engine(); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    // Whether the content-unavailable alert is up.
    bool unavailableAlertShown() {
        // The title is compared as well, so some other alert being up does not count.
        auto alert = driver->alert();
        return alert.dialog && alert.title == text("VST.CONTENT.UNAVAILABLE.ALERT.TITLE");
    }

    platform::TemporaryContainer container;
    platform::ScriptedWebEngine::Installation installation;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace webviewsetuptest
