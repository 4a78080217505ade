/*
 * Gives the options tests a complete environment and takes it down again after each test. SetUp
 * opens a background context for metrics events on the store, then builds the application, window,
 * driver and a host screen inside a navigation stack. Tests insert linked records through the main
 * context, call saveMain() to store them, and wrap a record in an asset value to hand to the code
 * under test. Recorded events are read back from the background context. The metrics manager, the
 * shared application and the screen registry are global, so TearDown has to undo what SetUp put
 * there.
 */
#pragma once
// The options pieces over the real store, the metrics store and the local back end: learner 501
// signed in, the Discover and short-video services on a fresh store, the metrics manager storing
// into a context of it, an application with a phone window whose root is a navigation stack, the
// bezel's layout and the report form's screen registered.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace optionstest {

using namespace discoverservicetest;
using zova::Asset;
using zova::AssetType;

class OptionsTest : public DiscoverServiceTest {
protected:
    void SetUp() override {
        // The base comes first, since the store it prepares is needed on the next line.
        DiscoverServiceTest::SetUp();
        events = store().persistentContainer()->newBackgroundContext();
        // Monitoring is stopped before the shared manager is pointed at this test's context.
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(events);
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // The registry is emptied before the screens are registered, so that leftovers of an
        // earlier test do not mix with them.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerAdminScreens();
        zova::registerDiscoverUiLayouts();
        zova::BezelView::registerLayout();
        // The host is the screen that presents sheets, and as the root of the stack it is also
        // where pushed screens land on top.
        host = std::make_shared<platform::ViewController>();
        host->setTitle("Host");
        navigation = std::make_shared<platform::NavigationController>();
        navigation->setViewControllers({host}, false);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Puts back a global switch that a test may have changed, then lets pending interface work
        // finish while the window and driver still exist.
        platform::Animation::setEndsImmediately(false);
        driver->runUntilIdle();
        host.reset();
        navigation.reset();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        // Waiting on an empty block lets work already queued on the context finish before the
        // manager lets go of it. The context is released after that, and the base teardown comes
        // last because the context belongs to its store.
        events->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        events.reset();
        DiscoverServiceTest::TearDown();
    }

    // The events stored so far, once count of them are there.
    std::vector<storedeventstest::StoredEvent> storedEvents(std::size_t count) {
        // Waits up to 20 seconds for the wanted number. On a timeout it still returns what is
        // there, so the result may be shorter than count and callers must check it.
        std::vector<storedeventstest::StoredEvent> found;
        (void)platform::RunLoop::main().runUntil(
            [&] {
                found = storedeventstest::storedEventsIn(events);
                return found.size() >= count;
            },
            20);
        // Gives later events a moment to arrive and reads again, so the result may also hold more
        // than count.
        settle(0.05);
        return storedeventstest::storedEventsIn(events);
    }
    // Deletes the stored event records on the context's own queue and waits for it. A failed fetch
    // counts as an empty list, so nothing is deleted then.
    void clearEvents() {
        events->performAndWait([this] {
            for (const auto& event : events->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>())
                                         .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                events->deleteObject(event);
            (void)events->save();
        });
    }

    // Inserts metadata and the learner's own record, links the two and returns the latter. Neither
    // is saved until saveMain(), so a test can still adjust them.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, std::int64_t principalID) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(assetID);
        meta->setPrincipalAssetID(principalID);
        meta->setTitle("Asset " + std::to_string(assetID));
        meta->setPartNumber("PN-" + std::to_string(assetID));
        meta->setSearchSuppressed(false);
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(assetID);
        user->setLearnerID(Learner);
        user->setIsCompleted(false);
        user->setMetaData(meta);
        return user;
    }
    // Works like learnAsset() for a collection. It sets no modification time, so tests about order
    // set their own.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t ID, std::int64_t principalID) {
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(ID);
        meta->setPrincipalID(principalID);
        meta->setTitle("Collection " + std::to_string(ID));
        meta->setRecommendationType("COLLECTION");
        meta->setSearchSuppressed(false);
        auto user = main()->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(ID);
        user->setLearnerID(Learner);
        user->setIsCompleted(false);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    // A short video is one record that holds the learner as well, with no separate metadata. Its
    // part number starts with "ZP-", not the "PN-" that value() uses.
    std::shared_ptr<zova::NUVZovaPlusAsset> shortVideo(std::int64_t assetID, std::int64_t principalID) {
        auto item = main()->insert<zova::NUVZovaPlusAsset>();
        item->setAssetID(assetID);
        item->setPrincipalAssetID(principalID);
        item->setPartNumber("ZP-" + std::to_string(assetID));
        item->setTitle("Video " + std::to_string(assetID));
        item->setLearnerID(Learner);
        return item;
    }
    void saveMain() { store().saveContext(main()); }
    // A section of the collection listing one entity of a type ("ASSET", "RECOMMENDATION", "COURSE").
    void list(const std::shared_ptr<zova::NUVGuidedLearningUserData>& parent, const std::string& type, std::int64_t entityID) {
        auto section = main()->insert<zova::NUVGuidedLearningSection>();
        // Derived from the entity, not the parent: asset 4101 gives 41010 in whichever collection
        // lists it.
        section->setSectionID(entityID * 10);
        section->setEntities(platform::Value(platform::Array{platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", entityID}})}));
        // The section hangs on the collection's metadata, not on the learner's record.
        section->setMetaData(parent->guidedLearningMetaData());
    }
    zovatest::DiscoverRoutes routes() { return zovatest::DiscoverRoutes(backend()); }

    // The value a screen hands the handler: keys, link and title, the stored record, the flags.
    static Asset value(AssetType type, std::int64_t assetID, std::int64_t principalID,
                       const std::shared_ptr<platform::ManagedObject>& record, bool liked = false, bool disliked = false,
                       bool saved = false) {
        // The part number follows the same pattern as learnAsset(), so 4301 gives "PN-4301" in
        // both the value and the record.
        Asset asset = Asset::keyForm(type, assetID, principalID, "PN-" + std::to_string(assetID));
        // May be null, for tests that need just the keys and flags.
        asset.asset = record;
        asset.title = "Title " + std::to_string(assetID);
        asset.deepLink = "https://zova.test/home/discover/" + std::to_string(assetID);
        asset.isLiked = liked;
        asset.isDisliked = disliked;
        asset.isSaved = saved;
        return asset;
    }

    // Separate from the main context the records are inserted in; the metrics manager writes here
    // and storedEvents() reads here.
    std::shared_ptr<platform::ManagedObjectContext> events;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace optionstest
