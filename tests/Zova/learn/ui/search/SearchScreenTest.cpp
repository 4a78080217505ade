#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "SearchScreenTestSupport.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace searchscreentest {

using platform::ListDriver;

// Expected titles go through the same localizer as the app's, so the checks do not depend on the
// wording in one language.
std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// The assets a search over "sales training" and "resume" tells apart.
const std::vector<SearchAsset> Catalogue = {
    {8101, "Training for the floor", std::nullopt, "sales, service"},  // both words, in two fields
    {8102, "Training for the till", "Counting the float.", "cash"},     // training only
    {8103, "Sales targets", std::nullopt, "quarterly"},                 // sales only
    {8104, "Résumé of the season", "What changed this year.", std::nullopt},
    {8105, "Closing the store", "The evening routine: SALES report, then training notes.", std::nullopt},
};

class DetailSearchFilterTest : public SearchScreenTest {};

// Typed into the search field as a learner does; the rows are the matching assets in page order.
// The same words through the store's search predicate pick the same records, so the in-memory
// filter cannot drift from the lists' own search.
TEST_F(DetailSearchFilterTest, EveryWordMustOccurIgnoringCaseAndAccentsInPageOrder) {
    // The list keeps the stored order, so row n of the full list is asset 8101 + n.
    auto assets = storeAll(Catalogue);
    open(assets, 0);
    ListDriver lists(*driver_);
    ASSERT_TRUE(lists.activateSearch(search->searchController())) << lists.lastFailure();
    driver_->settle();
    struct Case {
        const char* typed;
        std::vector<std::int64_t> rows;
    };
    // For "sales training", 8101 matches with one word in its title and the other in its last
    // text, and 8105 with both in its description; 8102 and 8103 hold one word each and drop out.
    // "float" finds 8102 through its description alone. "sales quartz" finds nothing, because one
    // matching word is not enough. Text made only of blanks counts as no search.
    const Case cases[] = {
        {"sales training", {8101, 8105}},
        {"training sales", {8101, 8105}},
        {"  sales training  ", {8101, 8105}},
        {"TRAINING", {8101, 8102, 8105}},
        {"resume", {8104}},
        {"RÉSUMÉ", {8104}},
        {"float", {8102}},
        {"sales quartz", {}},
        {"   ", {}},
    };
    auto results = search->searchResultsTableView();
    ASSERT_TRUE(results);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Typing adds to what is in the field, so it is cleared first to keep the cases apart.
        ASSERT_TRUE(driver_->clearText());
        ASSERT_TRUE(driver_->type(c.typed));
        driver_->runUntilIdle();
        EXPECT_EQ(rowIDs(results), c.rows);
        EXPECT_EQ(results->numberOfRows(0), c.rows.size()) << "the results table was reloaded";

        std::string trimmed = platform::Text::trimmingWhitespace(c.typed);
        // Blank text is not put to the store; for that case only the screen's empty result is
        // checked.
        if (trimmed.empty()) continue;
        // The predicate gets the text as typed, with its outer blanks. The padded case must still
        // find 8101 and 8105, so the predicate has to cope with them itself.
        platform::FetchRequest request(zova::NUVLearnAssetUserData::entityName(),
                                       zova::NUVCommonLearn::searchPredicateForSearchedText(c.typed));
        auto fetched = main()->fetch<zova::NUVLearnAssetUserData>(request);
        ASSERT_TRUE(fetched);
        std::vector<std::int64_t> stored;
        // A record without an id becomes -1, which appears in no expected list and so fails the
        // comparison.
        for (const auto& record : *fetched) stored.push_back(record->assetID().value_or(-1));
        // The request names no order, so the ids are sorted before comparing. That fits the
        // expected rows, because page order in the catalogue is also ascending by id.
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, c.rows) << "the store's search predicate agrees";
    }
    // Nothing typed (the field cleared) lists nothing either.
    ASSERT_TRUE(driver_->clearText());
    driver_->runUntilIdle();
    // The full list and the results are separate tables, so clearing the search must empty one and
    // leave the other with all five rows.
    EXPECT_TRUE(search->searchResults().empty());
    EXPECT_EQ(rowIDs(search->listView()), (std::vector<std::int64_t>{8101, 8102, 8103, 8104, 8105}))
        << "the full list stays whole";
}

