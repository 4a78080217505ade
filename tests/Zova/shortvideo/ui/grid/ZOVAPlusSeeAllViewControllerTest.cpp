// The see-all grid on screen: its empty state, titles and filter button, the options and lines of
// business reaching the shown list and the zoom animator, the lines of business offered to the
// sheet, and the columns following the traits.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GridTestSupport.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"

namespace gridscreentest {

using Grid = zova::ZOVAPlusSeeAllViewController;
using gridtest::topicOf;
using gridtest::Entries;
using gridtest::Video;

// Expected texts are looked up at run time, so the comparisons follow whatever strings are loaded
// and not a wording fixed here.
std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The helpers read what the grid has on screen at the moment of the call, so a test asks again
// after each change instead of keeping an old answer.
class ZOVAPlusSeeAllViewControllerTest : public gridtest::GridTest {
protected:
    // The filter button as the learner (and a screen reader) finds it.
    struct Button {
        // An empty name means either no button or a button without an image. With no button the
        // label and value stay unset too, so comparing them with a text fails.
        std::string image;
        std::optional<std::string> label, value;
    };
    static Button buttonOf(const Grid& grid) {
        auto item = grid.filterButton();
        if (!item) return {};
        return {item->image() ? item->image()->name() : "", item->accessibilityLabel(), item->accessibilityValue()};
    }
    // Thumbnails in the top row.
    static std::size_t columnsShown(Grid& grid) {
        // The empty check comes first because front() needs at least one cell; an empty grid
        // reports 0 columns.
        auto cells = grid.gridView()->visibleCells();
        if (cells.empty()) return 0;
        double top = cells.front()->frame().minY();
        // The smallest minY is searched for, so the count does not depend on the order in which
        // the cells are listed.
        for (const auto& cell : cells) top = std::min(top, cell->frame().minY());
        // Cells are matched by exact minY, so the count is right only while a row's cells share
        // the very same top edge.
        return std::count_if(cells.begin(), cells.end(), [top](const auto& cell) { return cell->frame().minY() == top; });
    }
    // Compares pointers: another view in the background, or none while the grid has its no-results
    // view, reads as false.
    static bool showsNoResults(Grid& grid) { return grid.gridView()->backgroundView() == grid.noResultsView(); }
    // The order values run against the ids, so a list of 1 to 6 proves the given order was kept
    // and not sorted. Not viewed are 1, 3 and 5; topic 301 belongs to 1, 4 and 6; entry 3 has no
    // topic. Only entry 1 is both not viewed and of 301.
    Entries six() {
        return make({{.id = 1, .views = 10, .order = 6, .viewed = false, .products = topicOf(301)},
                     {.id = 2, .views = 50, .order = 5, .viewed = true, .liked = true, .products = topicOf(302)},
                     {.id = 3, .views = 30, .order = 4, .viewed = false},
                     {.id = 4, .views = 20, .order = 3, .viewed = true, .products = topicOf(301)},
                     {.id = 5, .views = 60, .order = 2, .viewed = false, .products = topicOf(302)},
                     {.id = 6, .views = 40, .order = 1, .viewed = true, .liked = true, .products = topicOf(301)}});
    }
};

TEST_F(ZOVAPlusSeeAllViewControllerTest, WithNothingToShowTheNoResultsViewTakesTheGridsPlace) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no list" : "an empty list");
        // The optional is spelled out because nullopt and a bare Entries have no common type for
        // the conditional.
        auto grid = show(missing ? std::nullopt : std::optional<Entries>(Entries{}));
        EXPECT_TRUE(showsNoResults(*grid));
        ASSERT_TRUE(grid->noResultsView()->subtitleLabel());
        EXPECT_EQ(grid->noResultsView()->subtitleLabel()->text(), localized(Grid::NoResultsSubtitleKey));
        EXPECT_TRUE(grid->gridView()->visibleCells().empty());
        auto button = buttonOf(*grid);
        EXPECT_EQ(button.image, Grid::FilterImage);
        EXPECT_EQ(button.label, localized(Grid::FilterTitleKey));
        // The value is present even with nothing chosen: a zero, not an unset value.
        EXPECT_EQ(button.value, "0");
    }
}

