// Which sections Discover shows and what each holds: the store filled by the real services from
// the local back end, the screen in a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Random.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "tests/Zova/discover/tab/sections/DiscoverDataTestSupport.hpp"

namespace discoversectionstest {
namespace {

using discoverdatatest::CategoryFacts;
using discoverdatatest::ProgramFacts;
using discoverdatatest::WrapperFacts;
using discoverscreentest::SectionKind;
using discoverscreentest::spotlightRun;
using discoverscreentest::spotlightsReply;
using zova::DiscoverViewController;

// Fixture that starts each test with an empty collections list, so a collections section appears
// only when the test answers with wrappers of its own. Tests set the back end's replies, call
// refreshStore to import them and then read the screen. A reply changed later reaches an open
// screen only after another refresh or a posted notification.
class DiscoverSectionsTest : public discoverdatatest::DiscoverDataTest {
protected:
    void SetUp() override {
        DiscoverDataTest::SetUp();
        // The demo tenant's own collections stay out of these tests.
        recommendations.listJSON(discoverdatatest::recommendationsReply({}));
    }
    void TearDown() override {
        // One test seeds the shared random source. Going back to the system source here keeps that
        // seed from reaching the tests that run after it.
        platform::Random::shared().useSystemSource();
        DiscoverDataTest::TearDown();
    }

    // Builds a feed of count short videos with ids from 701 upwards and the third argument
    // counting from 1, so a count of 2 gives 701 with 1 and 702 with 2. A count of 0 gives a feed
    // without entries, which tests use to empty the shelf.
    static std::string feedOf(std::int64_t count) {
        std::vector<std::string> assets;
        for (std::int64_t i = 0; i < count; ++i) assets.push_back(zovatest::ShortVideoRoutes::asset(701 + i, 701 + i, i + 1));
        return zovatest::ShortVideoRoutes::feedOf(assets);
    }
    // The short-video pager's goodbye: Discover asks the server again.
    void postShortVideosFetched() {
        platform::NotificationCenter::defaultCenter().post(zova::NUVZovaPlusNetworkService::ZovaPlusFetchedNotification);
        settle();
    }
    // True only when the list has a background view and that view is not hidden. A missing
    // background therefore counts as no empty state.
    bool emptyStateShows(const DiscoverViewController& screen) {
        auto background = screen.collectionView()->backgroundView();
        return background && !background->isHidden();
    }
};

// The number of spotlights shown depends on the width while the stored list stays whole: of five,
// the phone shows three and the tablet four.
TEST_F(DiscoverSectionsTest, FiveSpotlightsShowThreeInCompactWidthAndFourInRegular) {
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(5)));
    refreshStore();
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::size_t shown;
    };
    // The store is filled once above the loop and a new screen is made in each round, so the
    // profile is the only thing that differs between the cases.
    for (const Case& c : {Case{"phone", platform::DeviceProfile::phone(), 3}, Case{"tablet", platform::DeviceProfile::tablet(), 4}}) {
        SCOPED_TRACE(c.name);
        // Applied before the screen is made, so the screen loads at the width under test instead
        // of adapting to it later.
        driver->applyProfile(c.profile);
        auto screen = show();
        settle();
        ASSERT_TRUE(screen->spotlights());
        EXPECT_EQ(screen->spotlights()->size(), 5u);
        EXPECT_EQ(screen->visibleSpotlightsCount(), c.shown);
        ASSERT_FALSE(screen->sections().empty());
        EXPECT_EQ(screen->sections().front(), SectionKind::spotlight);
        // Asks the screen directly as the data source. The next line asks the collection view, so
        // a screen that counts correctly without updating its list would still fail.
        EXPECT_EQ(itemCounts(*screen).front(), c.shown);
        EXPECT_EQ(screen->collectionView()->numberOfItems(0), c.shown);
    }
}

