/*
 * Checks which assets a pager turns into pages, in what order, and which page index it starts on.
 * Each test stores assets in the fixture store, sets one source on the pager (asset ids, a
 * category or a ready search controller), loads its view and compares the resulting page ids with
 * a list worked out by hand or by loop. Configuration has to come before the view loads, because
 * loading is what the page list is read after. The signed-in learner, the training mode and the
 * layout direction are shared state outside the pager, so tests set them before making one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Device.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

using Configure = std::function<void(NUVLearnAssetDetailViewController&)>;

class PagerSourcesTest : public PagerTest {
protected:
    void TearDown() override {
        // The direction belongs to the shared Device and would outlive the test, so it goes back
        // to left to right even when an assertion ended the test early.
        platform::Device::current().setLayoutDirection(platform::Device::LayoutDirection::LeftToRight);
        PagerTest::TearDown();
    }

    // The pager's pages once its view has loaded.
    std::vector<std::int64_t> pagesOf(const Configure& configure) {
        auto pager = makePager(configure);
        // makePager has already recorded the failure by now; the early return only avoids
        // dereferencing null.
        if (!pager) return {};
        (void)pager->view();
        return pageIDs(*pager);
    }
};

// Ids come back in the requested order only if display order is on and each id has a stored asset.
// Asset 99 is never stored, so asking for 7, 3, 9, 99 drops the requested order and gives the
// fetch order 9, 7, 3. The duplicate case finds two assets for three ids and must still count as
// complete, so completeness cannot be judged by comparing those two counts.
TEST_F(PagerSourcesTest, TheAssetIDSourceKeepsTheDisplayOrderOnlyWhenEveryIDIsFound) {
    // Published order (descending) is 9, 7, 3 whatever the ids' order.
    addAsset(7, [](PagerAsset& a) { a.published = 200; });
    addAsset(3, [](PagerAsset& a) { a.published = 100; });
    addAsset(9, [](PagerAsset& a) { a.published = 300; });
    addAsset(4, [](PagerAsset& a) { a.published = 50; a.modified = 10; });
    addAsset(5, [](PagerAsset& a) { a.published = 50; a.modified = 20; });
    // Assets 4, 5 and 6 tie on published. Modified puts 4 last (10 against 20), and the title then
    // puts "Zebra" ahead of the default "Asset 5", giving 6, 5, 4.
    addAsset(6, [](PagerAsset& a) { a.published = 50; a.modified = 20; a.title = std::string("Zebra"); });
    struct Case {
        const char* name;
        std::vector<std::int64_t> ids;
        bool displayOrder;
        std::vector<std::int64_t> pages;
    };
    const std::vector<Case> cases{
        {"all found, display order", {7, 3, 9}, true, {7, 3, 9}},
        {"one missing, fetch order", {7, 3, 9, 99}, true, {9, 7, 3}},
        {"no display order", {7, 3, 9}, false, {9, 7, 3}},
        {"an id twice gives the page twice", {3, 7, 3}, true, {3, 7, 3}},
        {"ties by modified then title, descending", {4, 5, 6}, false, {6, 5, 4}},
        {"present but empty selects nothing", {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagesOf([&](NUVLearnAssetDetailViewController& p) {
                      p.setAssetIDs(c.ids);
                      p.setUseDisplayOrder(c.displayOrder);
                  }),
                  c.pages);
    }
}

// Without a type, assets 2 (COURSE) and 3 (RECOMMENDATION) drop out while 4 (DOCUMENT) stays.
// VIDEO gives the same pages as no type at all: it does not narrow the list to a resource type,
// and assets 1 and 5, which have none, remain.
TEST_F(PagerSourcesTest, TheResourceTypeKeepsOnlyThatTypeAndOtherwiseLeavesCoursesAndCollectionsOut) {
    addAsset(1, [](PagerAsset& a) { a.published = 3; });
    addAsset(2, [](PagerAsset& a) { a.published = 2; a.resourceType = std::string("COURSE"); });
    addAsset(3, [](PagerAsset& a) { a.published = 1; a.resourceType = std::string("RECOMMENDATION"); });
    addAsset(4, [](PagerAsset& a) { a.published = 0; a.resourceType = std::string("DOCUMENT"); });
    // A dependant reached through its principal asset's id.
    addAsset(5, [](PagerAsset& a) { a.published = 4; a.principalAssetID = 1; });
    struct Case {
        std::optional<std::string> type;
        std::vector<std::int64_t> pages;
    };
    const std::vector<Case> cases{
        {std::nullopt, {5, 1, 4}},
        {"COURSE", {2}},
        {"RECOMMENDATION", {3}},
        {"VIDEO", {5, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("none"));
        EXPECT_EQ(pagesOf([&](NUVLearnAssetDetailViewController& p) {
                      p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3, 4});
                      p.setResourceType(c.type);
                  }),
                  c.pages);
    }
}

// All the assets share the same categories, so differences between the expected lists come from
// each source's own filter, sort key and limit. The flags follow different divisors of the id,
// which keeps the lists distinct.
TEST_F(PagerSourcesTest, EachCategorySourceFiltersSortsAndLimitsAsItsListDoes) {
    // 30 assets in every special category and in category 900; each source picks its own.
    for (std::int64_t id = 1; id <= 30; ++id) {
        PagerAsset asset;
        asset.id = id;
        asset.published = id;
        asset.categories = {-1, -2, -3, -4, -5, 900, 901};
        asset.favorite = id % 3 == 0;
        // Id 3 gets 97 and id 30 gets 70, so sorting by marked time descending yields ascending
        // ids, the reverse of the published order. A source sorting by the wrong key would show
        // up.
        asset.favoriteMarked = 100 - id;  // marked earlier as the id grows
        asset.recentlyViewed = true;
        // Since 31 is prime, ids 1 to 30 get 30 different values from 1 to 30 and no tie can blur
        // the order. Id 22 gets 154 % 31 = 30 and is the newest viewed; id 13 gets 29 and follows
        // it.
        asset.recentlyViewedAt = (id * 7) % 31;  // a shuffled viewing order
        asset.downloaded = id % 5 == 0;
        // Id 10 is also downloaded, so it is the one asset that the downloaded list must drop for
        // being a certification.
        asset.certification = id == 10;
        asset.completed = id % 2 == 0;
        asset.visibleInWhatsNew = id % 4 != 1;
        // Only the plain category 900 leaves id 30 out. The six newest, the favourites and the
        // downloaded list still include it, so this flag must not be applied to those sources.
        asset.visibleInCategory = id != 30;
        addAsset(asset);
    }
    // Another learner's asset never shows.
    addAsset(31, [](PagerAsset& a) { a.published = 99; a.categories = {-1, 900}; a.learner = eventtest::OtherLearner; });

    std::vector<std::int64_t> whatsNew, favourites, downloaded, visible, viewed;
    for (std::int64_t id = 30; id >= 1; --id) {
        // Odd ids are the ones not completed, and dropping remainder 1 leaves remainder 3: 27, 23,
        // 19, 15, 11, 7, 3. Counting down gives newest first, as published equals the id.
        if (id % 2 != 0 && id % 4 != 1) whatsNew.push_back(id);
        if (id % 5 == 0 && id != 10) downloaded.push_back(id);
        if (id != 30) visible.push_back(id);
    }
    for (std::int64_t id = 1; id <= 30; ++id)
        if (id % 3 == 0) favourites.push_back(id);  // marked time descending: smallest id first
    // Walks the viewing times from newest to oldest and looks up the id for each, stopping at 20
    // entries, which is reached at time 11.
    for (std::int64_t at = 30; at >= 0 && viewed.size() < 20; --at)
        for (std::int64_t id = 1; id <= 30; ++id)
            if ((id * 7) % 31 == at) viewed.push_back(id);

    struct Case {
        const char* name;
        std::int64_t category;
        bool favourite;
        std::vector<std::int64_t> pages;
    };
    const std::vector<Case> cases{
        {"-1: the six newest", -1, false, {30, 29, 28, 27, 26, 25}},
        {"-2: what's new, not completed, at most 20", -2, false, whatsNew},
        {"-3: favourites by marked time", -3, false, favourites},
        {"-4: the 20 newest viewed", -4, false, viewed},
        {"-5: downloaded, no certification", -5, false, downloaded},
        {"a favourite category", 901, true, favourites},
        {"a real category: visible in it", 900, false, visible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagesOf([&](NUVLearnAssetDetailViewController& p) {
                      p.setPrincipalCategoryID(c.category);
                      p.setIsFavoriteCategory(c.favourite);
                  }),
                  c.pages);
    }
    // Confirms that the expected list really was cut at 20 of the 30 viewed assets, so the -4 case
    // does exercise the limit.
    EXPECT_EQ(viewed.size(), 20u);
}

// The two assets share their categories and differ in training visibility, so losing page 2 can
// only come from that flag. The three sources cover the id list, a special category and a real
// one.
TEST_F(PagerSourcesTest, TrainingModeRestrictsEverySourceThePagerBuildsButNotASearchController) {
    addAsset(1, [](PagerAsset& a) { a.published = 2; a.categories = {-1, 900}; });
    addAsset(2, [](PagerAsset& a) { a.published = 1; a.categories = {-1, 900}; a.visibleInTrainingMode = false; });
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    EXPECT_EQ(pagesOf([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{1, 2}); }),
              (std::vector<std::int64_t>{1}));
    EXPECT_EQ(pagesOf([](NUVLearnAssetDetailViewController& p) { p.setPrincipalCategoryID(-1); }),
              (std::vector<std::int64_t>{1}));
    EXPECT_EQ(pagesOf([](NUVLearnAssetDetailViewController& p) { p.setPrincipalCategoryID(900); }),
              (std::vector<std::int64_t>{1}));

    // The presenter's own search list is used as it stands.
    platform::FetchRequest everything(NUVLearnAssetUserData::entityName());
    everything.sortDescriptors = {{"assetID", true}};
    auto search = platform::FetchedResultsController::make(everything, main());
    EXPECT_EQ(pagesOf([&](NUVLearnAssetDetailViewController& p) { p.setSearchFetchedResultsController(search); }),
              (std::vector<std::int64_t>{1, 2}));
}

TEST_F(PagerSourcesTest, WithNobodySignedInThereIsOneLogLineAndNoPages) {
    // Stored before signing out, so the missing pages come from the missing learner and not from
    // an empty store.
    addAsset(1);
    signOut();
    platform::LogCapture log;
    auto pager = makePager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{1}); });
    ASSERT_TRUE(pager);
    (void)pager->view();
    EXPECT_FALSE(pager->fetchedResultsController());
    EXPECT_TRUE(pager->currentAssets().empty());
    int lines = 0;
    // Each comparison adds 0 or 1, so the sum counts exact matches; a line that merely contains
    // the text is not counted.
    for (const auto& entry : log.entries()) lines += entry.text == "learnerID is nil";
    EXPECT_EQ(lines, 1);
}

// Right to left mirrors the index: with three pages, position 0 becomes 3 - 1 - 0 = 2. A current
// id of 0 stands for no current asset and lands on the first page in reading direction, index 0 or
// 2.
TEST_F(PagerSourcesTest, TheCurrentIndexFollowsTheCurrentAssetAndTheLayoutDirection) {
    addAsset(7, [](PagerAsset& a) { a.published = 3; });
    addAsset(3, [](PagerAsset& a) { a.published = 2; });
    addAsset(9, [](PagerAsset& a) { a.published = 1; });
    struct Case {
        const char* name;
        bool rightToLeft;
        std::uint64_t currentAssetID;
        std::uint64_t index;
    };
    const std::vector<Case> cases{
        {"no current asset", false, 0, 0},
        {"no current asset, right to left: the last page", true, 0, 2},
        {"current at the middle", false, 3, 1},
        {"current at position 0, right to left", true, 7, 2},
        {"an id not among the pages leaves the index", false, 42, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Device::current().setLayoutDirection(c.rightToLeft ? platform::Device::LayoutDirection::RightToLeft
                                                                     : platform::Device::LayoutDirection::LeftToRight);
        auto pager = makePager([&](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(std::vector<std::int64_t>{7, 3, 9});
            p.setCurrentAssetID(c.currentAssetID);
        });
        ASSERT_TRUE(pager);
        (void)pager->view();
        EXPECT_EQ(pager->currentAssetIndex(), c.index);
    }
    // Marking an asset that is not among the pages keeps the index where it was.
    platform::Device::current().setLayoutDirection(platform::Device::LayoutDirection::LeftToRight);
    auto pager = makePager([](NUVLearnAssetDetailViewController& p) {
        p.setAssetIDs(std::vector<std::int64_t>{7, 3, 9});
        p.setCurrentAssetID(9);
    });
    (void)pager->view();
    // The start must be a page other than 0, otherwise keeping the index could not be told apart
    // from resetting it.
    ASSERT_EQ(pager->currentAssetIndex(), 2u);
    // Stored after the pager loaded and absent from its id list, so it does not become a page.
    auto stranger = addAsset(77);
    pager->markCurrentAsset(stranger);
    EXPECT_EQ(pager->currentAssetIndex(), 2u);
    // Marking a real page moves the index and the current asset id together, here to position 1
    // and asset 3.
    pager->markCurrentAsset(pager->currentAssets()[1]);
    EXPECT_EQ(pager->currentAssetIndex(), 1u);
    EXPECT_EQ(pager->currentAssetID(), 3u);
}

}  // namespace
}  // namespace pagertest
