/*
 * Sets up a temporary store for each test, points the app's shared services at it, and offers
 * small makers that insert linked records into its main context. A case makes its records, calls
 * `save`, and then `open`, which gives the screen its record, loads the sections and passes it on
 * to `show`. The services, the session, the metrics manager and the registered layouts are shared
 * by the whole process, so TearDown clears or restores them before the next test runs.
 */
#pragma once
// The collection screen over a store of its own, with just the records a case needs: the
// signed-in learner's collections (sections linked to them), assets, badges, and program tasks
// and sublevels with their one section. The screen is opened the way its callers open it and
// shown in a navigation controller in the key window (phone profile unless a case applies another).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace wiringtest {

using zova::CollectionDetailViewController;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

// One section entry as the back end lists it.
inline platform::Value entry(const char* type, std::int64_t id, bool mandatory = false) {
    // One number serves as both the ID and the principal ID. The makers below set the two alike on
    // assets and collections, so an entry matches by either.
    return platform::Value(platform::Dictionary{
        {"entityType", type}, {"entityId", id}, {"entityPrincipalId", id}, {"isMandatory", mandatory}});
}

// An empty list becomes an empty array value, not a null one.
inline platform::Value integers(const std::vector<std::int64_t>& values) {
    platform::Array list;
    for (auto value : values) list.push_back(platform::Value(value));
    return platform::Value(std::move(list));
}

// Filled with designated initialisers, which must follow the order of declaration; moving a field
// breaks callers that name it.
struct CollectionFacts {
    std::int64_t id;
    bool sectionEnabled = true;
    std::vector<std::int64_t> badgeIDs = {};
    std::optional<std::int64_t> primaryPrincipalID = std::nullopt;
    // When empty, the attribute is left as the insert made it, which is different from storing 0.
    std::optional<double> progress = std::nullopt;
};

struct SectionFacts {
    std::int64_t id;
    platform::Array entities;
    // With 1, one completed entry is enough for the section. The progress cases also pass 0 for an
    // optional section and -1 for all its entries.
    std::optional<std::int64_t> required = 1;
    bool mandatoryCompletion = false;
};

class WiringTest : public UITest {
protected:
    // The makers write this ID into the learner's records and SetUp signs in with it, so the
    // records belong to the signed-in learner.
    static constexpr std::int64_t Learner = 731;

