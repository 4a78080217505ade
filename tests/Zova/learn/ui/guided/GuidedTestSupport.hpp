/*
 * Gives each test a signed-in learner, a store with its entities, and helpers to fill it and open
 * the screen. A test inserts records with asset(), collection() and section(), calls save(), then
 * show(), which returns the screen for checking. A section reaches its collection through the
 * metadata record, and its assets through the ids in its entity list. The session, the persistent
 * service, the event manager and the layout registry are shared by the whole process, so SetUp
 * points them at this test's objects and TearDown undoes that.
 */
#pragma once
// The guided-learning screen over a store of its own: the signed-in learner's asset and
// collection records, sections linked to collections, the screen's layout files, and the screen
// shown in a navigation controller in the key window (phone profile unless a test applies another).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/LearnGuidedGallery.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningSection.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace guidedtest {

using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using zova::NUVLearnGuidedLearningSection;
using zova::NUVLearnGuidedLearningTavix;

// Builds one entry for the entities array that section() takes. Each entry is marked as not
// mandatory, so a test that needs a mandatory one has to build the dictionary itself.
inline platform::Value item(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", false}});
}

// What collection() needs to know. Only the id has no default, so collection({5}) gives an enabled
// collection 5 that shows its progress.
struct CollectionFacts {
    std::int64_t id;
    bool sectionEnabled = true;
    bool showProgress = true;
    // Handed to the metadata as it is: left out, the collection is stored without a principal ID.
    std::optional<std::int64_t> principalID = std::nullopt;
};

class GuidedTest : public UITest {
protected:
    // SetUp signs this learner in, and asset() and collection() stamp the same ID on their learner
    // records. The two must agree for the records to belong to the signed-in learner.
    static constexpr std::int64_t Learner = 701;

    void SetUp() override {
        UITest::SetUp();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The entity registrations must come before the store, which is built from the finished
        // model. A failed assertion leaves SetUp at once and skips the test body, but TearDown
        // still runs, so it has to cope with an empty store_ and main_.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        // The service gets a plain pointer and no ownership, so store_ has to live until TearDown
        // takes the pointer back.
        zova::NUVLearnPersistentService::useStore(store_.get());
        // Events go to the same context as the test's records, which is where storedEvents() looks
        // for them.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main_);
        // The registry outlives a single test, so it is emptied before the layouts are registered;
        // the other way round, the reset would undo both registrations.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerLearnGuidedLayouts();
        zova::registerLearnLayouts();
    }
    void TearDown() override {
        // The window lets go of the screen first, and the run loop is then drained while the store
        // and context still exist, so that work left over from the screen does not run after they
        // are gone.
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        // The shared objects drop their references before the context and the store are released,
        // and the context goes before the store it came from.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        main_.reset();
        store_.reset();
        // SetUp does not touch training mode, but a test may switch it on, and the session would
        // carry it into the next test.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }

    // Inserts a linked pair, the asset's metadata and the learner's record of it, and returns the
    // learner's record. asset(12, true) gives a completed, not downloaded video titled "Asset 12"
    // whose principal asset ID is also 12. Nothing is saved until save().
    std::shared_ptr<NUVLearnAssetUserData> asset(std::int64_t id, bool completed = false, const char* type = "VIDEO") {
        auto meta = main_->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setPrincipalAssetID(id);
        meta->setTitle("Asset " + std::to_string(id));
        meta->setAssetContentType(std::string(type));
        meta->setVisibleInTrainingMode(true);
        auto user = main_->insert<NUVLearnAssetUserData>();
        user->setLearnerID(Learner);
        user->setAssetID(id);
        user->setIsCompleted(completed);
        user->setIsDownloaded(false);
        user->setMetaData(meta);
        return user;
    }

    // Inserts the metadata, which holds the texts and switches from the facts, and the learner's
    // record that points to it. The learner's record starts out visible and not completed. Pass
    // the result to section() to add sections and to show() to open the screen.
    std::shared_ptr<NUVGuidedLearningUserData> collection(const CollectionFacts& facts) {
        auto meta = main_->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(facts.id);
        meta->setPrincipalID(facts.principalID);
        meta->setTitle("Collection " + std::to_string(facts.id));
        meta->setDesc(std::string("About collection ") + std::to_string(facts.id));
        meta->setSectionEnabled(facts.sectionEnabled);
        meta->setShowProgress(facts.showProgress);
        auto user = main_->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(Learner);
        user->setGuidedLearningID(facts.id);
        user->setIsCompleted(false);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
        return user;
    }

    std::shared_ptr<NUVGuidedLearningSection> section(const std::shared_ptr<NUVGuidedLearningUserData>& owner,
                                                      std::int64_t id, platform::Array entities, std::int64_t required = 1,
                                                      bool completed = false) {
        auto made = main_->insert<NUVGuidedLearningSection>();
        made->setSectionID(id);
        // The id doubles as the position: section 2 gets position 2 even when it is made before
        // section 1.
        made->setDisplayPosition(id);
        made->setTitle("Section " + std::to_string(id));
        made->setTitleDescription("About section " + std::to_string(id));
        made->setRequiredForCompletion(required);
        made->setCompleted(completed);
        // The ids are not checked against stored assets, so a test can list one that does not
        // exist.
        made->setEntities(platform::Value(std::move(entities)));
        made->setBadgeIDs(platform::Value(platform::Array{}));
        // The section hangs on the metadata, not on the learner's record, so the owner must
        // already have its metadata, as the ones from collection() do.
        made->setMetaData(owner->guidedLearningMetaData());
        return made;
    }

    // Call it after the inserts and before show(). Draining the run loop lets work queued by the
    // save finish before the test goes on.
    void save() {
        store_->saveContext(main_);
        driver->runUntilIdle();
    }

    // The screen for the collection as its openers make it, shown as the root of a navigation
    // controller, laid out.
    std::shared_ptr<NUVLearnGuidedLearningTavix> show(const std::shared_ptr<NUVGuidedLearningUserData>& shown) {
        auto screen = NUVLearnGuidedLearningTavix::instantiateForCollection(shown);
        // Without a screen the window and navigation_ stay as they were and the caller gets null,
        // so a test should assert the result before using it.
        if (!screen) return nullptr;
        navigation_ = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        return screen;
    }

    static std::shared_ptr<NUVLearnGuidedLearningSection> source(const NUVLearnGuidedLearningTavix& screen) {
        return screen.guidedDataSource();
    }

    // Fetches without a filter, so events from the whole test come back. performAndWait returns
    // only after the block has run, which is why it can fill a local by reference. A failed fetch
    // gives an empty list, just as a store without events does.
    std::vector<std::shared_ptr<zova::NUVEventUserData>> storedEvents() {
        std::vector<std::shared_ptr<zova::NUVEventUserData>> events;
        main_->performAndWait([&] {
            events = main_->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>()).value_or(events);
        });
        return events;
    }

    // Declared first: the store's files live in it, and go after it.
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> main_;
    // Empty until show() succeeds; a later successful call replaces it.
    std::shared_ptr<platform::NavigationController> navigation_;
};

}  // namespace guidedtest