// The mask's frame is in the scrolling content's coordinates. A mask at y 150 in a view scrolled
// to 50, for example, starts 100 below the top of what is visible.
class DetailSearchSelectionTest : public SearchScreenTest {
protected:
    // Where the screen's mask starts, from the top of what the screen shows (its list scrolls).
    double maskTopOnScreen() const { return search->maskLayer()->frame().origin.y - search->view()->bounds().origin.y; }
};

// The pager's page is the selected row on opening; a search takes the mark away (the list under it
// is not what the learner looks at) and cancelling puts it back, with the fade masks following.
TEST_F(DetailSearchSelectionTest, CurrentRowIsSelectedUntilASearchStartsAndAgainOnCancel) {
    auto assets = storeAll(Catalogue);
    // Index 3 is the fourth asset, 8104. A row other than the first is used so that a selection
    // that merely falls back to the top would be noticed.
    open(assets, 3);
    EXPECT_EQ(selectedRow(), 3u);
    ASSERT_TRUE(search->maskLayer());
    EXPECT_DOUBLE_EQ(maskTopOnScreen(), NUVLearnAssetDetailSearchViewController::MaskHeight);
    EXPECT_EQ(search->view()->layer()->mask(), search->maskLayer()) << "the screen's content is masked";
    const double height = search->view()->bounds().height();
    // Guards the subtraction below: on a screen no taller than the band, the expected mask height
    // would be zero or negative.
    ASSERT_GT(height, NUVLearnAssetDetailSearchViewController::MaskHeight);
    EXPECT_DOUBLE_EQ(search->maskLayer()->frame().height(), height - NUVLearnAssetDetailSearchViewController::MaskHeight)
        << "the mask covers the screen below the bar's band";
    EXPECT_DOUBLE_EQ(search->maskLayer()->frame().width(), search->view()->bounds().width());

    ListDriver lists(*driver_);
    ASSERT_TRUE(lists.activateSearch(search->searchController())) << lists.lastFailure();
    // The bar, the mask and the results change with the search's animation, so their end state can
    // only be read after settling.
    driver_->settle();
    EXPECT_EQ(selectedRow(), std::nullopt) << "a search deselects the page's row";
    EXPECT_DOUBLE_EQ(maskTopOnScreen(), 0) << "the mask drops while searching";
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the field takes the bar's place";
    auto bar = search->searchController()->searchBar();
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_EQ(bar->cancelButton()->currentTitle(), localized(NUVLearnAssetDetailSearchViewController::CancelTitleKey));
    auto results = search->searchResultsTableView();
    // The superview is asserted along with the table because it is dereferenced further down,
    // where its own layer must carry no mask.
    ASSERT_TRUE(results && results->superview());
    auto resultsMask = results->layer()->mask();
    ASSERT_TRUE(resultsMask) << "the results fade in below the field too";
    EXPECT_EQ(resultsMask->frame(), results->bounds()) << "all of the results, none of the field";
    EXPECT_FALSE(results->superview()->layer()->mask()) << "the field above the results stays whole";

    ASSERT_TRUE(driver_->type("training"));
    // Each keystroke refreshes the results, and that refresh must not bring the selection back
    // while the search is active.
    driver_->runUntilIdle();
    EXPECT_EQ(selectedRow(), std::nullopt) << "typing does not mark the page again";

    // Cancelling has to undo each effect of the search: the hidden bar, the cleared selection and
    // the mask at 0.
    ASSERT_TRUE(driver_->tapCancel());
    driver_->settle();
    EXPECT_FALSE(search->searchController()->isActive());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(selectedRow(), 3u) << "cancelling selects the page's row again";
    EXPECT_DOUBLE_EQ(maskTopOnScreen(), NUVLearnAssetDetailSearchViewController::MaskHeight);
    EXPECT_TRUE(pager->marked.empty()) << "nothing was chosen";
}