// Twelve wrappers fall into two known categories and two unknown ones. The test follows them
// through three levels of order: groups by category order, wrappers inside a group by wrapper
// order, then equal orders by title.
TEST_F(DiscoverSectionsTest, WrappersGroupByTheLearnersCategoriesWithUnknownOnesAfterAndTenShown) {
    // Makes the random draws repeatable for this test; TearDown undoes it.
    platform::Random::shared().seed(68);
    // The category that comes first in this list has the later order, so groups left in the order
    // of the reply would fail the title check.
    useWrapperCategories({{7, "Leadership", 2}, {8, "Store Basics", 1}});
    // Category 7 holds a tie, beta and Alpha both at order 1, which a case-sensitive comparison
    // would also settle as Alpha first. Zed has order 0 and so leads despite its title. Categories
    // 77 and 78 are not among the learner's categories.
    std::vector<WrapperFacts> wrappers = {
        {.id = 1, .title = "beta", .categoryID = 7, .order = 1},   {.id = 2, .title = "Alpha", .categoryID = 7, .order = 1},
        {.id = 3, .title = "Zed", .categoryID = 7, .order = 0},    {.id = 4, .title = "Basics", .categoryID = 8, .order = 1},
        {.id = 5, .title = "Stray A", .categoryID = 77, .order = 1}, {.id = 6, .title = "Stray B", .categoryID = 78, .order = 1}};
    // Six more in category 8 with orders 9 to 14, placing them behind Basics at order 1 and
    // bringing the total to twelve, two above what is shown.
    for (std::int64_t id = 9; id <= 14; ++id)
        wrappers.push_back({.id = id, .title = "More " + std::to_string(id), .categoryID = 8, .order = id});
    recommendations.listJSON(discoverdatatest::recommendationsReply(wrappers));
    refreshStore();

    auto screen = show();
    settle();
    ASSERT_TRUE(screen->collectionCategorySections());
    std::vector<std::string> titles;
    for (const auto& group : *screen->collectionCategorySections()) titles.push_back(group ? group->title : "(none)");
    ASSERT_EQ(titles, (std::vector<std::string>{"Store Basics", "Leadership", "Miscellaneous", "Miscellaneous"}));
    const auto& groups = *screen->collectionCategorySections();
    EXPECT_EQ(groups[0]->sortOrder, 1);
    EXPECT_EQ(groups[1]->sortOrder, 2);
    // The range lies above the known orders 1 and 2, which keeps the unknown groups last. Their
    // exact values are not checked, nor is which of the two comes first.
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_GE(groups[i]->sortOrder, 1000);
        EXPECT_LE(groups[i]->sortOrder, 1099);
        EXPECT_EQ(groups[i]->wrappers.size(), 1u) << "each unknown category keeps a group of its own";
    }
    // Wrapper order first; equal orders by title with case ignored.
    auto ids = wrapperIDs(*screen);
    ASSERT_EQ(ids.size(), 12u);
    // Store Basics gives 4 and then 9 to 14, seven ids. Leadership adds 3 at order 0, then 2
    // (Alpha) and 1 (beta), making ten. The two strays fill the last two places, whose order is
    // left open.
    EXPECT_EQ(std::vector<std::int64_t>(ids.begin(), ids.begin() + 10),
              (std::vector<std::int64_t>{4, 9, 10, 11, 12, 13, 14, 3, 2, 1}));
    // The id list above keeps all twelve; the limit of ten applies to the count and not to the
    // stored wrappers.
    EXPECT_EQ(screen->visibleWrapperCount(), 10u);
    ASSERT_NE(std::find(screen->sections().begin(), screen->sections().end(), SectionKind::collections),
              screen->sections().end());
    EXPECT_EQ(itemCounts(*screen).back(), 10u);
}