    void SetUp() override {
        UITest::SetUp();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The entities have to be registered before the store is built from the builder. A failed
        // ASSERT ends SetUp early; the test body is then skipped, but TearDown still runs and has
        // to cope with members that were never set.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        // The services get a plain pointer while the fixture keeps ownership, so they must be
        // given null again before the store is destroyed.
        useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main_);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerCollectionsLayouts();
    }
    void TearDown() override {
        // The screen goes first: the window and then the fixture let go of it, and the work still
        // queued runs while the store and services are there to answer it.
        if (window) window->setRootViewController(nullptr);
        navigation_.reset();
        driver->runUntilIdle();
        // A case may have put a layout of its own under the header's or the footer's name.
        zova::registerCollectionDetailHeaderLayouts();
        zova::registerAlsoFeaturedInLayouts();
        zova::NUVStoryboardAdditions::resetForTesting();
        // The manager outlives the test, so it has to drop the context before the store behind it
        // goes.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        useStore(nullptr);
        // The context is released before the store it came from.
        main_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
    }

    // The one place that names the services reading from the store, used with a store in SetUp and
    // with null in TearDown. A further service belongs here too, or it would not see the records
    // made by the cases.
    static void useStore(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        zova::NUVProgramPersistenceService::useStore(store);
        zova::DiscoverPersistentService::useStore(store);
    }

    // Makes two linked records: the asset's metadata, which holds the badge IDs, and the learner's
    // record, which holds completion. The learner's record is returned, and a case can reach the
    // other through `metaData()`. Both stay pending until `save`.
    std::shared_ptr<NUVLearnAssetUserData> asset(std::int64_t id, bool completed = false,
                                                 const std::vector<std::int64_t>& badgeIDs = {}) {
        auto meta = main_->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setPrincipalAssetID(id);
        meta->setTitle("Asset " + std::to_string(id));
        meta->setAssetContentType(std::string("VIDEO"));
        meta->setVisibleInTrainingMode(true);
        meta->setBadgeIDs(integers(badgeIDs));
        auto user = main_->insert<NUVLearnAssetUserData>();
        user->setLearnerID(Learner);
        user->setAssetID(id);
        user->setIsCompleted(completed);
        user->setIsDownloaded(false);
        user->setMetaData(meta);
        return user;
    }

    // The pair for a collection, split the same way: title, badges and primary collection in the
    // metadata, progress and visibility in the learner's record.
    std::shared_ptr<NUVGuidedLearningUserData> collection(const CollectionFacts& facts) {
        auto meta = main_->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(facts.id);
        meta->setPrincipalID(facts.id);
        meta->setTitle("Collection " + std::to_string(facts.id));
        meta->setDesc("About collection " + std::to_string(facts.id));
        meta->setPartNumber("COL-" + std::to_string(facts.id));
        meta->setSectionEnabled(facts.sectionEnabled);
        meta->setBadgeIDs(integers(facts.badgeIDs));
        meta->setPrimaryCollectionPrincipalId(facts.primaryPrincipalID);
        auto user = main_->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(Learner);
        user->setGuidedLearningID(facts.id);
        user->setIsCompleted(false);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        // Written only when given, so a case can tell an imported value from one the screen
        // stored.
        if (facts.progress) user->setProgress(*facts.progress);
        user->setGuidedLearningMetaData(meta);
        return user;
    }

    // A section record; linked to the collection when one is given.
    std::shared_ptr<NUVGuidedLearningSection> section(const std::shared_ptr<NUVGuidedLearningUserData>& owner,
                                                      SectionFacts facts) {
        auto made = main_->insert<NUVGuidedLearningSection>();
        made->setSectionID(facts.id);
        // The ID doubles as the display position, so a section with a lower ID comes first: 94011
        // before 94012.
        made->setDisplayPosition(facts.id);
        made->setTitle("Section " + std::to_string(facts.id));
        made->setRequiredForCompletion(facts.required);
        made->setMandatoryCompletion(facts.mandatoryCompletion);
        made->setCompleted(false);
        made->setEntities(platform::Value(std::move(facts.entities)));
        made->setBadgeIDs(platform::Value(platform::Array{}));
        // Sections are linked to the collection's metadata, not to the learner's record. Without
        // an owner the section stays loose until `task` or `sublevel` takes it.
        if (owner) made->setMetaData(owner->guidedLearningMetaData());
        return made;
    }

    // A badge the learner sees (not a program badge).
    void badge(std::int64_t id) {
        // As with assets, the definition and the learner's record are separate, and the second
        // points at the first.
        auto definition = main_->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle("Badge " + std::to_string(id));
        definition->setIsProgramBadge(false);
        auto record = main_->insert<zova::NUVAchievementBadgeUserData>();
        record->setLearnerID(Learner);
        record->setBadgeID(id);
        record->setIsVisibleToUser(true);
        record->setEarnedBadge(true);
        record->setMetaData(definition);
    }

    std::shared_ptr<zova::NUVProgram> program(const std::string& title) {
        auto made = main_->insert<zova::NUVProgram>();
        made->setLearnerID(Learner);
        made->setTitle(title);
        return made;
    }

    // The number becomes the recommendation ID. It is a different kind of record, so a collection
    // in the same store may carry the same number.
    std::shared_ptr<zova::NUVProgramTask> task(std::int64_t id, const std::shared_ptr<NUVGuidedLearningSection>& one) {
        auto made = main_->insert<zova::NUVProgramTask>();
        made->setLearnerID(Learner);
        made->setRecommendationID(id);
        made->setTitle("Task " + std::to_string(id));
        made->setTitleDesc("About task " + std::to_string(id));
        made->setProgram(program("Program of task " + std::to_string(id)));
        made->setSection(one);
        return made;
    }

    std::shared_ptr<zova::NUVProgramSublevel> sublevel(std::int64_t id, const std::shared_ptr<NUVGuidedLearningSection>& one) {
        // A sublevel has no program of its own; it gets there through a level, which is made here
        // just for that link.
        auto level = main_->insert<zova::NUVProgramLevel>();
        level->setProgram(program("Program of sublevel " + std::to_string(id)));
        auto made = main_->insert<zova::NUVProgramSublevel>();
        made->setLearnerID(Learner);
        made->setRecommendationID(id);
        made->setTitle("Sublevel " + std::to_string(id));
        made->setTitleDesc("About sublevel " + std::to_string(id));
        made->setLevel(level);
        made->setSection(one);
        return made;
    }

    void save() {
        store_->saveContext(main_);
        // Lets the work queued by the save finish, so the next step starts from a settled store.
        driver->runUntilIdle();
    }

    // The screen opened as its callers open it, then shown at the root of a navigation controller.
    std::shared_ptr<CollectionDetailViewController> open(const std::shared_ptr<NUVGuidedLearningUserData>& shown,
                                                         const std::shared_ptr<NUVGuidedLearningUserData>& parent = nullptr) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        // The record and the parent are set before configuring, which reads them, and configuring
        // comes before the view is shown. The record's type picks the overload, so a bare nullptr
        // would be ambiguous.
        screen->collection = shown;
        screen->parentCollection = parent;
        screen->configureForCollection();
        return show(screen);
    }
    std::shared_ptr<CollectionDetailViewController> open(const std::shared_ptr<zova::NUVProgramTask>& shown) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->task = shown;
        // A task loads its sections by a step of its own; it too needs its record set first.
        screen->loadTaskSections();
        return show(screen);
    }
    std::shared_ptr<CollectionDetailViewController> open(const std::shared_ptr<zova::NUVProgramSublevel>& shown) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->sublevel = shown;
        screen->loadSublevelSections();
        return show(screen);
    }

    std::shared_ptr<CollectionDetailViewController> show(const std::shared_ptr<CollectionDetailViewController>& screen) {
        // Each call replaces the navigation controller of the one before, so one screen is on show
        // at a time even when a case opens several in a loop.
        navigation_ = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation_);
        // Runs the pending work, layout passes included, so callers get a screen whose header and
        // footer are already in place.
        driver->runUntilIdle();
        return screen;
    }

    // Declared first: the store's files live in it, and go after it.
    platform::TemporaryContainer container_;
    // Members are destroyed in reverse order, so the navigation controller and the context go
    // before the store even where TearDown has not reset them.
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> main_;
    std::shared_ptr<platform::NavigationController> navigation_;
};

}  // namespace wiringtest
