/*
 * Checks how a list of level journeys from a reply becomes stored records, one for each learner,
 * program and level. A test hands an array to the import on the background context, keeps the
 * level IDs the completion reports, and then looks the records up on the main context. The lookups
 * depend on the signed-in learner, so switching learners decides whose records are written and
 * found. Importing twice is part of most checks, since a repeated import must update records
 * instead of adding them.
 */
#include <gtest/gtest.h>

#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programtest {
namespace {

using zova::NUVProgramLevelJourney;
using Journey = NUVProgramLevelJourney;

class NUVProgramLevelJourneyTest : public ProgramStoreTest {
public:
    // Keeps three outcomes apart: not answered, answered without a list, and answered with a list
    // that may be empty.
    struct Imported {
        bool completed = false;
        std::optional<std::vector<std::int64_t>> levelIDs;  // of the records handed back, in order
    };
    // Runs one import and waits for it. The completion has to come before performAndWait returns,
    // and just once; both are checked here, so callers need not do it.
    Imported importJourneys(const Array& journeys) {
        Imported imported;
        background()->performAndWait([&] {
            Journey::insertOrUpdateJourneys(journeys, background(), &store(), [&](const auto& records) {
                EXPECT_FALSE(imported.completed) << "answered twice";
                imported.completed = true;
                if (!records) return;
                imported.levelIDs.emplace();
                // The records belong to the background context, so their IDs are copied out while
                // its queue is still running this block. -1 stands for a record without a level
                // ID.
                for (const auto& record : *records) imported.levelIDs->push_back(record->levelId().value_or(-1));
            });
        });
        EXPECT_TRUE(imported.completed);
        return imported;
    }
    std::shared_ptr<Journey> journey(std::int64_t programID, std::int64_t levelID) {
        // Lets queued work finish first, so that the main context can see what the background
        // import saved.
        drain();
        auto found = main()->first(Journey::programIdKey == programID && Journey::levelIdKey == levelID &&
                                   Journey::learnerIDKey == learner());
        // A failed read gives null, and so does a read that finds no match, because the value
        // inside the result is then itself null.
        return found ? *found : nullptr;
    }
    static Array fixtureJourneys() { return *parsedFixture("level-journeys.json")["programLevelJourneys"].array(); }
};

TEST_F(NUVProgramLevelJourneyTest, EachProgramAndLevelHasOneRecordOfTheLearner) {
    auto first = importJourneys(fixtureJourneys());
    EXPECT_EQ(first.levelIDs, (std::vector<std::int64_t>{501, 601, 701}));
    EXPECT_EQ(count<Journey>(), 3u);
    auto monthly = journey(10, 501);
    ASSERT_TRUE(monthly);
    EXPECT_EQ(monthly->current(), true);
    EXPECT_EQ(monthly->currentSublevelId(), 3001);
    EXPECT_EQ(monthly->levelEntryDate(), 1780000000000);
    EXPECT_EQ(monthly->resetDate(), 1790000000000);
    EXPECT_EQ(monthly->storeId(), 7);
    EXPECT_EQ(monthly->learnerID(), Learner);
    // Any JSON value as received, the list form and the object form alike.
    EXPECT_EQ(monthly->tasksCompletions(), fixtureJourneys()[0]["taskCompletions"]);
    EXPECT_EQ(monthly->subLevelContentCompletions(), fixtureJourneys()[0]["sublevelContentCompletions"]);
    EXPECT_EQ(journey(30, 701)->tasksCompletions(), Value(Dictionary{{"id", 2201}}));
    EXPECT_FALSE(journey(30, 701)->workshopCompletions()) << "not sent";

    // A second import updates the same records, and another learner gets records of their own.
    (void)importJourneys(fixtureJourneys());
    EXPECT_EQ(count<Journey>(), 3u);
    signIn(OtherLearner);
    (void)importJourneys(fixtureJourneys());
    // The 3 records of the first learner stay and the second learner gets 3 more: the learner is
    // part of the key.
    EXPECT_EQ(count<Journey>(), 6u);
}

TEST_F(NUVProgramLevelJourneyTest, ImportCases) {
    struct Case {
        const char* name;
        Array journeys;
        // The check is handed the test itself, so a lambda without captures can use the fixture's
        // lookups.
        std::function<void(NUVProgramLevelJourneyTest&)> check;
    } cases[] = {
        {"two objects of one key but other stores: one record with the second's values",
         Array{Dictionary{{"programId", 40}, {"levelId", 1}, {"storeId", 7}, {"order", 1}},
               Dictionary{{"programId", 40}, {"levelId", 1}, {"storeId", 8}, {"order", 2}}},
         [](NUVProgramLevelJourneyTest& t) {
             // The store is not part of the key: stores 7 and 8 meet in one record, and the later
             // object wins with store 8 and order 2.
             EXPECT_EQ(t.count<Journey>(), 1u);
             EXPECT_EQ(t.journey(40, 1)->storeId(), 8);
             EXPECT_EQ(t.journey(40, 1)->order(), 2);
         }},
        {"no ids: looked up as 0 and kept under 0, so the next import finds it",
         Array{Dictionary{{"order", 3}}, Dictionary{{"programId", "41"}, {"order", 4}}},
         [](NUVProgramLevelJourneyTest& t) {
             // The program ID "41" is a string and counts as no ID, so it becomes 0 like the
             // absent one. Both objects land on (0, 0), and order 4 replaces order 3.
             EXPECT_EQ(t.count<Journey>(), 1u);
             EXPECT_EQ(t.journey(0, 0)->order(), 4);
         }},
        {"a value of another kind clears what was stored",
         Array{Dictionary{{"programId", 42}, {"levelId", 2}, {"levelEntryDate", 1780000000000}, {"taskCompletions", Array{}}},
               Dictionary{{"programId", 42}, {"levelId", 2}, {"levelEntryDate", "1780000000000"}, {"current", "true"}}},
         [](NUVProgramLevelJourneyTest& t) {
             // The second object sends the date and the current flag as strings and leaves the
             // completions out. Each of the three ends up empty, though the first object had
             // stored a date and a list.
             auto record = t.journey(42, 2);
             EXPECT_FALSE(record->levelEntryDate());
             EXPECT_FALSE(record->current());
             EXPECT_FALSE(record->tasksCompletions()) << "a missing key clears it too";
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the records of the case before, which the counts would otherwise include.
        auto before = all<Journey>();
        for (const auto& record : before) main()->deleteObject(record);
        store().saveContext(main());
        (void)importJourneys(c.journeys);
        (void)importJourneys(c.journeys);
        // By now the case has been imported twice, so a count of 1 also proves that the second run
        // found the record of the first.
        c.check(*this);
    }
}

TEST_F(NUVProgramLevelJourneyTest, WithoutALearnerNothingIsStored) {
    signOut();
    auto imported = importJourneys(fixtureJourneys());
    // The completion did come, as importJourneys checks, but it brought no list.
    EXPECT_FALSE(imported.levelIDs);
    signIn(Learner);
    EXPECT_EQ(count<Journey>(), 0u);
}

}  // namespace
}  // namespace programtest