// Eight records come down to four programs. A program is left out while its opt-in is newer than
// its opt-out or has no opt-out beside it, and also when its current sublevel is hidden.
TEST_F(DiscoverSectionsTest, OptInProgramsShowWhileNotJoinedOncePerProgramByTitleDescending) {
    // Needed before the screen appears, since without a program of the learner the opt-in ones are
    // not read.
    enrolInAProgram();
    // Joined has opt-in 500 after opt-out 400 and drops out, while Left again has opt-out 600
    // after opt-in 500 and stays. Opted in has 700 and no opt-out, so it drops out too. Program 1
    // is stored twice, with opt-in 0 and with none, and must show once.
    storePrograms({
        {.programID = 1, .title = "Beta", .optIn = 0},
        {.programID = 2, .title = "alpha"},
        {.programID = 3, .title = std::nullopt},
        {.programID = 4, .title = "Joined", .optIn = 500, .optOut = 400},
        {.programID = 5, .title = "Left again", .optIn = 500, .optOut = 600},
        {.programID = 1, .title = "Beta"},
        {.programID = 6, .title = "Hidden sublevel", .sublevelVisible = false},
        {.programID = 8, .title = "Opted in", .optIn = 700},
    });
    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->programs().has_value(); }, 20));
    settle();
    std::vector<std::string> titles;
    for (const auto& program : *screen->programs()) titles.push_back(program->title().value_or("(untitled)"));
    // Descending with case ignored: by character code alone, the lower-case alpha would come
    // before Left again. The program without a title goes last.
    EXPECT_EQ(titles, (std::vector<std::string>{"Left again", "Beta", "alpha", "(untitled)"}));
    ASSERT_FALSE(screen->sections().empty());
    EXPECT_EQ(screen->sections().back(), SectionKind::programs);
    EXPECT_EQ(itemCounts(*screen).back(), 4u);
}

// The counterpart of the enrolment in the test above: a matching program is in the store, but the
// learner's own program list is unset.
TEST_F(DiscoverSectionsTest, ProgramsAreLeftAloneWithoutAnyProgramOfTheLearner) {
    ASSERT_TRUE(zova::NUVAppSession::sharedSession().updateLearnerDetails(
        [](zova::NUVLearnerDetails& details) { details.learnerPrograms.reset(); }));
    storePrograms({{.programID = 1, .title = "Beta"}});
    auto screen = show();
    // There is no change to wait for when nothing should happen, so the test gives a read some
    // time to show itself.
    settle(0.3);
    // Unset differs from empty here: an unset value means no program list was ever put on the
    // screen.
    EXPECT_FALSE(screen->programs().has_value());
    EXPECT_TRUE(std::find(screen->sections().begin(), screen->sections().end(), SectionKind::programs) ==
                screen->sections().end());
}

// Covers both directions of the empty state, with a single short video as the least content that
// hides it.
TEST_F(DiscoverSectionsTest, NothingToShowShowsTheEmptyStateAndOneShortVideoHidesIt) {
    refreshStore();
    auto screen = show();
    settle();
    EXPECT_TRUE(screen->sections().empty());
    EXPECT_TRUE(emptyStateShows(*screen));

    shortVideos.feed(feedOf(1));
    // The group fetches the short videos after the spotlights: the video is stored once the first
    // run ends, and the next run's spotlights notification rebuilds the screen with it.
    refreshStore();
    refreshStore();
    ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 1; }, 15));
    settle();
    EXPECT_EQ(screen->sections(), std::vector<SectionKind>{SectionKind::zovaPlus});
    EXPECT_FALSE(emptyStateShows(*screen));
}

// A refresh during syncing leaves the screen as it was, and the first refresh after syncing brings
// in the data it passed over.
TEST_F(DiscoverSectionsTest, WhileSyncingNothingChangesAndTheNextFetchRebuilds) {
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(2)));
    refreshStore();
    auto screen = show();
    settle();
    ASSERT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{101, 102}));

    zova::NUVAppSession::sharedSession().setSyncing(true);
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(5)));
    refreshStore();
    // The back end now answers with five spotlights, yet the screen keeps both its list and its
    // count of two.
    EXPECT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{101, 102}));
    EXPECT_EQ(screen->visibleSpotlightsCount(), 2u);

    zova::NUVAppSession::sharedSession().setSyncing(false);
    refreshStore();
    // All five are now held while three are shown, so the limit is worked out again along with the
    // list.
    EXPECT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{101, 102, 103, 104, 105}));
    EXPECT_EQ(screen->visibleSpotlightsCount(), 3u);
    EXPECT_EQ(screen->collectionView()->numberOfItems(0), 3u);
}

