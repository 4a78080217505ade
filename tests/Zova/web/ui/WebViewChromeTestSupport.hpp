/*
 * Builds and tears down the surroundings a web viewer needs, and offers helpers that make records
 * and put a viewer on screen. SetUp writes the strings bundle, signs the learner in, then builds
 * the store and hands it to two services as a raw pointer. Tests take a record from learnAsset,
 * pass it to viewerFor, and show the result with push or presentModally, which settle the driver
 * before returning. The session, both services, the bundle path and the options hook are reached
 * through static calls and outlive a test, so TearDown has to undo them.
 */
#pragma once
// For the viewer's chrome and options tests: the phone's key window (UITest), a fresh container
// with a bundle of its own (the texts the bar reads), a learner signed in, one store with the
// learn, program and Discover records (the Discover service pointed at it), and the scripted web
// engine. Viewers are given a page URL besides their asset, so nothing asks for a stream URL.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace webviewchrometest {

constexpr std::int64_t ChromeLearner = 501;
constexpr const char* ChromePage = "https://content.viewer.test/content/2008/index.html";

class ViewerChromeTest : public UITest {
protected:
    // The ASSERT in writeBundle returns from that method alone, so after a failed write SetUp
    // still goes on to the session and the store.
    void SetUp() override {
        UITest::SetUp();
        writeBundle();
        auto learner = std::make_shared<zova::NUVLearnerDetails>();
        // The same ID goes into the records made by learnAsset and program, which makes them
        // belong to the signed-in learner.
        learner->learnerID = ChromeLearner;
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The six registrations come before the store, because the store is constructed from this
        // builder.
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerEventEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        EXPECT_TRUE(zova::registerDiscoverEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // Both services get a plain pointer while the fixture keeps ownership, so TearDown must
        // clear them before it resets the store.
        zova::DiscoverPersistentService::useStore(store.get());
        zova::NUVLearnPersistentService::useStore(store.get());
    }
    // The order matters: screens go first, then the hook and service pointers, then queued
    // main-loop work, and the store after all of them.
    void TearDown() override {
        // Dropping the root and running until idle lets the viewer's remaining work finish while
        // its store still exists.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        // A test may have installed a function that captures its fixture, and that must not stay
        // behind once the fixture is destroyed.
        zova::WebViewViewController::optionsSheetHook().reset();
        zova::DiscoverPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // Several passes give work that was queued during one pass a later pass to run in, still
        // ahead of the store's destruction.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        store.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
        // The path set by writeBundle lies in this fixture's container, so it is replaced before
        // that member is destroyed.
        platform::Bundle::setMainPath("");
    }

    const zova::NUVPersistentStore::Context& main() const { return store->mainObjectContext(); }

    // A learning asset of the signed-in learner with its metadata, saved.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, const std::string& title) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(assetID);
        // The principal ID is derived and so differs from the asset ID: asset 2008 gets 12008.
        // Tests that insert matching rows have to use the same offset.
        meta->setPrincipalAssetID(assetID + 10000);
        meta->setTitle(title);
        meta->setPartNumber("PN-" + std::to_string(assetID));
        meta->setAssetContentType("HTML");
        meta->setSearchSuppressed(false);
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(assetID);
        user->setLearnerID(ChromeLearner);
        user->setIsCompleted(false);
        // Tests reach the metadata through this link, for instance to add image URLs, which are
        // left unset here.
        user->setMetaData(meta);
        store->saveContext(main());
        return user;
    }
    std::shared_ptr<zova::NUVProgram> program(const std::string& title) {
        auto made = main()->insert<zova::NUVProgram>();
        made->setLearnerID(ChromeLearner);
        // Both IDs are fixed, so programs made by two calls differ in nothing set here but their
        // title.
        made->setUlmarProgramID(301);
        made->setStoreTrelbyID(77);
        made->setTitle(title);
        store->saveContext(main());
        return made;
    }

    // A viewer on the page, with the asset when given.
    static std::shared_ptr<zova::WebViewViewController> viewerFor(std::shared_ptr<zova::NUVLearnAssetUserData> asset) {
        // A null asset is allowed and gives a viewer that has just the page URL.
        auto viewer = asset ? zova::WebViewViewController::makeForAsset(std::move(asset)) : zova::WebViewViewController::init();
        viewer->setUrl(platform::URL::parse(ChromePage));
        return viewer;
    }
    // Pushed above a plain first screen.
    std::shared_ptr<platform::NavigationController> push(const std::shared_ptr<zova::WebViewViewController>& viewer) {
        auto stack = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
        // The first screen is shown and settled before the push, so the viewer appears through a
        // push and has a screen beneath it.
        window->setRootViewController(stack);
        driver->settle();
        stack->pushViewController(viewer, false);
        driver->settle();
        return stack;
    }
    // Presented in a stack of its own over a plain screen, as the detail router shows content.
    std::shared_ptr<platform::NavigationController> presentModally(const std::shared_ptr<zova::WebViewViewController>& viewer) {
        auto host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->settle();
        // The viewer is the root of its own stack, so there is nothing below it to pop to.
        auto stack = platform::NavigationController::withRoot(viewer);
        stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, false);
        driver->settle();
        return stack;
    }

    platform::ScriptedWebEngine& engine() { return installation.engine(); }

    // Declared before the store, so it is constructed earlier and destroyed later than the store.
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    platform::ScriptedWebEngine::Installation installation;

private:
    void writeBundle() {
        const std::string bundle = container.path() + "/Bundle";
        const std::string strings = bundle + "/en.lproj/Localizable.strings";
        // The language folder has to exist before the file can be written into it.
        std::filesystem::create_directories(std::filesystem::path(strings).parent_path());
        const std::string text = "\"VST.DONE.TITLE\" = \"Done\";\n\"VST.MORE.ACCESSIBILITY_LABEL\" = \"More options\";\n";
        ASSERT_TRUE(platform::writeFileAtomically(strings, platform::Data(text.begin(), text.end())));
        platform::Bundle::setMainPath(bundle);
    }
};

}  // namespace webviewchrometest