TEST_F(ZOVAPlusSeeAllViewControllerTest, TheTitleNamesTheSearchOrTheShortVideos) {
    auto search = show(Entries{}, "till training");
    EXPECT_EQ(search->title(), platform::TextTemplate::fill(localized(Grid::SearchTitleKey), {"till training"}));
    // The equality above fills the same template on both sides, so it would hold even if the
    // template dropped the phrase. This check makes sure the phrase is really in the title.
    EXPECT_NE(search->title().find("till training"), std::string::npos);
    auto discover = show(Entries{});
    EXPECT_EQ(discover->title(), localized(Grid::TitleKey));
    EXPECT_EQ(discover->navigationItem()->largeTitleDisplayMode(), platform::NavigationItem::LargeTitleDisplayMode::Never);
}

// The sheet's reports change the shown list, the thumbnails and the animator's entries together;
// Reset brings back the given order and the outline icon even after lines of business.
TEST_F(ZOVAPlusSeeAllViewControllerTest, ChoicesReachTheThumbnailsTheAnimatorAndTheButton) {
    auto grid = show(six());
    EXPECT_EQ(grid->gridView()->visibleCells().size(), 6u);
    EXPECT_FALSE(showsNoResults(*grid));
    // Fetches the animator's entries on every call, so the later checks see the list as it is
    // then.
    auto animatorIDs = [&] { return IDs(grid->zovaPlusViewControllerTransitionAnimator()->zovaPlusAssetsAndRatings); };
    EXPECT_EQ(animatorIDs(), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(grid->zovaPlusViewControllerTransitionAnimator()->collectionView, grid->gridView());

    // The choices are passed as the texts shown, not as keys. "Phones" is no option text but the
    // title of the line of business applied below, and it still counts towards the button's value.
    const std::vector<std::string> chosen{Grid::optionText(Grid::MostViewedKey), Grid::optionText(Grid::NewKey), "Phones"};
    grid->applyFilterValues(chosen);
    grid->applyLinesOfBusiness({{301, "Phones"}});
    // The reload waits in the main queue; only after it has run can the layout pass produce the
    // new cells.
    driver->runUntilIdle();
    window->layoutIfNeeded();
    // New leaves 1, 3 and 5, and topic 301 keeps only 1 of those.
    EXPECT_EQ(IDs(grid->filteredZovaPlusAssetsAndRatings()), std::vector<std::int64_t>{1}) << "most viewed, new, and of 301";
    EXPECT_EQ(animatorIDs(), std::vector<std::int64_t>{1});
    EXPECT_EQ(grid->gridView()->visibleCells().size(), 1u);
    auto button = buttonOf(*grid);
    EXPECT_EQ(button.image, Grid::FilterActiveImage);
    EXPECT_EQ(button.value, "3") << "every chosen text counts, the title of a line of business too";

    grid->applyLinesOfBusiness({});
    EXPECT_EQ(IDs(grid->filteredZovaPlusAssetsAndRatings()), std::vector<std::int64_t>{1}) << "an empty map changes nothing";

    // An empty list of choices is the reset. Entries 2, 3 and 5, which are not of 301, come back
    // as well, so the line of business is dropped with the options.
    grid->applyFilterValues({});
    driver->runUntilIdle();
    EXPECT_EQ(IDs(grid->filteredZovaPlusAssetsAndRatings()), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(grid->gridView()->visibleCells().size(), 6u);
    EXPECT_EQ(buttonOf(*grid).image, Grid::FilterImage);
    EXPECT_EQ(buttonOf(*grid).value, "0");
    EXPECT_EQ(grid->zovaPlusAssetsAndRatings()->size(), 6u) << "the full list never changes with the options";
}

TEST_F(ZOVAPlusSeeAllViewControllerTest, NewWhenEverythingIsViewedLeavesTheNoResultsView) {
    // Both entries are viewed, so the New option leaves none of them.
    auto grid = show(make({{.id = 1, .viewed = true}, {.id = 2, .viewed = true}}));
    EXPECT_FALSE(showsNoResults(*grid));
    grid->applyFilterValues({Grid::optionText(Grid::NewKey)});
    EXPECT_FALSE(showsNoResults(*grid)) << "the reload waits for a later main-queue turn";
    driver->runUntilIdle();
    EXPECT_TRUE(showsNoResults(*grid));
    EXPECT_TRUE(grid->gridView()->visibleCells().empty());
    // A line of business on the empty list keeps it empty.
    grid->applyLinesOfBusiness({{301, "Phones"}});
    // The list must exist and be empty; an unset list would not do, and reading it on the next
    // line needs it present.
    ASSERT_TRUE(grid->filteredZovaPlusAssetsAndRatings());
    EXPECT_TRUE(grid->filteredZovaPlusAssetsAndRatings()->empty());
}

// Topics once each, by order (missing counts as 0, ties in order of appearance); a topic not
// stored is left out, its entries still shown.
TEST_F(ZOVAPlusSeeAllViewControllerTest, TheLinesOfBusinessAreTheStoredTopicsOfTheEntriesByOrder) {
    // Topic 303 is deliberately not stored, and 302 is stored before 305 so that storage order
    // cannot explain how their tie is resolved.
    storeTopic(301, "Phones", 2);
    storeTopic(302, "Computers", 1);
    storeTopic(304, "Watches", std::nullopt);
    storeTopic(305, "Tablets", 1);
    storeTopic(306, "Never used", 0);
    auto grid = show(make({{.id = 1, .products = topicOf(301)},
                           {.id = 2, .products = topicOf(305)},
                           {.id = 3, .products = topicOf(303)},
                           {.id = 4},
                           {.id = 5, .products = topicOf(302)},
                           {.id = 6, .products = topicOf(301)},
                           {.id = 7, .products = topicOf(304)}}));
    std::vector<std::int64_t> offered;
    // A topic without an id would show up as -1 and fail the comparison.
    for (const auto& topic : grid->sortedLinesOfBusiness()) offered.push_back(topic->boostTopicID().value_or(-1));
    // 304 has no order and counts as 0, so it leads. 305 and 302 tie at 1, and 305 appears first,
    // on entry 2 against entry 5. 301 has 2 and comes last, once, though entries 1 and 6 both
    // carry it. 306 is stored but on no entry, so it is absent.
    EXPECT_EQ(offered, (std::vector<std::int64_t>{304, 305, 302, 301}));
    EXPECT_EQ(grid->gridView()->visibleCells().size(), 7u);
}

TEST_F(ZOVAPlusSeeAllViewControllerTest, ColumnsChangeAtOnceOnRotationAndTextSize) {
    auto small = platform::DeviceProfile::phone();
    small.screenSize = {320, 568};
    // The profile is applied before the grid is shown, so the first layout already uses the width
    // of 320.
    driver->applyProfile(small);
    auto grid = show(six());
    EXPECT_EQ(columnsShown(*grid), 2u) << "narrower than 375";
    // Turned on its side the screen is 568 wide, which is enough for a third column.
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(columnsShown(*grid), 3u);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    window->layoutIfNeeded();
    // The larger text costs one column at the same width: 3 becomes 2.
    EXPECT_EQ(columnsShown(*grid), 2u);

    driver->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(columnsShown(*grid), 4u) << "a regular width";
    // The four columns above belong to an ordinary text size, so the accessibility size has to be
    // set again after the change of profile.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(columnsShown(*grid), 3u) << "an accessibility size in a regular width";
}

}  // namespace gridscreentest