// Data arrives in the reverse of the display order: collections, then short videos, then
// spotlights. Each later arrival must be placed ahead of the sections already there instead of
// being added at the end.
TEST_F(DiscoverSectionsTest, SectionsStayInKindOrderHoweverLateTheirDataComes) {
    recommendations.listJSON(discoverdatatest::recommendationsReply({{.id = 1, .title = "One"}, {.id = 2, .title = "Two"}}));
    refreshStore();
    auto screen = show();
    settle();
    ASSERT_EQ(screen->sections(), std::vector<SectionKind>{SectionKind::collections});

    // Only the short-video notification is posted here, so this section comes in without a full
    // refresh.
    shortVideos.feed(feedOf(2));
    postShortVideosFetched();
    ASSERT_TRUE(waitFor([&] { return screen->sections().size() == 2; }, 20));
    EXPECT_EQ(screen->sections(), (std::vector<SectionKind>{SectionKind::zovaPlus, SectionKind::collections}));

    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(1)));
    refreshStore();
    settle();
    EXPECT_EQ(screen->sections(),
              (std::vector<SectionKind>{SectionKind::spotlight, SectionKind::zovaPlus, SectionKind::collections}));
    EXPECT_EQ(screen->collectionView()->numberOfSections(), 3u);
    // One spotlight, two short videos and two wrappers, in section order: a count given to the
    // wrong section would show up here.
    EXPECT_EQ(itemCounts(*screen), (std::vector<std::size_t>{1, 2, 2}));
}

// A section that has been shown stays in the list with zero items when its data goes away, so the
// places of the other sections do not shift.
TEST_F(DiscoverSectionsTest, AShelfWhoseListEmptiesShowsNoItemsButKeepsItsPlace) {
    shortVideos.feed(feedOf(3));
    recommendations.listJSON(discoverdatatest::recommendationsReply({{.id = 1, .title = "One"}, {.id = 2, .title = "Two"}}));
    refreshStore();
    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 3; }, 20));
    settle();
    ASSERT_EQ(itemCounts(*screen), (std::vector<std::size_t>{3, 2}));

    // The feed now lists nothing: the server's answer replaces the entries.
    shortVideos.feed(feedOf(0));
    postShortVideosFetched();
    // Waits for a list that is present and empty. The visible count alone could not tell that from
    // a list that was never loaded.
    ASSERT_TRUE(waitFor([&] { return screen->zovaPlusAssetsAndRatings() && screen->zovaPlusAssetsAndRatings()->empty(); }, 20));
    EXPECT_EQ(screen->visibleZovaPlusCount(), 0u);

    // The collections list now holds no wrapper.
    recommendations.listJSON(discoverdatatest::recommendationsReply({}));
    refreshStore();
    ASSERT_TRUE(screen->wrapperCollections());
    EXPECT_TRUE(screen->wrapperCollections()->empty());
    EXPECT_EQ(screen->visibleWrapperCount(), 0u);

    // Both sections remain although neither has an item left, unlike a screen that never had data,
    // whose section list is empty.
    EXPECT_EQ(screen->sections(), (std::vector<SectionKind>{SectionKind::zovaPlus, SectionKind::collections}));
    EXPECT_EQ(itemCounts(*screen), (std::vector<std::size_t>{0, 0}));
    settle();
    // The empty state therefore goes by the items and not by the sections, since two sections are
    // still listed here.
    EXPECT_TRUE(emptyStateShows(*screen));
}

TEST_F(DiscoverSectionsTest, ACompletedAssetMovesItsFirstSpotlightBehindTheOthers) {
    // Spotlights 101 and 103 point at the same asset, 2001, so completing it shows whether one or
    // both of them move.
    discover.get(zovatest::DiscoverRoutes::Spotlights,
                 spotlightsReply({{.id = 101, .position = 1, .entityId = 2001},
                                  {.id = 102, .position = 2, .entityId = 2003},
                                  {.id = 103, .position = 3, .entityId = 2001}}));
    refreshStore();
    auto screen = show();
    // The screen's own refresh on appearing imports the assets again, one area after the other:
    // once it asks for the last area the import is over (a completion during it is another case).
    ASSERT_TRUE(waitForRequestsTo(zovatest::ShortVideoRoutes::RatingsPath, 2));
    ASSERT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{101, 102, 103}));

    // Completing 2001 takes 101 from the front to the back, so 101, 102, 103 becomes 102, 103,
    // 101.
    zova::NUVLearnPersistentService::markAssetCompleted(2001);
    // The move lands in more than one pass on a loaded machine: wait for where it ends.
    const std::vector<std::int64_t> moved{102, 103, 101};
    (void)waitFor([&] { return spotlightIDs(*screen) == moved; }, 20);
    // The result of the wait is dropped so that a timeout ends in this comparison, which prints
    // the ids actually found.
    EXPECT_EQ(spotlightIDs(*screen), moved);
    EXPECT_EQ(screen->spotlights()->back()->completed(), true);
    // Index 1 now holds 103, the other spotlight of the asset. Comparing with true lets both an
    // unset value and false pass.
    EXPECT_NE((*screen->spotlights())[1]->completed(), true) << "only the first spotlight of the asset";

    // A completion that matches no spotlight changes nothing.
    platform::NotificationCenter::defaultCenter().post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification,
                                                       nullptr, platform::Value(platform::Dictionary{{"principalAssetID", std::int64_t{9999}}}));
    // Gives a wrong move time to happen before the order is read again.
    settle();
    EXPECT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{102, 103, 101}));
}

