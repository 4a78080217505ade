/*
 * Checks how the spotlight section arranges its cards: how many show, in how many columns, in
 * which size and with or without a footer, and how the bar's large title lines up with them.
 * Stored spotlights and staging are put in place first, then a screen is shown on a device profile
 * and its frames, cells and footer are read back. Expected frames are worked out from the grid's
 * width, the inset and the spacing, so the table holds no screen sizes. The last test inspects the
 * section object the screen makes instead of laid-out frames.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "tests/Zova/discover/tab/layout/DiscoverLayoutTestSupport.hpp"

namespace discoverlayouttest {
namespace {

using platform::ContentSizeCategory;
using platform::DeviceProfile;

// The spotlight grid as a table of widths, text sizes and staging: how many show, in how many
// columns, which are large, and whether the footer comes.
TEST_F(DiscoverLayoutTest, TheSpotlightGridFollowsTheWidthTextSizeAndStaging) {
    // The length of large is also the number of spotlights expected to show, which can be less
    // than stored: four stored on the phone have three flags.
    struct Case {
        const char* name;
        bool tablet;
        ContentSizeCategory category;
        bool stagingPrimary;
        std::size_t stored;
        std::size_t columns;
        std::vector<bool> large;
        bool footer;
    };
    // In these cases the footer comes just when more are stored than show: 4 against 3 on the
    // phone, 5 against 4 on the tablet.
    const Case cases[] = {
        {"phone, 4 stored: three rows, the first large, the footer", false, ContentSizeCategory::Large, false, 4, 1,
         {true, false, false}, true},
        {"phone, 3 stored: no footer", false, ContentSizeCategory::Large, false, 3, 1, {true, false, false}, false},
        {"tablet, 5 stored: two large over two compact, the footer", true, ContentSizeCategory::Large, false, 5, 2,
         {true, true, false, false}, true},
        {"tablet, 4 stored: no footer yet", true, ContentSizeCategory::Large, false, 4, 2, {true, true, false, false}, false},
        {"tablet, 3 stored: the last one half wide", true, ContentSizeCategory::Large, false, 3, 2, {true, true, false}, false},
        {"tablet at an accessibility size: one column, nothing large", true, ContentSizeCategory::AccessibilityMedium, false, 4,
         1, {false, false, false, false}, false},
        {"tablet at an accessibility size, spotlights primary: all large", true, ContentSizeCategory::AccessibilityMedium, true,
         4, 1, {true, true, true, true}, false},
        {"phone, spotlights primary: all large", false, ContentSizeCategory::Large, true, 3, 1, {true, true, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Staging is set before the content is stored and the screen shown, so both happen under
        // the case's choice.
        setStaging(c.stagingPrimary, c.stagingPrimary);
        storeContent(discoverscreentest::spotlightRun(c.stored));
        auto screen = showOn(c.tablet ? DeviceProfile::tablet() : DeviceProfile::phone(), c.category);
        ASSERT_EQ(sectionOf(*screen, SectionKind::spotlight), 0);
        ASSERT_EQ(screen->visibleSpotlightsCount(), c.large.size());
        const double width = screen->collectionView()->bounds().width();
        const double inset = c.tablet ? 40 : 20, spacing = c.tablet ? 24 : 10;
        // With two columns the gap is taken out before halving: a grid 768 wide gives (768 − 80 −
        // 24) / 2 = 332. A single column takes all the width between the insets, 335 of 375.
        const double column = c.columns == 2 ? (width - 2 * inset - spacing) / 2 : width - 2 * inset;

        std::vector<platform::Rect> frames;
        for (std::size_t i = 0; i < c.large.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            platform::Rect frame = itemFrame(*screen, 0, i);
            // Kept before the checks, so that frames[i - 1] is the card before this one and
            // frames.back() is the last card when the footer is checked.
            frames.push_back(frame);
            EXPECT_DOUBLE_EQ(frame.width(), column);
            // The remainder is the card's column: with two columns item 3 is in column 1 and
            // starts at inset + column + spacing, while with one column each card starts at the
            // inset.
            EXPECT_DOUBLE_EQ(frame.minX(), inset + double(i % c.columns) * (column + spacing));
            EXPECT_GT(frame.height(), 0);
            // The size is read twice, from the screen's own rule and from the class of the cell on
            // show, so the two cannot drift apart.
            EXPECT_EQ(screen->usesLargeCell(platform::IndexPath::forItem(i, 0)), c.large[i]);
            auto cell = screen->collectionView()->cellForItem({0, i});
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->className(), c.large[i] ? "LargeFeaturedCollectionViewCell" : "CompactFeaturedCollectionViewCell");
            // A card that is not first in its row shares the top and height of the one before. The
            // first of a later row is measured from the last card of the row above, so three
            // spotlights on the tablet leave item 2 alone in row two.
            if (i % c.columns != 0) {
                EXPECT_DOUBLE_EQ(frame.minY(), frames[i - 1].minY()) << "beside the one before";
                EXPECT_DOUBLE_EQ(frame.height(), frames[i - 1].height()) << "as tall as its row";
            } else if (i > 0) {
                EXPECT_DOUBLE_EQ(frame.minY(), frames[i - 1].maxY() + spacing) << "a row below";
            }
        }
        // The attributes tell where the layout puts the footer, the view whether one is on show.
        // Without a footer the layout may answer nothing or a height of zero, and both pass.
        auto footer = supplementary(*screen, DiscoverViewController::SectionFooterElementKind, 0);
        auto shownFooter = screen->collectionView()->supplementaryView(DiscoverViewController::SectionFooterElementKind, {0, 0});
        if (c.footer) {
            ASSERT_TRUE(footer);
            EXPECT_DOUBLE_EQ(footer->frame().minX(), inset);
            EXPECT_DOUBLE_EQ(footer->frame().width(), width - 2 * inset);
            // The footer touches the last card; the space seen above its line is part of the
            // footer itself.
            EXPECT_DOUBLE_EQ(footer->frame().minY(), frames.back().maxY());
            EXPECT_GT(footer->frame().height(), 0);
            EXPECT_TRUE(std::dynamic_pointer_cast<zova::SpotlightSupplementaryView>(shownFooter));
        } else {
            EXPECT_TRUE(!footer || footer->frame().height() == 0);
            EXPECT_FALSE(shownFooter);
        }
        // Staging goes off again after each case, so the choice does not carry over into what
        // follows.
        setStaging(false);
    }
}

// A row is as tall as its taller cell: a long title makes the first large card taller than the
// second needs, and both take that height.
TEST_F(DiscoverLayoutTest, BothCellsOfARowTakeTheTallerOnesHeight) {
    // On the tablet the first two of four spotlights share a row and are both large, so the titles
    // set here are what drives their heights apart.
    auto spotlights = discoverscreentest::spotlightRun(4);
    spotlights[0].title = "A spotlight whose title runs on over several lines of the card so that it needs far more room";
    spotlights[1].title = "Short";
    storeContent(spotlights);
    auto screen = showOn(DeviceProfile::tablet());
    ASSERT_EQ(screen->visibleSpotlightsCount(), 4u);
    auto first = itemFrame(*screen, 0, 0), second = itemFrame(*screen, 0, 1);
    EXPECT_DOUBLE_EQ(first.height(), second.height());
    // Gives the height a cell would need by itself: its present width is held at priority 1000,
    // while the height of 0 yields at 50 to what the content asks for.
    auto needs = [&](std::size_t item) {
        auto cell = screen->collectionView()->cellForItem({0, item});
        return cell->systemLayoutSizeFitting({cell->bounds().width(), 0}, 1000, 50).height;
    };
    // The row may differ from the taller card's need by half a point, while the shorter card must
    // need over a full point less, so rounding alone cannot satisfy the second check.
    EXPECT_NEAR(first.height(), needs(0), 0.5);
    EXPECT_GT(first.height(), needs(1) + 1) << "the short title's card alone would be lower";
}

// The bar's large title starts where the sections' content does: 20 points in compact width, 40
// in regular width, and it moves when the width class changes.
TEST_F(DiscoverLayoutTest, TheLargeTitleLinesUpWithTheSpotlights) {
    storeContent(discoverscreentest::spotlightRun(3));
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        auto screen = showOn(tablet ? DeviceProfile::tablet() : DeviceProfile::phone());
        auto bar = navigation()->navigationBar();
        double inset = tablet ? 40 : 20;
        EXPECT_EQ(bar->layoutMargins().left, inset);
        EXPECT_EQ(bar->layoutMargins().right, 16) << "the other margins stay";
        auto title = bar->largeTitleFrame();
        ASSERT_TRUE(title);
        // Compared with the first card's frame and not with the inset, which ties the title to the
        // content itself.
        EXPECT_EQ(title->minX(), itemFrame(*screen, 0, 0).minX());
    }
}

// A spotlight section without rows (the section stays once added) holds the placeholder of one
// estimated point in an outer group that fits it: never a negative height.
TEST_F(DiscoverLayoutTest, ASpotlightSectionWithoutRowsHoldsThePlaceholderAtAHeightThatFits) {
    auto screen = showOn(DeviceProfile::phone());
    ASSERT_EQ(screen->visibleSpotlightsCount(), 0u);
    for (bool regular : {false, true}) {
        SCOPED_TRACE(regular ? "regular" : "compact");
        if (regular) {
            screen = showOn(DeviceProfile::tablet());
        }
        // The section is made by a direct call, so it can be inspected although nothing is stored.
        auto section = screen->makeSpotlightSection();
        const auto& outer = section.group;
        EXPECT_GE(outer.size.height.value, 1);
        ASSERT_EQ(outer.subitems.size(), 1u);
        // An entry of another kind makes get_if return null, and the shared pointer inside may be
        // null as well, so both are ruled out before it is dereferenced.
        auto* placeholder = std::get_if<std::shared_ptr<const platform::LayoutGroup>>(&outer.subitems[0]);
        ASSERT_TRUE(placeholder && *placeholder);
        EXPECT_TRUE((*placeholder)->size.height.isEstimated());
        EXPECT_EQ((*placeholder)->size.height.value, 1);
        EXPECT_LE((*placeholder)->size.height.value, outer.size.height.value) << "the outer group fits it";
        EXPECT_TRUE(section.boundarySupplementaryItems.empty()) << "no spotlights stored, no footer";
    }
}

}  // namespace
}  // namespace discoverlayouttest
