// The metrics events a task or sublevel records: viewed (which also marks the record viewed and
// saves it on its own context) and an asset visited from it.

#include <gtest/gtest.h>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace programeventstest {

using platform::Dictionary;
using zova::NUVProgramLevel;
using zova::NUVProgramSublevel;
using zova::NUVProgramTask;

namespace {

// Runs the events fixture with the learn and program entities in its model, and points the program
// service at the fixture's store for the length of each test.
class NUVProgramEventsTest : public storedeventstest::StoredEventsTest {
protected:
    // The && stops at the first failure, so the program entities are registered after the learn
    // entities or not at all.
    bool registerEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerLearnEntities(builder) && zova::registerProgramEntities(builder);
    }
    void SetUp() override {
        // The base goes first, since the service is then handed the store by pointer.
        StoredEventsTest::SetUp();
        zova::NUVProgramPersistenceService::useStore(&store());
    }
    void TearDown() override {
        // The reverse of SetUp: the service lets go of the store before the base tears down, so it
        // keeps no pointer to a store that is gone.
        zova::NUVProgramPersistenceService::useStore(nullptr);
        StoredEventsTest::TearDown();
    }

    // The one stored event of the name.
    Dictionary storedEvent(const char* name) {
        std::vector<Dictionary> found;
        for (const auto& event : storedEvents())
            if (event.name == std::optional<std::string>(name)) found.push_back(event.attributes);
        // None or several events of the name fail here. With none, an empty dictionary is
        // returned, so the caller's comparison fails too instead of reading the front of an empty
        // vector.
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? Dictionary{} : found.front();
    }
    // Whether the record of the entity and recommendation ID is stored as viewed.
    template <class T>
    std::optional<bool> storedViewed(std::int64_t recommendationID) {
        // Stays empty when the read fails or finds no record, so a comparison with true fails in
        // those cases as well.
        std::optional<bool> viewed;
        // A context of its own reads what was saved, not the objects the test still holds in the
        // context that changed them.
        auto reader = newBackgroundContext();
        reader->performAndWait([&] {
            auto found = reader->first(T::recommendationIDKey == recommendationID);
            if (found && *found) viewed = (*found)->isViewed();
        });
        return viewed;
    }
};

TEST_F(NUVProgramEventsTest, ViewedEventsMarkTheRecordViewed) {
    auto context = newBackgroundContext();
    std::shared_ptr<NUVProgramTask> task;
    std::shared_ptr<NUVProgramSublevel> sublevel;
    // The records belong to this context, so they are made, saved and captured on its queue. The
    // save comes before the captures, so the viewed mark is a later change to records already
    // stored.
    context->performAndWait([&] {
        task = context->insert<NUVProgramTask>();
        task->setRecommendationID(2001);
        task->setPrincipalID(20010);
        sublevel = context->insert<NUVProgramSublevel>();
        sublevel->setRecommendationID(3001);  // no principal ID
        ASSERT_TRUE(context->save());
        task->captureRecommendationEvent();
        sublevel->captureRecommendationEvent();
    });
    ASSERT_TRUE(waitForStored(2));
    context->performAndWait([] {});  // the marks queued behind the captures
    EXPECT_EQ(storedEvent("TaskViewedEvent"),
              (Dictionary{{"recommendationID", 2001}, {"principalRecommendationID", 20010}, {"sourceType", "RECOMMENDATION"}}));
    // The sublevel was given no principal ID, and the event carries 0 for it instead of leaving
    // the key out.
    EXPECT_EQ(storedEvent("SubLevelViewedEvent"),
              (Dictionary{{"recommendationID", 3001}, {"principalRecommendationID", 0}, {"sourceType", "RECOMMENDATION"}}));
    EXPECT_EQ(storedViewed<NUVProgramTask>(2001), true);
    EXPECT_EQ(storedViewed<NUVProgramSublevel>(3001), true);
}

TEST_F(NUVProgramEventsTest, VisitedEventsCarryTheProgramsIDsAndTheAsset) {
    // Nothing is saved in this test: the visited events take their IDs from the objects as they
    // stand in the context.
    const auto& context = mainContext();
    auto task = context->insert<NUVProgramTask>();
    task->setRecommendationID(2001);
    task->setUlmarProgramID(10);
    task->setUlmarTaskID(12001);
    task->captureActivityEvent(4001);
    ASSERT_TRUE(waitForStored(1));
    EXPECT_EQ(storedEvent("AssetVisitedFromProgramEvent"),
              (Dictionary{{"ulmarProgramID", 10}, {"recommendationID", 2001}, {"principalRecommendationID", 0},
                          {"ulmarTaskID", 12001}, {"assetId", 4001}}));

    // An asset ID of 0 is still recorded: the event names it "assetId".
    auto level = context->insert<NUVProgramLevel>();
    level->setUlmarLevelID(501);
    auto sublevel = context->insert<NUVProgramSublevel>();
    sublevel->setRecommendationID(3001);
    sublevel->setPrincipalID(30010);
    sublevel->setUlmarSublevelID(13001);
    // The event's level ID 501 comes through this link. The level has no program, so the
    // sublevel's event carries a program ID of 0.
    sublevel->setLevel(level);
    sublevel->captureActivityEvent(0);
    ASSERT_TRUE(waitForStored(2));
    // Both visits are stored under one name now, so storedEvent, which wants exactly one, cannot
    // be used.
    std::vector<Dictionary> visits;
    for (const auto& event : storedEvents())
        if (event.name == std::optional<std::string>("AssetVisitedFromProgramEvent")) visits.push_back(event.attributes);
    ASSERT_EQ(visits.size(), 2u);
    Dictionary expected{{"ulmarProgramID", 0},        {"recommendationID", 3001}, {"principalRecommendationID", 30010},
                        {"ulmarLevelID", 501},        {"ulmarSubLevelID", 13001}, {"assetId", 0}};
    // The order of the stored events is not relied on. The task's visit cannot pass for this one,
    // since it carries a task ID and no level IDs.
    EXPECT_TRUE(visits[0] == expected || visits[1] == expected);
}

}  // namespace
}  // namespace programeventstest