TEST_F(DetailSearchSelectionTest, AnIndexOutsideTheListSelectsNothing) {
    auto assets = storeAll(Catalogue);
    // Five assets give valid indices 0 to 4, so -1 and 5 lie just outside on either side and 40
    // far beyond.
    for (std::int64_t index : {-1, 5, 40}) {
        SCOPED_TRACE(index);
        open(assets, index);
        EXPECT_EQ(selectedRow(), std::nullopt);
        // Closed and settled in each pass, so that the next open finds a pager that presents
        // nothing.
        navigation->dismiss(false);
        driver_->settle();
    }
}

// A row hands its asset to the pager and the screen goes: from the full list with the dismissal's
// animation, from the results at once (the results screen goes first, without animation).
TEST_F(DetailSearchSelectionTest, ARowTellsThePagerAndClosesAnimatedOnlyFromTheFullList) {
    auto assets = storeAll(Catalogue);
    struct Case {
        const char* what;
        const char* typed;  // none: the full list
        std::size_t row;
        std::int64_t chosen;
        bool animated;
    };
    // The matches for "sales training" are 8101 and 8105, so row 1 there is the same asset as row
    // 4 of the full list. An index looked up in the wrong list would give 8102 instead.
    const Case cases[] = {
        {"full list", nullptr, 4, 8105, true},
        {"results", "sales training", 1, 8105, false},
        {"results, first", "resume", 0, 8104, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pager is shared by all cases, so earlier choices have to go before they are counted
        // again.
        pager->marked.clear();
        open(assets, 0);
        ListDriver lists(*driver_);
        // Starts as the full list and is swapped for the results table once something has been
        // typed, so the row is tapped in the table the learner sees.
        auto list = search->listView();
        if (c.typed) {
            ASSERT_TRUE(lists.activateSearch(search->searchController())) << lists.lastFailure();
            driver_->settle();
            ASSERT_TRUE(driver_->type(c.typed));
            driver_->runUntilIdle();
            list = search->searchResultsTableView();
        }
        ASSERT_TRUE(lists.selectRow(list, platform::IndexPath{0, c.row})) << lists.lastFailure();
        // Idle, not settled: the animated case has to be caught while its dismissal is still
        // running.
        driver_->runUntilIdle();
        ASSERT_EQ(pager->marked.size(), 1u);
        EXPECT_EQ(pager->marked.front()->assetID().value_or(-1), c.chosen);
        EXPECT_FALSE(search->searchController()->isActive());
        if (c.animated) {
            EXPECT_TRUE(pager->presentedViewController()) << "still going while the dismissal animates";
            EXPECT_TRUE(navigation->isBeingDismissed());
        } else {
            EXPECT_FALSE(pager->presentedViewController()) << "gone at once";
        }
        // Lets a running dismissal finish. The count is then checked again, because the end of the
        // dismissal must not report the choice a second time.
        driver_->settle();
        EXPECT_FALSE(pager->presentedViewController());
        EXPECT_EQ(pager->marked.size(), 1u) << "told once";
    }
}

class DetailSearchPresentationTest : public SearchScreenTest {};

// The screen sits on the pager's snapshot: the sharp picture first in the navigation controller's
// view, the blurred one's holder second, both behind the list; a second snapshot replaces them and
// none leaves them as they are.
TEST_F(DetailSearchPresentationTest, TheSnapshotBackdropLiesBehindTheScreenAndIsReplacedWhole) {
    auto assets = storeAll(Catalogue);
    open(assets, 0);
    auto container = navigation->view();
    auto sharp = search->screenshotView();
    auto blurred = search->blurredImageView();
    ASSERT_TRUE(sharp && blurred);
    // Room for the two backdrop views and at least one view of the screen itself in front of them;
    // it also makes the indexed access below valid.
    ASSERT_GE(container->subviews().size(), 3u);
    EXPECT_EQ(container->subviews()[0], sharp);
    EXPECT_EQ(sharp->image(), snapshot);
    auto holder = blurred->superview();
    ASSERT_TRUE(holder);
    EXPECT_EQ(container->subviews()[1], holder) << "the blurred picture's holder comes next";
    EXPECT_EQ(holder->frame(), container->bounds()) << "the holder covers the screen";
    // Two empty frames would be equal as well, so the height is checked on its own.
    EXPECT_GT(holder->frame().height(), 0);

    auto second = zova::NUVCommonScreens::createImageFromView(*pager->view());
    search->setParentViewImage(second);
    // The local pointers still refer to the first set of views, which is how their removal can be
    // checked after the screen has moved on to new ones.
    EXPECT_FALSE(sharp->superview()) << "the old picture is taken out";
    EXPECT_FALSE(blurred->superview()) << "and the old blurred one";
    EXPECT_FALSE(holder->superview()) << "with its holder";
    EXPECT_EQ(container->subviews()[1], search->blurredImageView()->superview());
    EXPECT_EQ(search->screenshotView()->image(), second);
    EXPECT_EQ(container->subviews()[0], search->screenshotView());

    auto kept = search->screenshotView();
    // A null picture must neither clear the backdrop nor rebuild it, so the very same view is
    // expected in the same place.
    search->setParentViewImage(nullptr);
    EXPECT_EQ(search->screenshotView(), kept) << "no picture: the backdrop stays";
    EXPECT_EQ(container->subviews()[0], kept);
}

// The navigation item and the search bar as the screen sets them up.
TEST_F(DetailSearchPresentationTest, TitleDoneItemAndSearchBarAreTheScreens) {
    auto assets = storeAll(Catalogue);
    open(assets, 0);
    auto title = std::dynamic_pointer_cast<platform::Label>(search->navigationItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "New in store");
    EXPECT_EQ(title->textColor(), platform::Color::white());
    ASSERT_TRUE(search->doneItem());
    // The count is asserted first, because front() on an empty vector is undefined.
    ASSERT_EQ(search->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(search->navigationItem()->rightBarButtonItems().front(), search->doneItem());
    EXPECT_EQ(search->doneItem()->title(), localized(NUVLearnAssetDetailSearchViewController::DoneTitleKey));
    auto bar = search->searchController()->searchBar();
    // As the table's header the search bar scrolls with the rows, unlike the navigation bar above
    // it.
    EXPECT_EQ(search->listView()->tableHeaderView(), bar);
    EXPECT_DOUBLE_EQ(bar->frame().height(), NUVLearnAssetDetailSearchViewController::SearchBarHeight);
    EXPECT_EQ(bar->placeholder(), localized(NUVLearnAssetDetailSearchViewController::PlaceholderTitleKey));
    EXPECT_EQ(bar->searchBarStyle(), platform::SearchField::Style::Minimal);
    EXPECT_TRUE(bar->searchTextField()->leftImage()) << "the search icon";
    EXPECT_DOUBLE_EQ(search->listView()->rowHeight(), NUVLearnAssetDetailSearchViewController::RowHeight);
    EXPECT_EQ(navigation->navigationBar()->standardAppearance().background,
              platform::NavigationBarAppearance::Background::Transparent);
}

// Done slides the screen down over the snapshot first; only then does it go.
TEST_F(DetailSearchPresentationTest, DoneSlidesTheScreenDownBeforeDismissing) {
    auto assets = storeAll(Catalogue);
    open(assets, 0);
    // The slide moves the navigation controller's view, not just the list, so both the height and
    // the midway position are taken from it.
    auto container = navigation->view();
    const double height = container->frame().height();
    ASSERT_TRUE(driver_->tapBarItem(localized(NUVLearnAssetDetailSearchViewController::DoneTitleKey)));
    driver_->advance(zova::NUVCommonScreens::SnapshotAnimationDuration / 2);
    // Strictly between 0 and the full height proves a movement in progress; a screen that jumped
    // would sit at one of the two ends. The presentation layer is read because it has the position
    // in flight.
    const double midway = container->layer()->presentation()->frame().origin.y;
    EXPECT_GT(midway, 0) << "on its way down";
    EXPECT_LT(midway, height);
    EXPECT_TRUE(pager->presentedViewController()) << "not dismissed during the slide";
    // During the slide the dismissal must not even have begun, so this is checked as well as the
    // presentation itself.
    EXPECT_FALSE(navigation->isBeingDismissed());
    driver_->settle();
    EXPECT_FALSE(pager->presentedViewController());
    EXPECT_TRUE(pager->marked.empty()) << "done chooses nothing";
}

// A phone keeps the screen upright; a tablet turns with it.
TEST_F(DetailSearchPresentationTest, ThePhoneStaysInPortraitTheTabletTurns) {
    struct Case {
        const char* what;
        bool tablet;
        bool turns;
    };
    // The phone comes first, on the device the fixture starts with; the tablet case then switches
    // the device for the rest of the test.
    for (const Case c : {Case{"phone", false, false}, Case{"tablet", true, true}}) {
        SCOPED_TRACE(c.what);
        if (c.tablet) {
            // The tablet case gets a new pager as the window's root, set after the switch of
            // device and before open presents the screen over it.
            useTablet();
            pager = std::make_shared<PagerStandIn>();
            window_->setRootViewController(pager);
            driver_->runUntilIdle();
        }
        // The id is 8200 for the phone and 8201 for the tablet, so the second case does not store
        // the same asset twice.
        auto assets = storeAll({{8200 + (c.tablet ? 1 : 0), "Only one", std::nullopt, std::nullopt}});
        open(assets, 0);
        EXPECT_EQ(search->shouldAutorotate(), c.turns);
        EXPECT_EQ(search->supportedInterfaceOrientations(),
                  c.turns ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait);
        // Filled in by rotateDevice and added to the failure message, to show why a turn was
        // turned down.
        std::string refusal;
        EXPECT_EQ(app_->rotateDevice(platform::InterfaceOrientation::LandscapeLeft, &refusal), c.turns) << refusal;
        driver_->settle();
        // Portrait must hold exactly when the case does not turn: the phone is still upright after
        // the request, the tablet is not.
        EXPECT_EQ(app_->interfaceOrientation() == platform::InterfaceOrientation::Portrait, !c.turns);
        navigation->dismiss(false);
        driver_->settle();
    }
}

class DetailSearchRowTest : public SearchScreenTest {};

// Each row is the asset's title, its download control in the asset's state and the completion
// mark of a completed asset; the separator starts under the title.
TEST_F(DetailSearchRowTest, RowsShowTitleDownloadStateAndCompletion) {
    struct Case {
        SearchAsset asset;
        bool buttonShown;
        bool markShown;
    };
    // The two flags after the texts are completed and downloaded. The button shows for an asset
    // that is neither downloaded nor a training shell, and the mark follows completed alone: 8302
    // has only the mark, 8303 has both, and 8304 has neither although it is not downloaded.
    const Case cases[] = {
        {{8301, "Not downloaded", std::nullopt, std::nullopt, false, false}, true, false},
        {{8302, "Completed, downloaded", std::nullopt, std::nullopt, true, true}, false, true},
        {{8303, "Completed only", std::nullopt, std::nullopt, true, false}, true, true},
        {{8304, "Training shell", std::nullopt, std::nullopt, false, false,
          zova::NUVLearnAssetCellDownloadHandler::TrainingShellContentType},
         false, false},
    };
    // The assets are stored in the order of the cases, so the index of a case is also its row.
    std::vector<SearchAsset> fixtures;
    for (const auto& c : cases) fixtures.push_back(c.asset);
    open(storeAll(fixtures), 0);
    auto list = search->listView();
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.asset.title);
        // The cast gives null for a cell of any other type, so the assertion below also checks
        // which cell the list creates.
        auto cell = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailSearchCell>(list->cellForRow({0, row}));
        ASSERT_TRUE(cell) << "the scene's row";
        EXPECT_EQ(cell->titleLabel()->text(), c.asset.title);
        EXPECT_EQ(!cell->downloadButton()->isHidden(), c.buttonShown);
        EXPECT_EQ(!cell->completionImageView()->isHidden(), c.markShown);
        EXPECT_DOUBLE_EQ(cell->separatorInset().left, cell->titleLabel()->frame().origin.x);
        // Before layout both sides of the comparison above could be 0 and agree, so the inset must
        // also be positive.
        EXPECT_GT(cell->separatorInset().left, 0);
        ASSERT_TRUE(cell->selectedBackgroundView());
        EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), platform::Color::withWhite(1, 0.1));
    }
}

