/*
 * Exercises the collection screen and its data source: spacing and header sizes, the empty
 * message, the search row, what a tap opens, and what makes the list reload or stop following the
 * store. Most tests save assets, give a screen its list of ids, show it and then read the grid;
 * the sizing tests attach a source to a bare grid instead. Profiles are applied before the screen
 * or grid is made. After a tap or a broadcast the driver or the layout has to run before the grid
 * and the navigation stack are checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"
#include "tests/Zova/learn/ui/collection/CollectionTestSupport.hpp"

namespace collectiontest {
namespace {

// Search stays off in screens made by screenOf, so item 0 is the first id of the list and index
// paths in the tests match positions in it.
class CollectionScreenTest : public CollectionTest {
protected:
    // A plain (search off) screen of those ids in their order, shown.
    std::shared_ptr<Screen> screenOf(std::vector<std::int64_t> ids) {
        auto screen = std::make_shared<Screen>();
        screen->setAssetIDs(std::move(ids));
        screen->setUseDisplayOrder(true);
        // Kept in the fixture so that a test can look at what a tap pushed or presented.
        stack_ = show(screen);
        return screen;
    }
    // Both ends are included, and published is set to the id so that each record has a different
    // value.
    void addAssets(std::int64_t from, std::int64_t to) {
        for (auto id = from; id <= to; ++id) asset({.id = id, .published = id});
        save();
    }
    std::shared_ptr<platform::NavigationController> stack_;
};

// The width left over is shared among the gaps, one more than the items across, with fractions
// dropped. 1024 holds three 300s, leaving 124 for 4 gaps, so 31. 768 holds three 240s, but 48 over
// 4 is 12, so two are placed and 288 over 3 gives 96. 375 with one 300 leaves 75 for 2 gaps, 37.5,
// so 37.
TEST(CollectionSpacing, SpacingAndItemsAcrossAsATable) {
    struct Case {
        double width, item, spacing;
    };
    const Case cases[] = {
        {1024, 300, 31},  // 3 across
        {768, 240, 96},   // 3 across would leave 12: 2 across
        {375, 300, 37},   // one across keeps its spacing
        {700, 700, 0},    // exactly one
        {200, 300, 0},    // narrower than one item: still one, never a negative spacing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.item));
        EXPECT_EQ(Source::minimumSpacingForWidth(c.width, c.item), c.spacing);
    }
}

// With spacing 31 the cards start at 31, 362 and 693. The third ends at 993, and the last 31 reach
// exactly 1024, so a fourth card has to begin the next row.
TEST_F(CollectionScreenTest, ATabletGridPlacesThreeCardsARowWithTheSpacingAsInsets) {
    useProfile(landscapeTablet1024());
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    addAssets(1, 7);
    auto screen = std::make_shared<Screen>();
    screen->setAssetIDs(std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7});
    show(screen);
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
    ASSERT_TRUE(flow);
    // The expected positions hold for this width only, so the test stops here if the rotation did
    // not give it.
    ASSERT_EQ(grid->bounds().width(), 1024);
    // The item size is fixed by hand to make the sums exact. The layout is then invalidated and
    // run again, since the frames read below must come from the new size.
    flow->setItemSize({300, 200});
    flow->invalidateLayout();
    grid->layoutIfNeeded();
    auto frameOf = [&](std::size_t row) { return grid->layoutAttributesForItem({0, row})->frame(); };
    EXPECT_EQ(screen->collectionDataController()->minimumSpacing(), 31);
    EXPECT_EQ(frameOf(0).minX(), 31);
    EXPECT_EQ(frameOf(1).minX(), 31 + 300 + 31);
    EXPECT_EQ(frameOf(2).minY(), frameOf(0).minY());
    EXPECT_GT(frameOf(3).minY(), frameOf(0).minY());
    EXPECT_EQ(frameOf(3).minX(), 31);
}

// Half the width is brought up to an even whole number: 375 gives 187.5 and then 188, while 414
// gives 207, which is odd, and then 208.
TEST_F(CollectionScreenTest, ThePhoneHeaderImageIsHalfTheScreenMadeEven) {
    struct Case {
        double screenWidth, imageHeight;
    };
    for (const auto& c : {Case{375, 188}, Case{414, 208}}) {
        SCOPED_TRACE(c.screenWidth);
        auto profile = platform::DeviceProfile::phone();
        profile.screenSize = {c.screenWidth, 896};
        useProfile(profile);
        auto source = Source::make();
        auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, c.screenWidth, 600},
                                                         std::make_shared<platform::FlowLayout>());
        source->attachCollectionView(grid);
        auto geometry = source->headerGeometry(*grid);
        EXPECT_EQ(geometry.image.height, c.imageHeight);
        EXPECT_EQ(geometry.image.width, c.screenWidth);
    }
}

// A data source whose collection is split in sections (as the guided-learning one is).
class SectionedSource : public Source {
public:
    static std::shared_ptr<SectionedSource> make() { return made(std::shared_ptr<SectionedSource>(new SectionedSource())); }
    // This answer alone turns the source to the section counts, so the test below needs no real
    // sections.
    bool hasSections() const override { return true; }
};

TEST_F(CollectionScreenTest, TheHeaderShowsCompletionUnlessSectionedWithOneSection) {
    struct Case {
        const char* name;
        bool sectioned;
        std::int64_t total, completed;
        bool completion;
        float progress;
    };
    // Progress is completed over total: 2 of 5 is 0.4 and 1 of 4 is 0.25. A total of 0 must give 0
    // and not a division by zero, and it still shows the completion view. Only a sectioned source
    // with a single section drops it.
    const Case cases[] = {
        {"entities: 2 of 5", false, 5, 2, true, 0.4f},
        {"sections: 1 of 4", true, 4, 1, true, 0.25f},
        {"sections: one in all", true, 1, 0, false, 0},
        {"entities: none counted", false, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Source> source = c.sectioned ? std::shared_ptr<Source>(SectionedSource::make()) : Source::make();
        auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, 375, 800}, std::make_shared<platform::FlowLayout>());
        // The header view is asked for by this identifier later, so it has to be registered on the
        // grid first.
        grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, Source::CollectionHeaderIdentifier,
                                            Source::CollectionHeaderIdentifier);
        source->attachCollectionView(grid);
        source->setShowProgress(true);
        source->setHeaderDescription("A week of store basics.");
        // Only the pair of counts that fits the kind of source is set, so a source reading the
        // wrong pair would miss the expected progress.
        if (c.sectioned) {
            source->setTotalSectionCount(c.total);
            source->setCompletedSectionCount(c.completed);
        } else {
            source->setTotalEntityCount(c.total);
            source->setCompletedEntityCount(c.completed);
        }
        auto header = std::dynamic_pointer_cast<zova::NUVGuidedLearningTavixHeaderCell>(
            source->guidedLearningHeaderView(*grid, {0, 0}));
        ASSERT_TRUE(header);
        auto completion = header->completionView();
        auto geometry = source->headerGeometry(*grid);
        // The height without completion is 36 plus image and description. The completion view adds
        // 44 to it, and the header size in the layout must follow, or the header would be cut off
        // or leave a gap.
        const double bare = 2 * 18 + geometry.image.height + geometry.descriptionHeight;
        EXPECT_GT(geometry.descriptionHeight, 0);
        auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
        if (c.completion) {
            ASSERT_TRUE(completion);
            EXPECT_TRUE(completion->superview());
            EXPECT_FLOAT_EQ(header->completionProgressView()->progress(), c.progress);
            EXPECT_EQ(flow->headerReferenceSize().height, bare + 44);
        } else {
            // The view may be missing or just taken out of the header; either counts as not shown.
            EXPECT_FALSE(completion && completion->superview());
            EXPECT_EQ(flow->headerReferenceSize().height, bare);
        }
        EXPECT_EQ(header->descriptionLabel()->text().value_or(""), "A week of store basics.");
    }
}

TEST_F(CollectionScreenTest, AnEmptyListShowsTheMessageBelowTheStatusBar) {
    auto profile = platform::DeviceProfile::phone();
    // Set explicitly because the label's offset depends on it: -64 is 44 plus these 20, and with
    // the status bar hidden further down only -44 is left.
    profile.portraitStatusBarHeight = 20;
    useProfile(profile);
    auto screen = screenOf({});
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->backgroundView(), screen->noResultsView());
    ASSERT_TRUE(screen->noResultsLabelVerticalConstraint());
    EXPECT_EQ(screen->noResultsLabelVerticalConstraint()->constant(), -64);
    EXPECT_EQ(screen->noResultsLabel()->text().value_or(""), Screen::NoResultsTitleKey);

    // Records arriving take the message away at the next reload.
    addAssets(1, 2);
    screen->setAssetIDs(std::vector<std::int64_t>{1, 2});
    // New ids alone are not relied on to update the message; the reload is what takes the
    // background view away or puts it back.
    screen->reloadData();
    EXPECT_FALSE(grid->backgroundView());
    app->setStatusBarHidden(true);
    screen->setAssetIDs(std::vector<std::int64_t>{});
    screen->reloadData();
    EXPECT_EQ(screen->noResultsLabelVerticalConstraint()->constant(), -44);
}

// A list shorter than the grid could not scroll by itself. The bottom inset therefore fills the
// empty part and adds 44: in a grid 600 high, content of 300 would get an inset of 344.
TEST_F(CollectionScreenTest, WithSearchAShortListStillLetsTheSearchRowScrollAway) {
    addAssets(1, 2);
    auto screen = Screen::instantiateFromScene();
    screen->setAssetIDs(std::vector<std::int64_t>{1, 2});
    show(screen);
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    screen->updateContentOffset();
    const double content = grid->contentSize().height;
    // Makes sure the list really is short, since the inset sum below is meant for that case only.
    ASSERT_LT(content + 44, grid->bounds().height());
    EXPECT_EQ(grid->contentInset().bottom, grid->bounds().height() - content + 44);
    EXPECT_EQ(grid->contentOffset(), (platform::Point{0, 54}));
    // At rest after a layout pass the row is still out of sight.
    window->layoutIfNeeded();
    driver->runUntilIdle();
    EXPECT_EQ(grid->contentOffset(), (platform::Point{0, 54}));
    auto row = grid->layoutAttributesForItem({0, 0});
    ASSERT_TRUE(row);
    // Item 0 ends at or above the offset, so no part of it is in view.
    EXPECT_LE(row->frame().maxY(), grid->contentOffset().y);
}

// Id 1 sits in the middle of 3, 1, 2 and also of the reversed 2, 1, 3, so the same tap must open
// the same asset while the order of the pages around it changes.
TEST_F(CollectionScreenTest, APhoneTapPushesThePagerOverTheListedIdsReversedRightToLeft) {
    struct Case {
        const char* name;
        platform::TraitLayoutDirection direction;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"left to right", platform::TraitLayoutDirection::LeftToRight, {3, 1, 2}},
        {"right to left", platform::TraitLayoutDirection::RightToLeft, {2, 1, 3}},
    };
    addAssets(1, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = platform::DeviceProfile::phone();
        profile.layoutDirection = c.direction;
        useProfile(profile);
        auto screen = screenOf({3, 1, 2});
        auto grid = screen->collectionView();
        auto tapped = grid->cellForItem({0, 1});
        ASSERT_TRUE(tapped);
        ASSERT_TRUE(driver->tap(tapped));
        // Gives the push time to finish before the top of the stack is read.
        advance(1);
        auto pager = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(stack_->topViewController());
        ASSERT_TRUE(pager);
        EXPECT_EQ(pager->assetIDs(), c.ids);
        EXPECT_EQ(pager->currentAssetID(), 1u);
        EXPECT_EQ(pager->categoryTitle(), titleOf(1));
    }
}

TEST_F(CollectionScreenTest, ATabletTapShowsTheSquareModalPagerOfThatAsset) {
    useProfile(platform::DeviceProfile::tablet());
    addAssets(1, 3);
    auto screen = screenOf({3, 1, 2});
    auto grid = screen->collectionView();
    // Position 2 in the list 3, 1, 2 is asset 2. Unlike on the phone, the pager is given only that
    // id and not the whole list.
    auto tapped = grid->cellForItem({0, 2});
    ASSERT_TRUE(tapped);
    ASSERT_TRUE(driver->tap(tapped));
    advance(1);
    auto presented = stack_->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(presented->preferredContentSize(), (platform::Size{630, 630}));
    std::shared_ptr<zova::NUVLearnAssetDetailViewController> pager;
    // The pager may be presented inside a navigation controller or directly, and the test accepts
    // both.
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented))
        pager = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(nav->topViewController());
    else
        pager = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(presented);
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(pager->currentAssetID(), 2u);
    EXPECT_EQ(screen->collectionDataController()->displayModalHelper()->view(), grid);
}

// Counts the cells the grid asks for, which is what a reload shows.
class CountingSource : public Source {
public:
    static std::shared_ptr<CountingSource> make() { return made(std::shared_ptr<CountingSource>(new CountingSource())); }
    // Counts the request and passes it on, so the grid still gets its ordinary cells.
    std::shared_ptr<platform::GridCell> fetchCellForTavix(platform::GridView& grid, const platform::IndexPath& path) override {
        ++served;
        return Source::fetchCellForTavix(grid, path);
    }
    int served = 0;
};

class CountingScreen : public Screen {
public:
    // Overrides the screen's hook for making its source. The typed pointer is kept beside the
    // returned one so that the test can read the count from the very object the screen uses.
    std::shared_ptr<Source> instantiateDataSource() override {
        counting = CountingSource::make();
        return counting;
    }
    std::shared_ptr<CountingSource> counting;
};

// One reload asks for the three listed cells once, so the count grows by 3. Two reloads would make
// it 6, even though the broadcast names two assets.
TEST_F(CollectionScreenTest, AnImagesArrivedBroadcastNamingAListedAssetReloadsOnce) {
    useProfile(platform::DeviceProfile::tablet());
    addAssets(1, 3);
    // Asset 50 has a record but is not in the screen's list, so a broadcast naming it tests the
    // list and not a missing record.
    asset({.id = 50});
    save();
    auto screen = std::make_shared<CountingScreen>();
    screen->setAssetIDs(std::vector<std::int64_t>{1, 2, 3});
    show(screen);
    ASSERT_TRUE(screen->counting);
    auto& center = platform::NotificationCenter::defaultCenter();
    struct Case {
        const char* name;
        platform::Value info;
        int more;
    };
    const Case cases[] = {
        {"a listed asset among others", platform::Dictionary{{"assetIDs", platform::Array{platform::Value(50), platform::Value(2)}}}, 3},
        {"none listed", platform::Dictionary{{"assetIDs", platform::Array{platform::Value(50)}}}, 0},
        {"an empty list", platform::Dictionary{{"assetIDs", platform::Array{}}}, 0},
        {"no user info", platform::Value(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count runs on through all cases and includes the first display, so only the
        // difference tells what a broadcast caused.
        const int before = screen->counting->served;
        center.post(Source::ImagesFetchedNotification, nullptr, c.info);
        driver->runUntilIdle();
        // A reload asks for its cells when the grid is laid out, so the count is read after this.
        window->layoutIfNeeded();
        EXPECT_EQ(screen->counting->served - before, c.more);
    }
}

TEST_F(CollectionScreenTest, ATrainingModeChangeReloadsWithTheRestriction) {
    asset({.id = 1, .inTraining = true});
    asset({.id = 2, .inTraining = false});
    save();
    auto screen = screenOf({1, 2});
    auto grid = screen->collectionView();
    EXPECT_EQ(grid->numberOfItems(0), 2u);
    // The mode is set before the post, because the notification carries no value and the reload
    // has to find the new mode in the session.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    platform::NotificationCenter::defaultCenter().post(Screen::TrainingModeChangeNotification);
    driver->runUntilIdle();
    EXPECT_EQ(grid->numberOfItems(0), 1u);
    EXPECT_EQ(listedIDs(*screen->collectionDataController()), (std::vector<std::int64_t>{1}));
}

TEST_F(CollectionScreenTest, AfterLogoutTheListNoLongerFollowsTheStore) {
    addAssets(1, 2);
    auto screen = std::make_shared<Screen>();
    // Id 3 is listed before it has a record. Only ids with records become items, so the grid
    // starts with two.
    screen->setAssetIDs(std::vector<std::int64_t>{1, 2, 3});
    stack_ = show(screen);
    auto grid = screen->collectionView();
    EXPECT_EQ(grid->numberOfItems(0), 2u);
    // Before logout a new record of a listed id shows.
    asset({.id = 3});
    save();
    window->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfItems(0), 3u);
    platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
    // Deletes a listed record and saves, the kind of store change that altered the grid before the
    // logout. The count staying at 3 shows that the list is no longer updated.
    main_->deleteObject(screen->collectionDataController()->assetForIndexPath({0, 0}));
    save();
    window->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfItems(0), 3u);
}

TEST_F(CollectionScreenTest, AnIndexPathOutsideTheListLeavesTheCellAsDequeuedAndATapDoesNothing) {
    addAssets(1, 2);
    auto screen = screenOf({1, 2});
    auto source = screen->collectionDataController();
    auto grid = screen->collectionView();
    // A list can shrink while an index path is still held, so a lookup past the end must give null
    // and not fail.
    EXPECT_FALSE(source->assetForIndexPath({0, 5}));
    auto cell = std::dynamic_pointer_cast<Card>(source->fetchCellForTavix(*grid, {0, 5}));
    ASSERT_TRUE(cell);
    // The cell is still handed out, as the grid needs one, but with no index path, which shows
    // that it was never filled.
    EXPECT_FALSE(cell->currentIndexPath());
    source->collectionViewPalmet(*grid, {0, 5});
    driver->runUntilIdle();
    // Only the root screen is on the stack, so the call for a position with no asset pushed
    // nothing.
    EXPECT_EQ(stack_->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace collectiontest