// Two parts share one screen: a completed collection moves its spotlight as a completed asset
// does, and a later program read that finds nothing leaves the shown programs in place.
TEST_F(DiscoverSectionsTest, ACompletedCollectionMovesItsSpotlightAndAnEmptyProgramReadKeepsThePrograms) {
    // Without a type this is a plain collection and not a wrapper; it is here as the target of
    // spotlight 101.
    recommendations.listJSON(
        discoverdatatest::recommendationsReply({{.id = 8201, .title = "A collection", .type = std::nullopt}}));
    discover.get(zovatest::DiscoverRoutes::Spotlights,
                 spotlightsReply({{.id = 101, .position = 1, .entityType = "RECOMMENDATION", .entityId = 8201},
                                  {.id = 102, .position = 2, .entityId = 2003}}));
    refreshStore();
    auto screen = show();
    // The group's imports merged into the main context first, so none lands over the change below.
    settle(1);
    ASSERT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{101, 102}));

    // The collection's completion as the learn store announces it.
    platform::NotificationCenter::defaultCenter().post(zova::NUVLearnPersistentService::RecommedationCompletedNotification,
                                                       nullptr, platform::Value(platform::Dictionary{{"principalAssetID", std::int64_t{8201}}}));
    // Only 8201 was announced, so 101 goes behind 102, whose asset was not completed.
    EXPECT_TRUE(waitFor([&] { return spotlightIDs(*screen) == std::vector<std::int64_t>{102, 101}; }, 20));
    EXPECT_EQ(spotlightIDs(*screen), (std::vector<std::int64_t>{102, 101}));

    enrolInAProgram();
    // The records are kept so that exactly these can be deleted further down.
    auto stored = storePrograms({{.programID = 1, .title = "Beta"}, {.programID = 2, .title = "Alpha"}});
    // The screen is already open when the programs are stored, so the notification is what prompts
    // it to read them.
    platform::NotificationCenter::defaultCenter().post(zova::NUVProgramsNetworkService::ProgramsFetchedNotification);
    ASSERT_TRUE(waitFor([&] { return screen->programs() && screen->programs()->size() == 2; }, 20));

    // The programs go from the store; a read that finds none keeps what shows, and the records
    // read as empty from then on without harm.
    auto context = zova::NUVProgramPersistenceService::store().mainObjectContext();
    // The deletion runs inside the context's own block, and the save after it makes the store
    // empty before the next read is prompted.
    context->performAndWait([&] {
        for (const auto& program : stored) context->deleteObject(program);
    });
    zova::NUVProgramPersistenceService::store().saveContext(context);
    platform::NotificationCenter::defaultCenter().post(zova::NUVProgramsNetworkService::ProgramsFetchedNotification);
    // The expected outcome is no change, so a fixed pause stands in for a condition to wait on.
    settle(0.3);
    ASSERT_TRUE(screen->programs());
    EXPECT_EQ(screen->programs()->size(), 2u);
    EXPECT_EQ(screen->sections().back(), SectionKind::programs);
    // Makes the list ask for its items again while the screen still holds deleted records, which
    // must not disturb the count of two.
    screen->collectionView()->reloadData();
    driver->runUntilIdle();
    EXPECT_EQ(itemCounts(*screen).back(), 2u);
}

}  // namespace
}  // namespace discoversectionstest
