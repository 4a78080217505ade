// The learner's collection records ranked by the back end (true positions) and marked
// recommended, on the learn context.

#include <gtest/gtest.h>

#include <atomic>

#include "Platform/store/PersistentContainer.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using learntest::NUVLearnPersistentService;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningUserData;

// These tests call the service's two ranking operations, pump the main queue until the completion
// sets a flag, and then read the learner's records back. Reading goes through stored(), which
// opens a context of its own, so the expectations concern what reached the store and not objects
// main() still holds. The ranking input names collections by principal ID, while stored() takes
// the guided learning ID: 101, 102 and 103 stand for collections 1, 2 and 3.
class LearnCollectionRankingTest : public learntest::LearnStoreTest {
protected:
    void SetUp() override {
        LearnStoreTest::SetUp();
        // Principal IDs 101, 102, 103 held by learner A; 101 also by learner B.
        (void)threeCollections();
        // stored() and the service work on other contexts than main(), so the records have to be
        // in the store first.
        ASSERT_TRUE(main()->save());
    }
    // What a fresh context reads of the learner's record of the collection.
    template <class Read>
    auto stored(std::int64_t id, std::int64_t learner, Read read) {
        auto context = store_->persistentContainer()->newBackgroundContext();
        // Stays at its default unless exactly one record matches; for an optional that is empty,
        // the same as a record without the value.
        decltype(read(std::shared_ptr<NUVGuidedLearningUserData>())) value{};
        // Blocks until the read is over, so the captured references stay valid and the record is
        // used only on its context's queue.
        context->performAndWait([&] {
            using U = NUVGuidedLearningUserData;
            auto found = *context->fetch<U>(platform::Fetch<U>(U::guidedLearningIDKey == id && U::learnerIDKey == learner));
            if (found.size() == 1) value = read(found.front());
        });
        return value;
    }
};

TEST_F(LearnCollectionRankingTest, TruePositionsKeepTheWholeFirstMatchingEntry) {
    platform::Dictionary first{{"principalID", 101}, {"position", 4}};
    platform::Dictionary later{{"principalID", 101}, {"position", 9}};
    platform::Dictionary other{{"principalID", 102}, {"position", 1}};
    std::atomic<bool> done{false};
    // Only 101 is both listed and asked for: 102 has an entry but is not in the ID list, and 103
    // is in the list without an entry. The expected value is the whole dictionary with position 4,
    // not the bare number.
    NUVLearnPersistentService::setTruePositions({platform::Value(first), platform::Value(later), platform::Value(other)},
                                                {101, 103}, [&] { done = true; });
    ASSERT_TRUE(runMainUntil([&] { return done.load(); }));
    auto position = [](const auto& r) { return r->truePosition(); };
    EXPECT_EQ(stored(1, LearnerA, position), std::optional<platform::Value>(platform::Value(first)));
    EXPECT_EQ(stored(2, LearnerA, position), std::nullopt);  // not asked for
    EXPECT_EQ(stored(3, LearnerA, position), std::nullopt);  // asked for, no entry
    EXPECT_EQ(stored(1, LearnerB, position), std::nullopt);  // another learner's

    // Without a learner the completion still comes, and nothing changes.
    signOut();
    // The flag is reused; left at true, the wait below would end at once.
    done = false;
    NUVLearnPersistentService::setTruePositions({platform::Value(other)}, {102}, [&] { done = true; });
    ASSERT_TRUE(runMainUntil([&] { return done.load(); }));
    // This time 102 has an entry and is asked for, so the missing learner alone keeps the position
    // empty.
    EXPECT_EQ(stored(2, LearnerA, position), std::nullopt);

    // Nor before any learner signed in, when there is no learn context at all.
    NUVLearnPersistentService::useStore(store_.get());
    ASSERT_EQ(NUVLearnPersistentService::learnAssetsObjectContext(), nullptr);
    done = false;
    NUVLearnPersistentService::setTruePositions({platform::Value(other)}, {102}, [&] { done = true; });
    ASSERT_TRUE(runMainUntil([&] { return done.load(); }));
}

TEST_F(LearnCollectionRankingTest, RecommendedMarkersMoveToTheGivenCollections) {
    // Waits for each call to complete, so the second marking starts from the markers the first one
    // stored.
    auto mark = [&](platform::Array entities) {
        std::atomic<bool> done{false};
        NUVLearnPersistentService::markCollectionsRecommended(std::move(entities), [&] { done = true; });
        EXPECT_TRUE(runMainUntil([&] { return done.load(); }));
    };
    auto entity = [](std::int64_t principal, std::int64_t position) {
        return platform::Value(platform::Dictionary{{"entityPrincipalId", principal}, {"entityDisplayPosition", position}});
    };
    auto marker = [](const auto& r) {
        return std::make_pair(r->isRecommended().value_or(false), r->recommendedDisplayPosition());
    };
    // 101 comes twice, with positions 2 and 7; the first entry counts, so 2 is expected.
    mark({entity(101, 2), entity(102, 5), entity(101, 7)});
    EXPECT_EQ(stored(1, LearnerA, marker), std::make_pair(true, std::optional<std::int64_t>(2)));
    EXPECT_EQ(stored(2, LearnerA, marker), std::make_pair(true, std::optional<std::int64_t>(5)));
    EXPECT_EQ(stored(1, LearnerB, marker), std::make_pair(false, std::optional<std::int64_t>()));
    // Only 103 is given now, so collections 1 and 2 lose both the flag and the display position.
    mark({entity(103, 1)});
    EXPECT_EQ(stored(1, LearnerA, marker), std::make_pair(false, std::optional<std::int64_t>()));
    EXPECT_EQ(stored(2, LearnerA, marker), std::make_pair(false, std::optional<std::int64_t>()));
    EXPECT_EQ(stored(3, LearnerA, marker), std::make_pair(true, std::optional<std::int64_t>(1)));
}

}  // namespace