// The row's button is the download control's: without a network its tap gives the control's alert
// and starts nothing.
TEST_F(DetailSearchRowTest, TheDownloadButtonGoesToTheRowsDownloadControl) {
    open(storeAll({{8401, "Not downloaded", std::nullopt, std::nullopt}}), 0);
    auto cell = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailSearchCell>(search->listView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell && cell->downloadHandler());
    // The handler has to work on the row's own asset, or a tap would act on a different one.
    EXPECT_EQ(cell->downloadHandler()->asset(), cell->asset());
    // Set before the tap, so that the control finds no network when it handles it.
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::NotReachable);
    ASSERT_TRUE(driver_->tap(cell->downloadButton()));
    driver_->settle();
    // Starts at the window's root and follows the presented controllers to the last one. The
    // search screen is itself presented over the pager, so the alert is expected further up the
    // chain than the first step.
    std::shared_ptr<platform::ViewController> top = window_->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(top);
    ASSERT_TRUE(alert) << "the control's network alert";
    EXPECT_EQ(alert->message(), localized(zova::NUVLearnAssetCellDownloadHandler::NetworkUnavailableMessageKey));
    EXPECT_TRUE(pager->marked.empty()) << "the button is not a row tap";
}

// Searching, the field takes the bar's place below the status bar, not under it.
class DetailSearchFieldTest : public DetailSearchSelectionTest {};
// Opening at index 3 and activating the search is the same path as in the selection test, but here
// the field's position in the window is measured instead of the masks.
TEST_F(DetailSearchFieldTest, TheActiveFieldSitsBelowTheStatusBar) {
    auto assets = storeAll(Catalogue);
    open(assets, 3);
    ListDriver lists(*driver_);
    ASSERT_TRUE(lists.activateSearch(search->searchController())) << lists.lastFailure();
    driver_->settle();
    auto bar = search->searchController()->searchBar();
    ASSERT_TRUE(bar->window());
    // The bar's bounds are in its own coordinates and are converted so that they can be compared
    // with the window's inset.
    const auto onScreen = bar->convertRect(bar->bounds(), nullptr);
    // The window's top inset serves as the height of the status bar. It must be positive, because
    // with an inset of 0 a field at the very top would pass too.
    const double statusBar = bar->window()->safeAreaInsets().top;
    ASSERT_GT(statusBar, 0) << "the fixture's phone has a status bar";
    // The limit is inclusive: the field may start exactly where the status bar ends.
    EXPECT_GE(onScreen.minY(), statusBar) << "the field lies under the status bar";
}

}  // namespace searchscreentest
