/*
 * Checks which assets the collection's data source fetches, and in what order, for an id list, a
 * category, a ready-made controller or nothing at all. The fixture stores numbered groups of
 * assets, and sourceFor configures a source and builds its fetch without a screen. Training mode
 * and the signed-in learner come from the shared session, so they have to be set before the source
 * is built. The last test attaches a grid as well, because the display order is read through one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/Predicate.hpp"
#include "tests/Zova/learn/ui/collection/CollectionTestSupport.hpp"

namespace collectiontest {
namespace {

// What the data source lists for each source: the fixture holds 25 assets in each of the
// learner's own lists and a real category, plus a few that each rule must leave out.
class CollectionSourceTest : public CollectionTest {
protected:
    // The base SetUp has to run first, since it creates the context that asset() inserts into. In
    // each group the id and the publishing time rise together, so the newest of 100 to 124 is 124.
    void SetUp() override {
        CollectionTest::SetUp();
        for (std::int64_t i = 0; i < 25; ++i) {
            asset({.id = 100 + i, .categories = {-1}, .published = i});
            asset({.id = 200 + i, .categories = {-2}, .published = i});
            asset({.id = 300 + i, .categories = {-3}, .published = i, .favorite = true});
            asset({.id = 400 + i, .categories = {-4}, .published = i, .viewed = true});
            asset({.id = 500 + i, .categories = {-5}, .published = i, .downloaded = true});
            // Even offsets are visible in training mode: 0, 2, up to 24, which makes 13 of the 25,
            // with 724 the newest.
            asset({.id = 700 + i, .categories = {77}, .published = i, .inTraining = i % 2 == 0});
        }
        // Each left out by its rule.
        asset({.id = 290, .categories = {-2}, .completed = true});
        asset({.id = 291, .categories = {-2}, .whatsNew = false});
        asset({.id = 390, .categories = {-3}, .favorite = false});
        asset({.id = 490, .categories = {-4}, .viewed = false});
        asset({.id = 590, .categories = {-5}, .downloaded = true, .certification = true});
        asset({.id = 790, .categories = {77}, .inCategory = false});
        // Differs from the listed assets of category 77 in its owner: the record belongs to
        // learner 999, not to the signed-in 601.
        asset({.id = 791, .categories = {77}, .learner = 999});
        save();
    }

    // The ids and the category are set before initFetchedResultsControllers, which builds the
    // fetch from them. A missing id list and an empty one are different inputs: the first leaves
    // the choice to the category, the second selects nothing.
    std::shared_ptr<Source> sourceFor(std::optional<std::vector<std::int64_t>> ids, std::optional<std::int64_t> category) {
        auto source = Source::make();
        source->setAssetIDs(std::move(ids));
        source->setPrincipalCategoryID(category);
        source->initFetchedResultsControllers();
        return source;
    }
};

struct SourceCase {
    const char* name;
    std::optional<std::vector<std::int64_t>> ids;
    std::optional<std::int64_t> category;
    bool training;
    std::size_t count;
    std::int64_t first;  // the first listed (newest published first), 0: none
};

// In the first case 999 has no record, so two of the three ids are found, and 702 (published 2)
// comes before 101 (published 1). In training mode 701 and 703 drop out for their odd offsets and
// 702 alone remains.
TEST_F(CollectionSourceTest, EachSourceListsWhatItsRuleSelects) {
    const SourceCase cases[] = {
        {"ids win over a category", std::vector<std::int64_t>{101, 702, 999}, -3, false, 2, 702},
        {"an empty id list lists nothing", std::vector<std::int64_t>{}, 77, false, 0, 0},
        {"-1 at most 6", std::nullopt, -1, false, 6, 124},
        {"-2 at most 20, open and new only", std::nullopt, -2, false, 20, 224},
        {"-3 unlimited favourites", std::nullopt, -3, false, 25, 324},
        {"-4 at most 20 viewed", std::nullopt, -4, false, 20, 424},
        {"-5 unlimited downloads, no certification content", std::nullopt, -5, false, 25, 524},
        {"a real category unlimited, visible in it, this learner's", std::nullopt, 77, false, 25, 724},
        {"training mode restricts a category", std::nullopt, 77, true, 13, 724},
        {"training mode restricts ids", std::vector<std::int64_t>{701, 702, 703}, std::nullopt, true, 1, 702},
        {"no source builds nothing", std::nullopt, std::nullopt, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, to false as well as true, so that no case inherits the mode of the
        // one before.
        zova::NUVAppSession::sharedSession().setTrainingMode(c.training);
        auto source = sourceFor(c.ids, c.category);
        auto ids = fetchedIDs(*source);
        EXPECT_EQ(ids.size(), c.count);
        // A first id of 0 marks the cases that expect an empty list, where front() must not be
        // called.
        if (c.first) {
            ASSERT_FALSE(ids.empty());
            EXPECT_EQ(ids.front(), c.first);
        }
        // The extra records from SetUp may not turn up under any source, whatever the count says.
        for (auto id : ids) EXPECT_TRUE(id != 290 && id != 291 && id != 390 && id != 490 && id != 590 && id != 790 && id != 791) << id;
    }
}

// The category -3 would select favourites if the ready controller did not take precedence.
TEST_F(CollectionSourceTest, AReadySearchControllerIsUsedAsItIsEvenInTrainingMode) {
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    platform::FetchRequest request(NUVLearnAssetUserData::entityName());
    // Covers 700 to 724 and leaves out the extras 790 and 791. Training mode would cut these 25 to
    // 13, so a count of 25 shows that the request was not narrowed.
    request.predicate = platform::Key("assetID") >= 700 && platform::Key("assetID") < 725;
    request.sortDescriptors = {{"assetID", true}};
    auto ready = platform::FetchedResultsController::make(request, main_, std::nullopt);
    auto source = Source::make();
    source->setSearchFetchedResultsController(ready);
    source->setPrincipalCategoryID(-3);
    source->initFetchedResultsControllers();
    EXPECT_EQ(source->fetchedResultsController(), ready);
    // Not restricted to what training mode shows: every one of the 25.
    EXPECT_EQ(fetchedIDs(*source).size(), 25u);
    ASSERT_TRUE(source->currentPredicate());
}

TEST_F(CollectionSourceTest, WithoutALearnerNothingIsBuilt) {
    // Signing out must come before sourceFor, as the learner is needed when the fetch is built.
    // The id 101 does exist, so the missing learner is what prevents a result.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    auto source = sourceFor(std::vector<std::int64_t>{101}, std::nullopt);
    EXPECT_FALSE(source->fetchedResultsController());
    EXPECT_FALSE(source->currentPredicate());
}

// An order is made only when each id has a fetched asset. For 103, 107, 9999 the last is missing,
// so createDisplayOrder returns false, no order is stored, and the list is 107, 103 by publishing
// time. A repeated id is no obstacle: three places are listed from two fetched assets.
TEST_F(CollectionSourceTest, TheDisplayOrderFollowsTheIdsOrFallsBackToTheFetchOrder) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> ids;
        bool ordered;
        std::vector<std::int64_t> listed;
    };
    const Case cases[] = {
        {"all fetched", {107, 103, 109}, true, {107, 103, 109}},
        {"one missing: the fetch order (newest first)", {103, 107, 9999}, false, {107, 103}},
        {"an id given twice lists its asset twice", {107, 103, 107}, true, {107, 103, 107}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = sourceFor(c.ids, std::nullopt);
        auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, 375, 600}, std::make_shared<platform::FlowLayout>());
        // listedIDs counts items through the source's collection view and would return an empty
        // list without one.
        source->attachCollectionView(grid);
        EXPECT_EQ(source->createDisplayOrder(), c.ordered);
        EXPECT_EQ(source->displayOrderArray().has_value(), c.ordered);
        EXPECT_EQ(listedIDs(*source), c.listed);
    }
}

}  // namespace
}  // namespace collectiontest
