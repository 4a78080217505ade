/*
 * Checks how the pager moves between pages and what its phone bar carries. A test stores assets,
 * configures the pager in a callback with either a list of ids or a fetched results controller,
 * shows it, and then drives it by calling its handlers directly. Those calls may queue work, so
 * the driver is run until idle before the grid, the cells or the presented controllers are looked
 * at. The hint is switched off for the pagers shown here, which keeps its start layout and offsets
 * out of the page positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerPagingTest : public PagerTest {
protected:
    // Three or more pages pushed on the phone, no hint.
    std::shared_ptr<NUVLearnAssetDetailViewController> showPages(std::int64_t count, std::uint64_t current = 0,
                                                                bool search = false) {
        // Ids start at 1, so the page at index i shows asset i + 1. The default current id of 0
        // matches none of them, and the tests that use it start on the first page.
        addAssets(1, count);
        std::vector<std::int64_t> ids;
        for (std::int64_t id = 1; id <= count; ++id) ids.push_back(id);
        std::shared_ptr<platform::FetchedResultsController> list;
        if (search) {
            platform::FetchRequest request(NUVLearnAssetUserData::entityName());
            // Sorted by id, so that the search list has the same order as the id list and the
            // index arithmetic holds for both sources.
            request.sortDescriptors = {{"assetID", true}};
            list = platform::FetchedResultsController::make(request, main());
        }
        return showPager([&](NUVLearnAssetDetailViewController& p) {
            if (list) p.setSearchFetchedResultsController(list);
            else p.setAssetIDs(ids);
            p.setUseDisplayOrder(true);
            p.setCurrentAssetID(current);
            p.setShouldAnimatePaginationHint(false);
        });
    }
    // Turns the bar into words so that a whole layout can be compared at once. Items are matched
    // by identity with the pager's own accessors, and a stranger becomes "?". Without a bar the
    // result is empty, which fails the comparison instead of crashing on a null pointer.
    std::vector<std::string> barItemKinds(const NUVLearnAssetDetailViewController& pager) {
        std::vector<std::string> kinds;
        auto bar = pager.customNavigationToolbar();
        if (!bar) return kinds;
        for (const auto& item : bar->items()) {
            if (item->systemItem() == platform::BarButtonItem::SystemItem::FlexibleSpace) kinds.push_back("flexible");
            else if (item == pager.leftButtonItem()) kinds.push_back("left");
            else if (item == pager.titleItem()) kinds.push_back("title");
            else if (item == pager.rightButtonItem()) kinds.push_back("right");
            else kinds.push_back("?");
        }
        return kinds;
    }
};

TEST_F(PagerPagingTest, ScrollOffsetsPickTheNearestPageByTheScrollUnit) {
    auto pager = showPages(4);
    ASSERT_TRUE(pager);
    auto grid = pager->collectionView();
    ASSERT_TRUE(grid);
    const double unit = pager->view()->bounds().width() + NUVLearnAssetDetailViewController::ScrollUnitExtra;
    struct Case {
        double units;
        std::uint64_t index;
    };
    // The remainder must exceed half a unit; a bounce's negative offset reads as the first page.
    for (const Case c : {Case{1.6, 2}, Case{1.5, 1}, Case{0.4, 0}, Case{-0.3, 0}, Case{2.51, 3}, Case{0, 0}}) {
        // The same pager is used for all rows, so the index goes 2, 1, 0, 0, 3, 0: it has to
        // follow the offset in both directions and over several pages, whatever page came before.
        // With four pages, 2.51 units lands on the last index, 3.
        SCOPED_TRACE(c.units);
        // Cleared first, so that the offset set on the next line is the only position the grid is
        // given.
        grid->setForcedContentOffset({});
        grid->setContentOffset({c.units * unit, 0});
        pager->scrollViewDidScroll(*grid);
        EXPECT_EQ(pager->currentAssetIndex(), c.index);
    }
}

TEST_F(PagerPagingTest, PreviousAndNextStopAtTheEndsAndTheButtonsFollow) {
    auto pager = showPages(3, 0, true);
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pager->previousButton());
    ASSERT_TRUE(pager->nextButton());
    EXPECT_FALSE(pager->previousButton()->isEnabled());
    EXPECT_TRUE(pager->nextButton()->isEnabled());

    // The handler is called directly, past the disabled button, so it is the handler itself that
    // must stop at the first page.
    pager->previousButtonPressed();
    EXPECT_EQ(pager->currentAssetIndex(), 0u);
    struct Step {
        bool next;
        std::uint64_t index;
        bool previousEnabled, nextEnabled;
    };
    // The third and sixth steps press once more at an end: next at index 2 stays at 2, previous at
    // 0 stays at 0, and the enabled states do not change either.
    for (const Step s : {Step{true, 1, true, true}, Step{true, 2, true, false}, Step{true, 2, true, false},
                         Step{false, 1, true, true}, Step{false, 0, false, true}, Step{false, 0, false, true}}) {
        if (s.next) pager->nextButtonPressed();
        else pager->previousButtonPressed();
        driver_->runUntilIdle();
        EXPECT_EQ(pager->currentAssetIndex(), s.index);
        EXPECT_EQ(pager->previousButton()->isEnabled(), s.previousEnabled);
        EXPECT_EQ(pager->nextButton()->isEnabled(), s.nextEnabled);
        // The grid shows the page the index names.
        auto cell = pager->currentCell();
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->asset());
        // Comparing the cell's asset, not just the index, catches a grid that stayed behind: at
        // index 2 the cell must hold asset 3.
        EXPECT_EQ(cell->asset()->assetID(), static_cast<std::int64_t>(s.index) + 1);
    }
    // A search list keeps the grid from scrolling by touch.
    EXPECT_TRUE(pager->collectionView()->disableScrolling());
}

// With no pages there is no last index to stop at: in unsigned arithmetic both 0 - 1 and a count
// of 0 less 1 wrap to a huge number. The index must stay 0 and the current asset null.
TEST_F(PagerPagingTest, NeitherButtonMovesAnEmptyList) {
    auto pager = makePager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{}); });
    ASSERT_TRUE(pager);
    (void)pager->view();
    pager->nextButtonPressed();
    pager->previousButtonPressed();
    EXPECT_EQ(pager->currentAssetIndex(), 0u);
    EXPECT_FALSE(pager->currentAsset());
}

TEST_F(PagerPagingTest, ThePhoneBarCarriesBackTitleAndTheRightControlForTheSource) {
    struct Case {
        const char* name;
        std::int64_t pages;
        bool search;
        bool modal;
        const char* right;  // "disabled", "updown", "list"
    };
    // The right item depends on the number of pages and the source, not on the presentation: the
    // modal row expects the same list button as the pushed one and differs only in its left item.
    const std::vector<Case> cases{
        {"one page: a disabled right item", 1, false, false, "disabled"},
        {"a search source: the up/down control", 3, true, false, "updown"},
        {"otherwise the list button", 3, false, false, "list"},
        {"presented modally: the close item", 3, false, true, "list"},
    };
    std::int64_t first = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each case its own assets: the store outlives the cases.
        first += 10;
        addAssets(first, c.pages);
        std::vector<std::int64_t> ids;
        for (std::int64_t id = first; id < first + c.pages; ++id) ids.push_back(id);
        std::shared_ptr<platform::FetchedResultsController> list;
        if (c.search) {
            // The store also holds the other rows' assets, so the predicate narrows the list to
            // this row: the second row has first 120 and takes ids 120 to 122.
            platform::FetchRequest request(NUVLearnAssetUserData::entityName(),
                                           platform::Key("assetID") >= first && platform::Key("assetID") < first + c.pages);
            request.sortDescriptors = {{"assetID", true}};
            list = platform::FetchedResultsController::make(request, main());
        }
        auto pager = showPager(
            [&](NUVLearnAssetDetailViewController& p) {
                if (list) p.setSearchFetchedResultsController(list);
                else p.setAssetIDs(ids);
                p.setShouldAnimatePaginationHint(false);
            },
            c.modal ? Shown::PresentedModally : Shown::Pushed);
        ASSERT_TRUE(pager);
        EXPECT_EQ(barItemKinds(*pager), (std::vector<std::string>{"left", "flexible", "title", "flexible", "right"}));
        auto left = pager->leftButtonItem();
        ASSERT_TRUE(left);
        if (c.modal) {
            EXPECT_EQ(left->title(), zova::NUVLocalization::sharedLocalizer().localizedStringForKey(
                                         NUVLearnAssetDetailViewController::CloseTitleKey));
        } else {
            EXPECT_EQ(left->image(), NUVLearnAssetDetailViewController::backChevronImage());
        }
        auto right = pager->rightButtonItem();
        ASSERT_TRUE(right);
        // Copied into a string because == on two char pointers would compare addresses, not text.
        const std::string kind = c.right;
        if (kind == "disabled") {
            EXPECT_FALSE(right->isEnabled());
        } else if (kind == "updown") {
            EXPECT_TRUE(std::dynamic_pointer_cast<zova::NUVUpDownNavigationView>(right->customView()));
        } else {
            EXPECT_EQ(right->image(), NUVLearnAssetDetailViewController::listIconImage());
        }
    }
}

TEST_F(PagerPagingTest, ACommunicationKeepsTheBarItsPresenterSupplied) {
    addAssets(1, 3);
    // Has no target and an empty action: it serves only to be recognised again. The check below
    // compares pointers, so an equal-looking item built by the pager would fail.
    auto title = std::make_shared<platform::BarButtonItem>("News item", platform::BarButtonItem::Style::Plain, nullptr,
                                                           platform::Action{});
    auto pager = showPager([&](NUVLearnAssetDetailViewController& p) {
        p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3});
        p.setCommunicationLinkedAsset(true);
        p.setTitleItem(title);
        p.setShouldAnimatePaginationHint(false);
    });
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->titleItem(), title);
    // The news navigation's control, not the list button.
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::NUVUpDownNavigationView>(pager->rightButtonItem()->customView()));
}

TEST_F(PagerPagingTest, TheListButtonPresentsTheSearchOverTheSameAssetsAndItsChoiceComesBack) {
    auto pager = showPages(4, 2);
    ASSERT_TRUE(pager);
    // Set beforehand so that the check after search() can see it being cleared.
    pager->setOpenAfterDownload(true);
    pager->search();
    driver_->runUntilIdle();
    EXPECT_FALSE(pager->openAfterDownload());
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(pager->presentedViewController());
    ASSERT_TRUE(presented);
    auto search = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailSearchViewController>(presented->viewControllers().front());
    ASSERT_TRUE(search);
    // The pager was opened on id 2, which is index 1, and the search must start from the same
    // place.
    EXPECT_EQ(search->currentAssetIndex(), 1);
    // The search's choice: the fourth page.
    pager->markCurrentAsset(pager->currentAssets()[3]);
    driver_->runUntilIdle();
    EXPECT_EQ(pager->currentAssetIndex(), 3u);
    EXPECT_EQ(pager->currentAssetID(), 4u);
}

TEST_F(PagerPagingTest, BackPopsAndAModalPagerIsDismissed) {
    auto pager = showPages(2);
    ASSERT_TRUE(pager);
    pager->goBack();
    driver_->runUntilIdle();
    // Only the controller below the pager is left on the stack.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    // A fresh fixture for the modal half, so that nothing of the pushed pager's stack remains in
    // the window. The local pointer keeps the first pager alive until it is assigned again below.
    TearDown();
    SetUp();
    addAssets(1, 2);
    pager = showPager(
        [](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(std::vector<std::int64_t>{1, 2});
            p.setShouldAnimatePaginationHint(false);
        },
        Shown::PresentedModally);
    ASSERT_TRUE(pager);
    ASSERT_TRUE(root_->presentedViewController());
    pager->goBack();
    // A second passes before the check, which leaves an animated dismissal time to finish.
    driver_->advance(1);
    driver_->runUntilIdle();
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(PagerPagingTest, PhonePagesGetTheirPicturesOffTheMainThreadOrThePlaceholder) {
    auto pager = showPages(3, 2);
    ASSERT_TRUE(pager);
    // The pictures arrive from another thread, so they must be settled before the cell is read;
    // otherwise the placeholder flag could be checked too early.
    settleImages(*pager);
    auto cell = pager->currentCell();
    ASSERT_TRUE(cell) << platform::describe(*window_);
    // No image path is known for these assets: the big placeholder, flagged.
    EXPECT_TRUE(cell->isOriginalImageAPlaceHolder());
    ASSERT_TRUE(cell->asset());
    EXPECT_EQ(cell->asset()->assetID(), 2);
    EXPECT_EQ(pager->loadedCellIndex(), 1u);
    std::string text = platform::describe(*window_);
    // The description counts from one: asset 2 is at index 1 and reads as page 2 of 3.
    EXPECT_NE(text.find("current=2/3"), std::string::npos) << text;
}

}  // namespace
}  // namespace pagertest
