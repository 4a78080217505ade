/*
 * Runs the collection screen's search from both ends: by calling performSearch on its data
 * controller, and by tapping and typing in the search bar of a shown screen. Most tests insert
 * assets, save them, then let searchingScreenOf put a screen in a navigation stack and hand back
 * its data controller. Expectations are read from the listed ids, the fetched ids, the realised
 * cards and the state of the bar. The bar is reachable only once its row is realised, so tests
 * that touch it call revealSearchRow first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchBarResuableView.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchableCollectionControllerTavix.hpp"
#include "tests/Zova/learn/ui/collection/CollectionTestSupport.hpp"

namespace collectiontest {
namespace {

using Searchable = zova::NUVLearnMultipleAssetSearchableCollectionControllerTavix;

class CollectionSearchTest : public CollectionTest {
protected:
    // A searching screen (as its scene makes it) of those ids, shown.
    std::shared_ptr<Searchable> searchingScreenOf(std::vector<std::int64_t> ids, bool displayOrder = false) {
        // The ids and the order flag are set before show, which lays the screen out, so the first
        // layout already works from them.
        screen_ = Screen::instantiateFromScene();
        screen_->setAssetIDs(std::move(ids));
        screen_->setUseDisplayOrder(displayOrder);
        stack_ = show(screen_);
        auto searchable = std::dynamic_pointer_cast<Searchable>(screen_->collectionDataController());
        // A fatal ASSERT needs a function returning void, so a failed cast is recorded here and
        // null is returned; callers check the result before using it.
        EXPECT_TRUE(searchable);
        return searchable;
    }
    // Looks the bar up afresh on each call, so a row replaced by a reload is not held on to. Gives
    // null when the data controller is of another type or no search row exists at the moment.
    std::shared_ptr<platform::SearchField> bar() {
        auto source = std::dynamic_pointer_cast<Searchable>(screen_->collectionDataController());
        auto row = source ? source->searchView() : nullptr;
        return row ? row->searchBar() : nullptr;
    }
    // Brings the search row into sight (the screen scrolls it away).
    void revealSearchRow() {
        // An offset of minus the top inset puts the start of the content just below the inset:
        // with an inset of 20 the offset is -20. The layout that follows realises the row, without
        // which bar() may be null.
        screen_->collectionView()->setContentOffset({0, -screen_->view()->safeAreaInsets().top});
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Both are filled by searchingScreenOf; bar() and revealSearchRow dereference screen_ and so
    // must come after it.
    std::shared_ptr<Screen> screen_;
    std::shared_ptr<platform::NavigationController> stack_;
};

// Words may match in different fields of one asset, and neither case nor accents count. For "sales
// training", asset 2 matches through "SÁLES" in its title and "Training" in its tags, asset 4
// through its tags and its description. Asset 3 lacks "training" and asset 5 lacks "sales".
TEST_F(CollectionSearchTest, EveryWordMustOccurInTitleDescriptionOrTags) {
    asset({.id = 1, .title = "Sales on the floor", .tags = "training"});
    asset({.id = 2, .title = "SÁLES made simple", .tags = "Training basics"});
    asset({.id = 3, .title = "sales talk", .tags = "floor"});
    asset({.id = 4, .title = "Greeting", .tags = "sales", .desc = "A training for the door"});
    asset({.id = 5, .title = "Training day", .tags = "till"});
    save();
    auto search = searchingScreenOf({1, 2, 3, 4, 5});
    ASSERT_TRUE(search);
    struct Case {
        const char* text;
        std::vector<std::int64_t> listed;  // in fetch order (assetID ascending here: all published 0, titles decide)
    };
    // The order matters: blank texts follow narrower ones, so they show that the whole list comes
    // back, and the last text is the one checked after the loop.
    const Case cases[] = {
        {"  sales   training ", {1, 2, 4}},
        {"SALES", {1, 2, 3, 4}},
        {"floor", {1, 3}},
        {"   ", {1, 2, 3, 4, 5}},
        {"", {1, 2, 3, 4, 5}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // One controller runs all the searches in turn, so each must start from the full list and
        // not from the previous result: "floor" finds 1 and 3 right after "SALES" listed four.
        search->performSearch(c.text);
        auto ids = fetchedIDs(*search);
        // Sorting takes the fetch order out of the comparison; only which assets match is tested
        // here.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.listed);
        EXPECT_EQ(screen_->collectionView()->numberOfItems(1), c.listed.size());
    }
    EXPECT_EQ(search->currentSearchString(), "nothing");
}

// The publishing times make the newest-first order 9, 3, 7, unlike the given 7, 3, 9. After
// "safety" the result must be 7, 9; a list that fell back to the fetch order would give 9, 7.
TEST_F(CollectionSearchTest, ADisplayOrderIsKeptThroughTheFilter) {
    asset({.id = 7, .title = "Seven safety", .published = 1});
    asset({.id = 3, .title = "Three tills", .published = 3});
    asset({.id = 9, .title = "Nine safety", .published = 9});
    save();
    auto search = searchingScreenOf({7, 3, 9}, true);
    ASSERT_TRUE(search);
    EXPECT_EQ(listedIDs(*search), (std::vector<std::int64_t>{7, 3, 9}));
    search->performSearch("safety");
    EXPECT_EQ(listedIDs(*search), (std::vector<std::int64_t>{7, 9}));
    // The listed ids can be read straight after the search, but shownTitles reads realised cards,
    // which need a layout and some clock time to catch up.
    window->layoutIfNeeded();
    advance(1);
    EXPECT_EQ(shownTitles(*screen_->collectionView(), 1), (std::vector<std::string>{"Seven safety", "Nine safety"}));
    search->performSearch(" ");
    EXPECT_EQ(listedIDs(*search), (std::vector<std::int64_t>{7, 3, 9}));
}

TEST_F(CollectionSearchTest, TypingKeepsTheKeyboardAndReloadsOnlyTheAssets) {
    // Odd ids get "Odd one", even ids "Even one", so typing "odd" leaves 1 and 3.
    for (std::int64_t id = 1; id <= 4; ++id) asset({.id = id, .title = id % 2 ? "Odd one" : "Even one"});
    save();
    auto search = searchingScreenOf({1, 2, 3, 4});
    revealSearchRow();
    // Kept across the typing and compared by pointer later: a new row, even one that looks the
    // same, would fail the test.
    auto row = search->searchView();
    ASSERT_TRUE(row && bar());
    ASSERT_TRUE(driver->tap(bar()->searchTextField()));
    ASSERT_TRUE(bar()->searchTextField()->isFirstResponder());
    EXPECT_TRUE(bar()->showsCancelButton());
    // The recognizer exists while the field is being edited; the cancel test checks that it is
    // gone afterwards.
    EXPECT_TRUE(search->singleTapGestureRecognizer());
    ASSERT_TRUE(driver->type("odd"));
    advance(1);
    EXPECT_EQ(screen_->collectionView()->numberOfItems(1), 2u);
    // The same row, still editing.
    EXPECT_EQ(search->searchView(), row);
    EXPECT_TRUE(bar()->searchTextField()->isFirstResponder());
    EXPECT_EQ(search->currentSearchString(), "odd");
}

TEST_F(CollectionSearchTest, ATapOnTheRowKeepsTheKeyboardATapOnACardDismissesItAndOpensTheCard) {
    for (std::int64_t id = 1; id <= 3; ++id) asset({.id = id});
    save();
    auto search = searchingScreenOf({1, 2, 3});
    revealSearchRow();
    ASSERT_TRUE(bar());
    ASSERT_TRUE(driver->tap(bar()->searchTextField()));
    ASSERT_TRUE(bar()->searchTextField()->isFirstResponder());
    // A tap on the search row, away from the field.
    auto row = search->searchView();
    // Four points in from the row's right edge and 22 down, converted to window coordinates
    // because tapAt takes a place and not a view.
    driver->tapAt(row->convertPoint({row->bounds().width() - 4, 22}, nullptr));
    advance(0.5);
    EXPECT_TRUE(bar()->searchTextField()->isFirstResponder());
    EXPECT_EQ(stack_->viewControllers().size(), 1u);  // the row opens nothing
    auto card = screen_->collectionView()->cellForItem({1, 0});
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver->tap(card)) << driver->lastFailure();
    advance(1);
    // The row may no longer be realised after the tap, so a null bar counts as not editing.
    EXPECT_FALSE(bar() && bar()->searchTextField()->isFirstResponder());
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(stack_->topViewController()));
}

// Cancelling must undo the filter in both the display order and the fetched list, and end the
// editing state.
TEST_F(CollectionSearchTest, CancelRestoresTheListEmptiesTheTextAndHidesTheButton) {
    asset({.id = 1, .title = "Returns"});
    asset({.id = 2, .title = "Tills"});
    save();
    auto search = searchingScreenOf({1, 2}, true);
    revealSearchRow();
    ASSERT_TRUE(driver->tap(bar()->searchTextField()));
    ASSERT_TRUE(driver->type("tills"));
    advance(1);
    EXPECT_EQ(listedIDs(*search), (std::vector<std::int64_t>{2}));
    ASSERT_TRUE(driver->tapCancel());
    advance(1);
    EXPECT_EQ(listedIDs(*search), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(fetchedIDs(*search).size(), 2u);
    // Fetched again after the cancel, since the reload may have left no row; the checks below
    // dereference it.
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->text(), "");
    EXPECT_FALSE(bar()->showsCancelButton());
    EXPECT_FALSE(search->singleTapGestureRecognizer());
    EXPECT_EQ(search->currentSearchString(), "");
}

// With neither ids nor a category there is no fetch controller to filter. The search must then
// leave the controller and the filtered order unset and the asset section at 0 items.
TEST_F(CollectionSearchTest, ASearchWhereNoSourceWasBuiltChangesNothing) {
    asset({.id = 1});
    save();
    auto search = Searchable::make();
    auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, 375, 600}, std::make_shared<platform::FlowLayout>());
    search->attachCollectionView(grid);
    search->initFetchedResultsControllers();  // no ids, no category: nothing built
    search->performSearch("anything");
    EXPECT_FALSE(search->fetchedResultsController());
    EXPECT_FALSE(search->filteredDisplayOrderArray());
    EXPECT_EQ(search->numberOfItems(*grid, 1), 0u);
}

}  // namespace
}  // namespace collectiontest
