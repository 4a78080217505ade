/*
 * Checks how a persistent store is built from a model builder and how its contexts share saves.
 * Registrations go into a builder, a store opens over it, and records then move through the main
 * context or background contexts. The merge test depends on the order of its steps: a background
 * save queues its merge, and the main context's objects change when the main run loop is drained.
 * The last test sends dictionaries through the program task import and reads them back through
 * that feature's queries.
 */
#include <gtest/gtest.h>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

using zovatest::TestLearnAsset;
using zova::NUVPersistentStore;
using zovatest::NUVProgramTask;
using zovatest::TestEvent;

namespace {

// Missing from testModelBuilder, so the first attempt to register it comes after a store has
// opened over the builder.
class LateEntity : public platform::ManagedObject {
    STORE_ENTITY(LateEntity, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, number, setNumber)
};

class NUVStoreModelTest : public zovatest::StoreTest {};

TEST_F(NUVStoreModelTest, EachFeatureRegistersItsEntitiesInItsConfiguration) {
    auto store = zovatest::openStore();
    const auto& model = *store->managedObjectModel();
    struct Case {
        const char* entity;
        const char* configuration;
    };
    const Case cases[] = {{"TestLearnAsset", "CommonConfig"},
                          {"NUVProgramTask", "HistoryConfig"},
                          {"TestEvent", "EventConfig"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(model.entity(c.entity));
        EXPECT_EQ(model.entity(c.entity)->configuration(), c.configuration);
    }
    EXPECT_EQ(model.entities().size(), std::size(cases));
}

// An entity twice: the registration is refused and logged, and the store opens nothing rather than
// a part of the model. A registration after the store opened is refused and logged too.
TEST_F(NUVStoreModelTest, MistakenRegistrationsAreLoggedAndNeverOpenAHalfModel) {
    auto builder = zovatest::testModelBuilder();
    // One capture spans both the registration and the constructor, because the log checked below
    // holds a message from each. The builder is made before it, so what its setup logs stays out.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                      {platform::entity<TestLearnAsset>()}));
    NUVPersistentStore broken(builder);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed to register an entity: entity TestLearnAsset is registered twice"), std::string::npos)
        << log;
    EXPECT_NE(log.find("The object model is invalid"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to load persistent store: the object model is invalid"), std::string::npos) << log;
    EXPECT_TRUE(broken.managedObjectModel()->entities().empty());
    platform::Error error;
    // Even an entity that was registered correctly the first time cannot be inserted: the whole
    // model is dropped, not just the duplicate.
    EXPECT_FALSE(broken.mainObjectContext()->insert<TestLearnAsset>(&error));
    EXPECT_EQ(error.code, platform::StoreInvalidRequest);

    auto good = zovatest::testModelBuilder();
    NUVPersistentStore store(good);
    testing::internal::CaptureStderr();
    // The store is already open over this builder; the refusal must leave it working, which the
    // two inserts below show.
    EXPECT_FALSE(NUVPersistentStore::registerEntities(good, NUVPersistentStore::CommonConfig,
                                                      {platform::entity<LateEntity>()}));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("was added after the store opened"), std::string::npos) << log;
    EXPECT_TRUE(store.mainObjectContext()->insert<TestLearnAsset>());
    EXPECT_FALSE(store.mainObjectContext()->insert<LateEntity>());
}

// Saves of other contexts reach the main context's objects on the main queue; the saves of a
// context marked as not merged (the metrics events') do not.
TEST_F(NUVStoreModelTest, TheSaveObserverMergesOtherContextsSavesIntoTheMainContext) {
    auto store = zovatest::openStore();
    auto main = store->mainObjectContext();
    auto event = main->insert<TestEvent>();
    event->setName("before");
    event->setChecksum("before");
    store->saveContext(main);
    // Taken after the save, so the ID names a stored row that the other contexts can look up.
    auto id = event->objectID();

    auto importer = store->persistentContainer()->newBackgroundContext();
    auto metrics = store->persistentContainer()->newBackgroundContext();
    // The mark precedes the context's first save, so neither of its two saves below is merged.
    NUVPersistentStore::doNotMergeSavesOf(metrics);
    metrics->performAndWait([&] {
        std::dynamic_pointer_cast<TestEvent>(metrics->existingObjectWithID(id))->setChecksum("metrics");
        ASSERT_TRUE(metrics->save());
    });
    importer->performAndWait([&] {
        std::dynamic_pointer_cast<TestEvent>(importer->existingObjectWithID(id))->setName("imported");
        ASSERT_TRUE(importer->save());
    });
    EXPECT_EQ(event->name(), "before");  // merged on the main queue, not on the saving thread
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(event->name(), "imported");
    // The metrics save was not merged; the import's merge re-read the row, so its value shows all
    // the same, and the main context's own unsaved change stays on top.
    event->setChecksum("mine");
    metrics->performAndWait([&] {
        std::dynamic_pointer_cast<TestEvent>(metrics->existingObjectWithID(id))->setName("metrics");
        ASSERT_TRUE(metrics->save());
    });
    // Draining gives a wrongly queued merge the chance to run. Without it, the checks would pass
    // even if the metrics save, which leaves "metrics" in the row, were merged.
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(event->name(), "imported");
    EXPECT_EQ(event->checksum(), "mine");
    // A store hears only the saves on its own coordinator.
    auto other = zovatest::openStore();
    auto stranger = other->persistentContainer()->newBackgroundContext();
    stranger->performAndWait([&] {
        // The ID pairs the other store's own entity description with the same primary key: both
        // stores open the same container's files, so it names the same row.
        std::dynamic_pointer_cast<TestEvent>(stranger->existingObjectWithID(
            platform::ObjectID{other->managedObjectModel()->entity("TestEvent"), id.primaryKey}))
            ->setName("stranger");
        ASSERT_TRUE(stranger->save());
    });
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(event->name(), "imported");
}

// The one test feature: one task per task ID and learner, updated by a second import; its queries.
TEST_F(NUVStoreModelTest, TheProgramTaskImportKeepsOneRecordPerTaskAndLearner) {
    auto store = zovatest::openStore();
    auto context = store->persistentContainer()->newBackgroundContext();
    platform::Dictionary first{{"ulmarTaskID", 11},  {"ulmarProgramID", 5}, {"title", "Safety"},
                               {"taskType", "CALENDAR"}, {"endDate", 2000}, {"isMandatory", true},
                               {"entities", platform::Array{platform::Dictionary{{"entityId", 1}}}},
                               {"entityDisplayPosition", 2}};
    platform::Dictionary second{{"ulmarTaskID", 12}, {"ulmarProgramID", 5}, {"title", "Onboarding"},
                                {"endDate", 1000.0}, {"isMandatory", true}, {"entityDisplayPosition", 1}};
    platform::Dictionary update = first;
    update.set("title", "Safety, again");
    update.set("endDate", 500);
    context->performAndWait([&] {
        for (const auto* item : {&first, &second, &update})
            ASSERT_TRUE(NUVProgramTask::createOrUpdateTask(*item, 7, *context));
        ASSERT_TRUE(NUVProgramTask::createOrUpdateTask(first, 8, *context));
        ASSERT_TRUE(context->save());

        auto tasks = NUVProgramTask::tasksOfLearner(*context, 7);
        ASSERT_TRUE(tasks);
        // Three imports for learner 7 leave two records, since the update lands on task 11. The
        // order expected below matches the display positions 1 and 2, not the order of import.
        ASSERT_EQ(tasks->size(), 2u);
        EXPECT_EQ((*tasks)[0]->title(), "Onboarding");
        EXPECT_EQ((*tasks)[1]->title(), "Safety, again");
        EXPECT_EQ((*tasks)[1]->isComplianceTask(), true);
        EXPECT_EQ((*tasks)[1]->isVisible(), true);
        EXPECT_EQ((*tasks)[0]->isVisible(), false);
        EXPECT_EQ(NUVProgramTask::tasksOfLearner(*context, 8)->size(), 1u);

        // Only visible tasks count as due.
        auto due = NUVProgramTask::mandatoryTasksDueBefore(*context, 7, 1500);
        // Both tasks of learner 7 are mandatory and end before 1500, at 500 and 1000, but task 12
        // is not visible. Task 11 would be missing with its first end date, 2000, so the updated
        // one must count.
        ASSERT_TRUE(due);
        ASSERT_EQ(due->size(), 1u);
        EXPECT_EQ(due->front()->ulmarTaskID(), 11);

        auto titles = NUVProgramTask::complianceTaskTitles(*context, 5);
        ASSERT_TRUE(titles);
        // The query takes a program and no learner, so task 11 shows twice: "Safety" from learner
        // 8 and "Safety, again" from learner 7. Task 12, imported without a task type, is left
        // out.
        EXPECT_EQ(*titles, (std::vector<platform::Dictionary>{{{"ulmarTaskID", 11}, {"title", "Safety"}},
                                                             {{"ulmarTaskID", 11}, {"title", "Safety, again"}}}));
    });
}

}  // namespace
