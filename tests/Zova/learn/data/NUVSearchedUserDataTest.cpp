/*
 * Runs creating, listing and clearing of searched texts against an NUVPersistentStore under a
 * manual clock, so the order by search date is predictable. The operations answer through
 * callbacks; the fixture's create, list and clear wrap them, pump the main run loop until the
 * answer comes and hand it back as a SearchAnswer. Changes stay in the given context until the
 * caller saves, which is why the tests call saveContext and count stored records through a second
 * context. A learner has to be signed in first, or the operation answers with an error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVSearchedUserData.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using zova::NUVSearchedUserData;
using zova::NUVPersistentStore;

constexpr std::int64_t SearchStart = 1700000000000;

// What one operation answered: how often, with which texts, or which error.
struct SearchAnswer {
    // Success and failure both raise this counter, so one answer too many shows up whichever
    // callback delivers it.
    int calls = 0;
    std::vector<std::string> texts;
    std::optional<platform::Error> error;
};

class NUVSearchedUserDataTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(SearchStart));
        store_ = openSearchStore();
    }
    void TearDown() override {
        // The store goes before the base class's tear-down. The clock is shared as well; left on
        // manual time, it would stay frozen for later tests.
        store_.reset();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }

    // Without the entity the store still opens, but the records cannot be fetched, which gives the
    // failure test its store error. A function that returns a value cannot use ASSERT_TRUE, hence
    // EXPECT_TRUE.
    static std::unique_ptr<NUVPersistentStore> openSearchStore(bool withEntity = true) {
        auto builder = NUVPersistentStore::newModelBuilder();
        if (withEntity) {
            EXPECT_TRUE(zova::registerLearnerSearchEntities(builder));
        }
        return std::make_unique<NUVPersistentStore>(builder);
    }

    const NUVPersistentStore::Context& mainContext() const { return store_->mainObjectContext(); }

    // Waits up to five seconds for the first answer, then drains the loop once more so that a
    // repeated callback is counted too. A failed ASSERT leaves just this function; the caller goes
    // on with the answer as it is.
    static void await(const SearchAnswer& answer) {
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.calls > 0; }, 5.0));
        platform::RunLoop::main().drainOnce();
        EXPECT_EQ(answer.calls, 1);
    }

    static NUVSearchedUserData::FailureBlock failureInto(SearchAnswer& answer) {
        return [&answer](const platform::Error& error) {
            answer.error = error;
            ++answer.calls;
        };
    }

    static SearchAnswer create(const std::string& text, const NUVPersistentStore::Context& context) {
        SearchAnswer answer;
        NUVSearchedUserData::createSearchedData(
            text, context,
            [&answer](const std::string& stored) {
                answer.texts.push_back(stored);
                ++answer.calls;
            },
            failureInto(answer));
        await(answer);
        return answer;
    }
    static SearchAnswer list(const NUVPersistentStore::Context& context) {
        SearchAnswer answer;
        NUVSearchedUserData::searchedDataUsingManagedObjectContext(
            context,
            [&answer](const std::vector<std::string>& texts) {
                answer.texts = texts;
                ++answer.calls;
            },
            failureInto(answer));
        await(answer);
        return answer;
    }
    static SearchAnswer clear(const NUVPersistentStore::Context& context) {
        SearchAnswer answer;
        NUVSearchedUserData::clearSearchedDataUsingManagedObjectContext(context, [&answer] { ++answer.calls; },
                                                                         failureInto(answer));
        await(answer);
        return answer;
    }

    // The stored (saved) records of a learner, read on a context of their own.
    std::size_t savedCount(std::int64_t learnerID) const {
        // A separate context does not see what the main context has not saved. A failed count
        // turns into 99, a number that no test expects, so it cannot pass for an empty store.
        auto reader = store_->persistentContainer()->newBackgroundContext();
        std::size_t count = 0;
        reader->performAndWait([&] {
            count = reader->count(platform::Fetch<NUVSearchedUserData>(NUVSearchedUserData::learnerIDKey == learnerID))
                        .value_or(99);
        });
        return count;
    }

    // Tests replace this store midway, so mainContext() has to be asked again afterwards; a
    // context kept from before would belong to the old store.
    std::unique_ptr<NUVPersistentStore> store_;
};

// A text is one record per learner, compared exactly; searching it again moves it to the top; an
// empty text is kept but never listed; what the caller saved is there after a restart.
TEST_F(NUVSearchedUserDataTest, EachLearnerKeepsOneRecordPerExactTextNewestFirst) {
    struct Search {
        std::int64_t learnerID;
        std::string text;
    };
    // Case and a leading space make separate texts, and learner 34's "Safety" is apart from
    // learner 3's. The last search repeats the first, so learner 3 makes six searches but keeps
    // five records.
    const std::vector<Search> searches = {
        {3, "Safety"}, {3, "safety"}, {3, " Safety"}, {3, "Fire drill"}, {34, "Safety"}, {3, ""}, {3, "Safety"},
    };
    for (const auto& search : searches) {
        signIn(search.learnerID);
        // A minute passes before each search, so no two dates are equal and the order is settled.
        platform::Clock::shared().advance(60);
        auto answer = create(search.text, mainContext());
        EXPECT_FALSE(answer.error) << search.text;
        EXPECT_EQ(answer.texts, std::vector<std::string>{search.text});
    }
    store_->saveContext(mainContext());

    // Learner 3 lists four texts from five records because the empty one is left out. Learner 345,
    // whose ID begins like the other two, has nothing.
    const struct {
        std::int64_t learnerID;
        std::vector<std::string> listed;
        std::size_t records;
    } expected[] = {
        {3, {"Safety", "Fire drill", " Safety", "safety"}, 5},
        {34, {"Safety"}, 1},
        {345, {}, 0},
    };
    for (const auto& learner : expected) {
        signIn(learner.learnerID);
        auto answer = list(mainContext());
        EXPECT_FALSE(answer.error);
        EXPECT_EQ(answer.texts, learner.listed) << learner.learnerID;
        EXPECT_EQ(savedCount(learner.learnerID), learner.records) << learner.learnerID;
    }

    // The new store is built before the old one is released; its context starts empty, so what it
    // lists comes from storage.
    store_ = openSearchStore();
    signIn(3);
    EXPECT_EQ(list(mainContext()).texts, (std::vector<std::string>{"Safety", "Fire drill", " Safety", "safety"}));
    mainContext()->performAndWait([&] {
        auto again = mainContext()->first(NUVSearchedUserData::textSearchedKey == "Safety" && NUVSearchedUserData::learnerIDKey == 3);
        ASSERT_TRUE(again && *again);
        // The repeated "Safety" was the seventh search, 7 * 60 * 1000 = 420000 ms after the start,
        // and its existing record took the new date.
        EXPECT_EQ((*again)->dateSearched(), platform::Date::fromMilliseconds(SearchStart + 7 * 60 * 1000));
    });
}

// Clearing deletes the signed-in learner's records only, and nothing is stored until the caller
// saves.
TEST_F(NUVSearchedUserDataTest, ClearingRemovesOnlyTheSignedInLearnersTextsAndLeavesTheSaveToTheCaller) {
    for (std::int64_t learnerID : {3, 34}) {
        signIn(learnerID);
        for (const char* text : {"Onboarding", "Brakes"}) {
            platform::Clock::shared().advance(60);
            (void)create(text, mainContext());
        }
    }
    store_->saveContext(mainContext());

    signIn(3);
    auto cleared = clear(mainContext());
    EXPECT_FALSE(cleared.error);
    EXPECT_TRUE(list(mainContext()).texts.empty());
    // The main context already lists nothing while the second context still counts two: the
    // deletion is pending until the save.
    EXPECT_EQ(savedCount(3), 2u);
    store_->saveContext(mainContext());
    EXPECT_EQ(savedCount(3), 0u);

    signIn(34);
    EXPECT_EQ(list(mainContext()).texts, (std::vector<std::string>{"Brakes", "Onboarding"}));
    EXPECT_EQ(savedCount(34), 2u);
}

// On a private context the work and the answer run on that context's queue; absent callbacks are
// fine.
TEST_F(NUVSearchedUserDataTest, APrivateContextAnswersOnItsOwnQueue) {
    signIn(3);
    auto context = store_->persistentContainer()->newBackgroundContext();
    // Nobody waits for this call; the listing is queued on the same context after it and must
    // already find the text.
    NUVSearchedUserData::createSearchedData("Ladders", context, nullptr, nullptr);
    // The callback runs on the context's queue while this thread polls, hence the atomics.
    // answered is set last, so onQueue is valid once it is seen.
    std::atomic<bool> onQueue = false, answered = false;
    NUVSearchedUserData::searchedDataUsingManagedObjectContext(
        context,
        [&](const std::vector<std::string>& texts) {
            // Pending changes at this point show that creating the record did not save it.
            onQueue = context->queue()->isCurrent() && context->hasChanges();
            EXPECT_EQ(texts, std::vector<std::string>{"Ladders"});
            answered = true;
        },
        nullptr);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answered.load(); }, 5.0));
    EXPECT_TRUE(onQueue);
}

// Every failure reaches the failure callback only, with its error, and changes nothing.
TEST_F(NUVSearchedUserDataTest, FailuresReportTheirErrorAndChangeNothing) {
    // A learner who somehow has the text twice.
    signIn(3);
    // Creating keeps one record per text, so the duplicate has to be inserted by hand. Its date
    // lies a second before the start; had the failing search, made a minute after the start,
    // touched a record, the date would show it.
    mainContext()->performAndWait([&] {
        for (int i = 0; i < 2; ++i) {
            auto record = mainContext()->insert<NUVSearchedUserData>();
            record->setLearnerID(3);
            record->setTextSearched("Duplicate");
            record->setDateSearched(platform::Date::fromMilliseconds(SearchStart - 1000));
        }
    });
    // Saved first, so that the hasChanges check below speaks for the failed call alone.
    store_->saveContext(mainContext());
    platform::Clock::shared().advance(60);
    auto twice = create("Duplicate", mainContext());
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(twice.error->domain, zova::NUVDomain);
    EXPECT_EQ(twice.error->code, 9000);
    EXPECT_EQ(twice.error->localizedDescription(), "There can exactly be 0 or 1 searched text for user (3)");
    EXPECT_TRUE(twice.texts.empty());
    EXPECT_FALSE(mainContext()->hasChanges());
    mainContext()->performAndWait([&] {
        auto records = mainContext()->all(NUVSearchedUserData::textSearchedKey == "Duplicate");
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), 2u);
        for (const auto& record : *records)
            EXPECT_EQ(record->dateSearched(), platform::Date::fromMilliseconds(SearchStart - 1000));
    });

    // Nobody signed in: each operation's own message, and "learnerID is nil" in the log.
    signOut();
    platform::LogCapture log;
    const struct {
        const char* operation;
        SearchAnswer (*run)(const NUVPersistentStore::Context&);
        const char* message;
    } withoutLearner[] = {
        {"create", [](const NUVPersistentStore::Context& c) { return create("Safety", c); }, "LearnerId cannot be nil."},
        {"clear", &clear, "LearnerId cannot be nil."},
        {"list", &list, "Learner ID cannot be nil."},
    };
    for (const auto& row : withoutLearner) {
        auto answer = row.run(mainContext());
        ASSERT_TRUE(answer.error) << row.operation;
        EXPECT_EQ(answer.error->code, 9000) << row.operation;
        EXPECT_EQ(answer.error->localizedDescription(), row.message) << row.operation;
        EXPECT_TRUE(answer.texts.empty()) << row.operation;
    }
    EXPECT_EQ(log.countContaining("learnerID is nil"), 3u);
    EXPECT_FALSE(mainContext()->hasChanges());

    // A store that cannot fetch the records: the store's error.
    signIn(3);
    store_ = openSearchStore(false);
    // The plus turns the lambda into a plain function pointer, so the list has one element type.
    for (auto run : {+[](const NUVPersistentStore::Context& c) { return create("Safety", c); }, &clear, &list}) {
        auto answer = run(mainContext());
        ASSERT_TRUE(answer.error);
        EXPECT_NE(answer.error->domain, zova::NUVDomain);
        EXPECT_TRUE(answer.texts.empty());
    }
    EXPECT_FALSE(mainContext()->hasChanges());
}

}  // namespace
