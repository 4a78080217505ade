/*
 * Tests the horizontal rows of the learn page: favourites, recently viewed, what's new and the
 * collections. Each test saves assets or collections with chosen marks and dates, builds a row and
 * compares the fetched ids, the grid's cells or what a recording host was told. A row fetches when
 * it is made, so training mode, configuration and learner have to be set before that. Attaching a
 * grid makes the row supply its cells and take its taps, and showing the grid is what puts cells
 * on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnAssetCategorySingleRowCollectionViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewController.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"
#include "tests/Zova/learn/ui/rows/RowsTestSupport.hpp"

namespace rowstest {
namespace {

using Row = zova::NUVLearnAssetSingleRowCollectionViewController;
using CollectionsRow = zova::NUVLearnAssetCategorySingleRowCollectionViewController;
using NewRow = zova::NUVLearnAssetMultiRowCollectionViewController;
using SingleCell = zova::NUVLearnAssetSingleRowCollectionViewCell;
using CardCell = zova::NUVLearnAssetSingleRowCardCollectionViewCell;
using MultiCell = zova::NUVLearnAssetMultiRowCollectionViewCell;

// Works for any row type that offers a fetched results controller. A row without one gives an
// empty list, objects of another class are passed over, and an asset without an id is listed as 0.
template <class Binder>
std::vector<std::int64_t> fetchedAssetIDs(const Binder& row) {
    std::vector<std::int64_t> ids;
    if (!row.fetchedResultsController()) return ids;
    for (auto& object : row.fetchedResultsController()->fetchedObjects())
        if (auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object)) ids.push_back(asset->assetID().value_or(0));
    return ids;
}

// The same reading for the collections row, whose records are of another class and carry another
// id.
std::vector<std::int64_t> fetchedCollectionIDs(const CollectionsRow& row) {
    std::vector<std::int64_t> ids;
    if (!row.fetchedResultsController()) return ids;
    for (auto& object : row.fetchedResultsController()->fetchedObjects())
        if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(object))
            ids.push_back(collection->guidedLearningID().value_or(0));
    return ids;
}

class LearnRowsTest : public RowsTest {};

// Thirty favourites are saved, of which the list holds twelve and the total is capped at twenty.
// Asset 99 has the newest mark of all but is no favourite, so it would lead the list if the row
// looked at the date alone.
TEST_F(LearnRowsTest, FavouritesShowTheTwelveNewestMarkedAndCountUpToTwenty) {
    // Marked in the order 1..30: 30 is the newest mark.
    for (std::int64_t id = 1; id <= 30; ++id) asset({.id = id, .favorite = true, .favoriteMarked = 1000 + id});
    asset({.id = 99, .favorite = false, .favoriteMarked = 5000});
    save();
    auto row = Row::initWithCellType(Row::CellTypeFavorites);
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);

    std::vector<std::int64_t> newest;
    // Runs from 30 down to 19, which is twelve ids.
    for (std::int64_t id = 30; id > 18; --id) newest.push_back(id);
    EXPECT_EQ(fetchedAssetIDs(*row), newest);
    EXPECT_EQ(grid->numberOfItems(0), 12u);
    EXPECT_EQ(row->totalFetchableObjects(), 20u);
    EXPECT_EQ(row->categoryTitle(), "NUV.LEARN.FAVORITES.TITLE");
    auto shown = shownTitles<SingleCell>(*grid);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), titleOf(30));
}

// The row comes to rest at a multiple of 135, going on to the next item when the remainder passes
// half the item width. At 200 the remainder of 120 is 80, so it goes on to 270; at 150 it is 30,
// so it goes back to 135. A drag to 1300 cannot rest beyond the last offset and ends at 1260.
TEST_F(LearnRowsTest, AFavouritesRowReleasedMidItemComesToRestOnAnItemOfItsOwnSize) {
    for (std::int64_t id = 1; id <= 12; ++id) asset({.id = id, .favorite = true, .favoriteMarked = id});
    save();
    auto row = Row::initWithCellType(Row::CellTypeFavorites);
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);
    // 15 + 12 items of 120, 15 apart, + 15: the last offset is 1260; items every 135.
    ASSERT_DOUBLE_EQ(grid->contentSize().width, 1635);
    struct Case {
        double dragTo, rest;
    };
    // The remainder is taken against the item width alone: 1250 is 50 into item 9 by that rule.
    const Case cases[] = {{200, 270}, {150, 135}, {1250, 1215}, {1300, 1260}};
    for (const auto& c : cases) {
        // Each drag starts from the left edge with earlier movement finished, so one case's
        // resting place does not affect the next.
        grid->setContentOffset({0, 0});
        driver->runUntilIdle();
        grid->beginDragging();
        grid->dragTo({c.dragTo, 0});
        // Letting go without speed leaves the position alone to decide the target. Time is then
        // advanced so that the settling has ended before the offset is read.
        grid->endDragging({0, 0});
        advance(3);
        EXPECT_DOUBLE_EQ(grid->contentOffset().x, c.rest) << "dragged to " << c.dragTo;
    }
}

// Each kind has an asset that is hidden in training, so its two cases differ by exactly that one:
// 1 for favourites, 4 for recently viewed and 7 for what's new. Asset 6 is new but completed and
// appears nowhere. The ids are listed newest first by the date of their kind, so viewed 40 comes
// before viewed 30.
TEST_F(LearnRowsTest, EachRowListsWhatItsKindAndTrainingModeAllow) {
    asset({.id = 1, .favorite = true, .favoriteMarked = 10, .visibleInTraining = false});
    asset({.id = 2, .favorite = true, .favoriteMarked = 20});
    asset({.id = 3, .recentlyViewed = true, .viewed = 30});
    asset({.id = 4, .recentlyViewed = true, .viewed = 40, .visibleInTraining = false});
    asset({.id = 5, .isNew = true, .published = 50});
    asset({.id = 6, .isNew = true, .completed = true, .published = 60});
    asset({.id = 7, .isNew = true, .visibleInTraining = false, .published = 70});
    save();
    struct Case {
        const char* name;
        std::int64_t cellType;  // 0: what's new
        bool training;
        std::vector<std::int64_t> ids;
        std::string title;
    };
    const Case cases[] = {
        {"favourites", Row::CellTypeFavorites, false, {2, 1}, "NUV.LEARN.FAVORITES.TITLE"},
        {"favourites in training", Row::CellTypeFavorites, true, {2}, "NUV.LEARN.FAVORITES.TITLE"},
        {"recently viewed", Row::CellTypeRecentlyViewed, false, {4, 3}, "NUV.LEARN.RECENTLYVIEWED.TITLE"},
        {"recently viewed in training", Row::CellTypeRecentlyViewed, true, {3}, "NUV.LEARN.RECENTLYVIEWED.TITLE"},
        {"what's new", 0, false, {7, 5}, "NUV.LEARN.WHATISNEW.TITLE"},
        {"what's new in training", 0, true, {5}, "NUV.LEARN.WHATISNEW.TITLE"},
    };
    for (const auto& c : cases) {
        // The mode is set and its notifications are run out before the row is made, so the row
        // builds its list under the mode being tested.
        zova::NUVAppSession::sharedSession().setTrainingMode(c.training);
        driver->runUntilIdle();
        if (c.cellType == 0) {
            auto row = NewRow::make();
            EXPECT_EQ(fetchedAssetIDs(*row), c.ids) << c.name;
            EXPECT_EQ(row->totalFetchableObjects(), c.ids.size()) << c.name;
            EXPECT_EQ(row->categoryTitle(), c.title) << c.name;
        } else {
            auto row = Row::initWithCellType(c.cellType);
            EXPECT_EQ(fetchedAssetIDs(*row), c.ids) << c.name;
            EXPECT_EQ(row->totalFetchableObjects(), c.ids.size()) << c.name;
            EXPECT_EQ(row->categoryTitle(), c.title) << c.name;
        }
    }
}

// The lists belong to a learner, so without one no controller is built, even though a matching
// asset is in the store. Callers therefore have to expect a row whose controller is null.
TEST_F(LearnRowsTest, WithoutALearnerNoRowBuildsAList) {
    asset({.id = 1, .favorite = true});
    save();
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(Row::initWithCellType(Row::CellTypeFavorites)->fetchedResultsController());
    EXPECT_FALSE(NewRow::make()->fetchedResultsController());
    EXPECT_FALSE(CollectionsRow::make()->fetchedResultsController());
}

// Completion outranks the featured mark, and that outranks the date. Collection 100 is featured
// and has the newest date but comes last because it is completed, while 102 and 101 lead on their
// mark alone. 103 and 104 are not listed, which leaves 55 + 3 = 58 for the cap to work on.
TEST_F(LearnRowsTest, TheCollectionsRowIsCappedByConfigurationNotCompletedFirstThenFeatured) {
    // 55 plain collections, newest first by publication; three that the order puts first.
    for (std::int64_t id = 1; id <= 55; ++id) collection({.id = id, .published = id});
    collection({.id = 100, .completed = true, .featured = true, .published = 999});
    collection({.id = 101, .featured = true, .published = 1});
    collection({.id = 102, .featured = true, .published = 2});
    collection({.id = 103, .hiddenInResources = true});
    collection({.id = 104, .visible = false});
    save();
    struct Case {
        const char* name;
        std::optional<platform::Value> cap;
        std::size_t count;
        std::vector<std::int64_t> first;
    };
    const Case cases[] = {
        {"unset", std::nullopt, 50, {102, 101, 55, 54, 53}},
        {"five", platform::Value(5), 5, {102, 101, 55, 54, 53}},
        {"five as text", platform::Value("5"), 5, {102, 101, 55, 54, 53}},
        {"above what there is", platform::Value(500), 58, {102, 101, 55, 54, 53}},
    };
    for (const auto& c : cases) {
        platform::Dictionary values;
        // The unset case leaves the key out of the configuration altogether, and the row then
        // falls back to 50. A cap given as text works like the number.
        if (c.cap) values.set(CollectionsRow::MaxCollectionsKey, *c.cap);
        configure(values);
        auto row = CollectionsRow::make();
        auto ids = fetchedCollectionIDs(*row);
        EXPECT_EQ(ids.size(), c.count) << c.name;
        // The first five are copied by iterator next, so a shorter list has to end the test here.
        ASSERT_GE(ids.size(), 5u) << c.name;
        EXPECT_EQ(std::vector<std::int64_t>(ids.begin(), ids.begin() + 5), c.first) << c.name;
        EXPECT_EQ(row->cellIdentiferForCellType(), "CIDLearnViewVCSingleRowCardCollectionViewCell") << c.name;
        EXPECT_EQ(row->currentPrincipalCategoryID(), -6) << c.name;
        // Only the list that no cap shortens reaches far enough to include the completed
        // collection.
        if (c.count == 58) {
            EXPECT_EQ(ids.back(), 100) << "the completed one comes last";
        }
    }
}

// The second collection is published later but completed, so it is placed after the first. The
// replay value shows that the change was not applied item by item, and the titles show that the
// reload brought both cards in the right order.
TEST_F(LearnRowsTest, TheCollectionsRowReloadsWholeOnEveryChange) {
    collection({.id = 1, .published = 1});
    save();
    auto row = CollectionsRow::make();
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);
    EXPECT_EQ(grid->numberOfItems(0), 1u);
    collection({.id = 2, .completed = true, .published = 2});
    save();
    EXPECT_EQ(grid->numberOfItems(0), 2u);
    EXPECT_EQ(row->lastReplay(), zova::NUVFetchedResultsChanges::Replay::Nothing) << "no batch: a whole reload";
    EXPECT_EQ(shownTitles<CardCell>(*grid), (std::vector<std::string>{"Collection 1", "Collection 2"}));
}

// The grid fills columns of three, so items 2, 5 and 8 are at the bottom of a column and have no
// border. The publication dates fall as the ids rise, which puts asset 1 at item 0 and makes each
// expected title item + 1.
TEST_F(LearnRowsTest, WhatsNewLeavesTheBorderOffEveryThirdRowStartingAtTheLeadingInset) {
    for (std::int64_t id = 1; id <= 9; ++id) asset({.id = id, .isNew = true, .published = 100 - id});
    save();
    for (bool rightToLeft : {false, true}) {
        auto profile = platform::DeviceProfile::phone();
        profile.layoutDirection = rightToLeft ? platform::TraitLayoutDirection::RightToLeft : platform::TraitLayoutDirection::LeftToRight;
        app->applyProfile(profile);
        auto row = NewRow::make();
        auto grid = zova::NUVLearnAssetMultiRowCollectionView::make();
        row->attachCollectionView(grid);
        // Nine items make three columns of 275, and a grid 1200 wide shows them together, so a
        // cell can be asked for at each path.
        show(grid, {0, 100, 1200, 180});
        ASSERT_EQ(grid->numberOfItems(0), 9u);
        for (std::size_t item = 0; item < 9; ++item) {
            auto cell = std::dynamic_pointer_cast<MultiCell>(grid->cellForItem({0, item}));
            ASSERT_TRUE(cell) << "item " << item;
            EXPECT_EQ(cell->titleLabel()->text().value_or(""), titleOf(static_cast<std::int64_t>(item + 1)));
            auto border = cell->bottomBorderLayer();
            if (item % 3 == 2) {
                EXPECT_FALSE(border) << "item " << item;
                continue;
            }
            ASSERT_TRUE(border) << "item " << item;
            EXPECT_EQ(border->superlayer(), cell->layer()) << "item " << item;
            // The border is 15 narrower than the cell and the gap is on the leading side. It
            // starts at 15 from left to right, and mirrored it starts at 0 and stops 15 short of
            // the right edge.
            auto frame = border->frame();
            EXPECT_DOUBLE_EQ(frame.minX(), rightToLeft ? 0 : 15) << "item " << item;
            EXPECT_DOUBLE_EQ(frame.width(), cell->bounds().width() - 15) << "item " << item;
            EXPECT_NEAR(frame.maxY(), cell->bounds().height(), 1e-9) << "item " << item;
            EXPECT_NEAR(frame.height(), 1.0 / 3, 1e-9) << "one pixel at scale 3";
        }
        // Takes this grid off the screen before the next direction builds its own under a new
        // profile.
        grid->removeFromSuperview();
    }
}

// The row and its grid are made to disagree on purpose. While the grid still counts three items
// the list holds two, so item 2 is a path the grid may ask for and the row cannot fill. The row
// has to answer with an empty cell and put the repair off, because a reload cannot run while the
// grid is waiting for a cell.
TEST_F(LearnRowsTest, AWhatsNewPathTheListNoLongerHoldsGivesAnEmptyCellAndOneReload) {
    for (std::int64_t id = 1; id <= 3; ++id) asset({.id = id, .isNew = true, .published = id});
    save();
    auto host = std::make_shared<RecordingHost>();
    auto row = NewRow::make();
    row->setLearnDelegate(host);
    auto grid = zova::NUVLearnAssetMultiRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);
    ASSERT_EQ(grid->numberOfItems(0), 3u);
    // The list loses its last asset without telling the grid, which still counts three.
    row->stopFetching();
    main_->deleteObject(main_->first(NUVLearnAssetUserData::assetIDKey == std::int64_t(1)).value_or(nullptr));
    save();
    // Fetching again by hand brings the list up to date without a word to the grid, which produces
    // the mismatch the next two assertions confirm.
    row->performFetch(row->fetchedResultsController());
    ASSERT_EQ(row->fetchedResultsController()->fetchedObjects().size(), 2u);
    ASSERT_EQ(grid->numberOfItems(0), 3u);

    // Asks the row directly and not the grid, so the stale path is certain to reach it.
    auto cell = std::dynamic_pointer_cast<MultiCell>(row->cellForItem(*grid, {0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->titleLabel()->text().has_value());
    EXPECT_FALSE(cell->downloadHandler()->asset());
    EXPECT_FALSE(cell->bottomBorderLayer());
    EXPECT_EQ(row->queuedReloads(), 1);
    EXPECT_EQ(grid->numberOfItems(0), 3u) << "the reload waits for a later turn";
    // The queued reload runs here, and the grid then takes its count from the list.
    driver->runUntilIdle();
    EXPECT_EQ(grid->numberOfItems(0), 2u);

    // A tap on a path it does not hold reaches no host and reloads again.
    row->didSelectItem(*grid, {0, 7});
    // The counter adds up over the row's life and does not fall when a reload has run, so the
    // second request makes it 2.
    EXPECT_EQ(row->queuedReloads(), 2);
    EXPECT_TRUE(host->details.empty());
    // The queued reload holds the row weakly: a row let go is not kept for it.
    std::weak_ptr<NewRow> weak = row;
    // The grid's links to the row are cut first, leaving this variable as the last owner unless
    // the queued reload holds one. Running the driver afterwards lets that reload come due with
    // its row already gone.
    grid->setDataSource(nullptr);
    grid->setDelegate(nullptr);
    row.reset();
    EXPECT_TRUE(weak.expired());
    driver->runUntilIdle();
}

// Both row types must report a tap and "see all" in the same way. A tap gives the category id, the
// item's index, the title and the asset, and "see all" gives the category id and title. The dates
// put the second asset of each kind at index 1, so a row that always reported its first item would
// fail.
TEST_F(LearnRowsTest, TapsAndSeeAllHandTheHostTheListTheRowTheTitleAndTheAsset) {
    asset({.id = 11, .favorite = true, .favoriteMarked = 2});
    asset({.id = 12, .favorite = true, .favoriteMarked = 1});
    asset({.id = 21, .recentlyViewed = true, .viewed = 2});
    asset({.id = 22, .recentlyViewed = true, .viewed = 1});
    asset({.id = 31, .isNew = true, .published = 2});
    asset({.id = 32, .isNew = true, .published = 1});
    save();
    struct Case {
        const char* name;
        std::int64_t cellType;  // 0: what's new
        std::int64_t categoryID;
        std::string title;
        std::int64_t secondAsset;
    };
    const Case cases[] = {
        {"favourites", Row::CellTypeFavorites, -3, "NUV.LEARN.FAVORITES.TITLE", 12},
        {"recently viewed", Row::CellTypeRecentlyViewed, -4, "NUV.LEARN.RECENTLYVIEWED.TITLE", 22},
        {"what's new", 0, -2, "NUV.LEARN.WHATISNEW.TITLE", 32},
    };
    for (const auto& c : cases) {
        auto host = std::make_shared<RecordingHost>();
        std::shared_ptr<platform::GridView> grid;
        // The two row types are used without a common base, so the row is kept alive through a
        // type-erased pointer and called through a closure that also holds it.
        std::shared_ptr<void> keep;
        std::function<void()> seeAll;
        if (c.cellType == 0) {
            auto row = NewRow::make();
            row->setLearnDelegate(host);
            grid = zova::NUVLearnAssetMultiRowCollectionView::make();
            row->attachCollectionView(grid);
            seeAll = [row] { row->seeAll(); };
            keep = row;
        } else {
            auto row = Row::initWithCellType(c.cellType);
            row->setLearnDelegate(host);
            grid = zova::NUVLearnAssetSingleRowCollectionView::make();
            row->attachCollectionView(grid);
            seeAll = [row] { row->seeAll(); };
            keep = row;
        }
        show(grid);
        // The second cell has to be on screen for the driver to tap it, so the grid is shown
        // before the cell is asked for.
        auto second = grid->cellForItem({0, 1});
        ASSERT_TRUE(second) << c.name;
        ASSERT_TRUE(driver->tap(second)) << c.name;
        driver->runUntilIdle();
        seeAll();
        EXPECT_EQ(host->details, (std::vector<RecordingHost::Detail>{{c.categoryID, 1, c.title, c.secondAsset}})) << c.name;
        EXPECT_EQ(host->all, (std::vector<RecordingHost::All>{{c.categoryID, c.title}})) << c.name;
        // Removed so that the next case's grid does not share the window with this one.
        grid->removeFromSuperview();
    }
}

// The cards are 246 wide and 15 apart after an inset of 15, so the second starts at 15 + 246 + 15
// = 276. Scrolling to 261 leaves the usual 15 in front of it.
TEST_F(LearnRowsTest, ATappedCollectionCardHandsTheHostItsRecord) {
    collection({.id = 1, .published = 2});
    auto second = collection({.id = 2, .published = 1});
    save();
    auto host = std::make_shared<RecordingHost>();
    auto row = CollectionsRow::make();
    row->setLearnDelegate(host);
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);
    // The second card starts at 276: brought fully into the row.
    grid->setContentOffset({261, 0});
    driver->runUntilIdle();
    auto card = grid->cellForItem({0, 1});
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver->tap(card));
    driver->runUntilIdle();
    ASSERT_EQ(host->collections.size(), 1u);
    // Compares pointers, so the host must get the very record that was saved and not merely one
    // with the same id.
    EXPECT_EQ(host->collections[0], second);
    EXPECT_TRUE(host->details.empty());
    // A row the list does not have leaves the cell as dequeued and the tap does nothing.
    row->didSelectItem(*grid, {0, 9});
    EXPECT_EQ(host->collections.size(), 1u);
    auto beyond = std::dynamic_pointer_cast<CardCell>(row->cellForItem(*grid, {0, 9}));
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->cellTitleLabel()->text().has_value());
    // The collections row hands over its category id of -6 with an empty title, unlike the asset
    // rows, which pass their title key.
    row->seeAll();
    EXPECT_EQ(host->all, (std::vector<RecordingHost::All>{{-6, ""}}));
}

// The second favourite proves that the grid was following the store, without which the unchanged
// count after logout would show nothing. The third would raise the count to 3 if the row still
// listened.
TEST_F(LearnRowsTest, AfterLogoutARowNoLongerFollowsTheStore) {
    asset({.id = 1, .favorite = true, .favoriteMarked = 1});
    save();
    auto row = Row::initWithCellType(Row::CellTypeFavorites);
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid);
    asset({.id = 2, .favorite = true, .favoriteMarked = 2});
    save();
    EXPECT_EQ(grid->numberOfItems(0), 2u) << "the row follows the store before";
    platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
    // Lets the row finish what it does on the notification before the next save puts it to the
    // test.
    driver->runUntilIdle();
    asset({.id = 3, .favorite = true, .favoriteMarked = 3});
    save();
    EXPECT_EQ(grid->numberOfItems(0), 2u);
}

// These sizes are what the scrolling tests count on: 120 plus the gap of 15 gives the step of 135,
// and 246 gives the second card's start at 276.
TEST_F(LearnRowsTest, RowsSizeTheirItemsByKindAndIdiom) {
    EXPECT_EQ(Row::initWithCellType(Row::CellTypeFavorites)->cellSize(), (platform::Size{120, 180}));
    EXPECT_EQ(Row::initWithCellType(Row::CellTypeRecentlyViewed)->cellSize(), (platform::Size{120, 180}));
    EXPECT_EQ(CollectionsRow::make()->cellSize(), (platform::Size{246, 139}));
    EXPECT_EQ(Row::initWithCellType(Row::CellTypeRecentlyViewed)->cellIdentiferForCellType(),
              "CIDLearnViewVCSingleRowCollectionViewCell");
    EXPECT_DOUBLE_EQ(NewRow::cellWidth(), 275);
    // The width is asked for again without making a row, so it has to come from the profile in
    // force at the time of the call and not from a value kept earlier.
    app->applyProfile(platform::DeviceProfile::tablet());
    EXPECT_DOUBLE_EQ(NewRow::cellWidth(), 310);
}

}  // namespace
}  // namespace rowstest
