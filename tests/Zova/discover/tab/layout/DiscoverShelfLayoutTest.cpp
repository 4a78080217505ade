/*
 * Checks the geometry of the short-video shelf, the item widths the screen picks for its shelves,
 * and how the sections change when the window crosses a width class. A test that needs content
 * stores it first, then shows a screen through the layout fixture and reads frames back from the
 * grid. The shelf's section index is looked up by kind, since it depends on which sections are
 * present. Expected positions are built from the inset, the item width and the gap, so a change to
 * one of them moves several expectations together.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "tests/Zova/discover/tab/layout/DiscoverLayoutTestSupport.hpp"

namespace discoverlayouttest {
namespace {

using platform::ContentSizeCategory;
using platform::DeviceProfile;

// Seven short videos lay out as a shelf 7 × (width + 10) wide that scrolls sideways on its own
// while the page stays; the item width follows the text size; the header reaches the screen's
// edge in compact width (the header's own 20 points line the title up) and starts at the 40-point
// inset in regular width.
TEST_F(DiscoverLayoutTest, SevenShortVideosMakeASidewaysShelfUnderItsHeader) {
    struct Case {
        const char* name;
        bool tablet;
        ContentSizeCategory category;
        double itemWidth;
        double headerX;
    };
    const Case cases[] = {
        {"phone", false, ContentSizeCategory::Large, 120, 0},
        {"phone, accessibility medium", false, ContentSizeCategory::AccessibilityMedium, 140, 0},
        {"phone, accessibility extra large", false, ContentSizeCategory::AccessibilityExtraLarge, 160, 0},
        {"tablet", true, ContentSizeCategory::Large, 120, 40},
    };
    // Stored once for the whole test: every screen shown below reads the same seven videos, with
    // no spotlights beside them.
    storeContent({}, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = showOn(c.tablet ? DeviceProfile::tablet() : DeviceProfile::phone(), c.category);
        // The videos may arrive after showOn has laid the screen out, so the test waits for all
        // seven and lays out again. Frames read earlier could belong to a shorter shelf.
        ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 7; }, 5));
        layOut(*screen);
        long section = sectionOf(*screen, SectionKind::zovaPlus);
        ASSERT_GE(section, 0);
        ASSERT_EQ(screen->visibleZovaPlusCount(), 7u);
        const double inset = c.tablet ? 40 : 20;
        auto shelf = screen->collectionView()->orthogonalScrollView(std::size_t(section));
        ASSERT_TRUE(shelf);
        // The gap after the last item counts too, so there are seven gaps and not six: 20 + 7 ×
        // 130 + 20 = 950 on the phone at 120 points, 40 + 7 × 130 + 40 = 990 on the tablet.
        EXPECT_DOUBLE_EQ(shelf->contentSize().width, inset + 7 * (c.itemWidth + 10) + inset);
        double height = 0;
        for (std::size_t i = 0; i < 7; ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            auto frame = itemFrame(*screen, std::size_t(section), i);
            EXPECT_DOUBLE_EQ(frame.width(), c.itemWidth);
            // Offsets keep growing past the screen's edge: on the phone at 120 points item 6
            // starts at 20 + 6 × 130 = 800.
            EXPECT_DOUBLE_EQ(frame.minX(), inset + double(i) * (c.itemWidth + 10));
            // Item 0 only records its height. From item 1 on each is compared with the one before,
            // which makes all seven equal.
            if (i > 0) {
                EXPECT_DOUBLE_EQ(frame.height(), height) << "one measured height for the shelf";
            }
            height = frame.height();
        }
        EXPECT_GT(height, c.itemWidth) << "a portrait thumbnail with its texts";

        auto header = supplementary(*screen, DiscoverViewController::SectionHeaderElementKind, std::size_t(section));
        ASSERT_TRUE(header);
        const double width = screen->collectionView()->bounds().width();
        EXPECT_DOUBLE_EQ(header->frame().minX(), c.headerX);
        // The right edge stops at the inset in both width classes, unlike the left: the header
        // spans 0 to width − 20 on the phone and 40 to width − 40 on the tablet.
        EXPECT_DOUBLE_EQ(header->frame().maxX(), width - inset);
        EXPECT_LE(header->frame().maxY(), itemFrame(*screen, std::size_t(section), 0).minY());
        // The cast gives null for a missing view as well as for a view of another class, so the
        // one check below covers both.
        auto shown = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(screen->collectionView()->supplementaryView(
            DiscoverViewController::SectionHeaderElementKind, {std::size_t(section), 0}));
        EXPECT_TRUE(shown) << "the header view is the section title header";
    }

    // The loop ended on the tablet, so the scrolling part goes back to the phone at the default
    // Large size.
    auto screen = showOn(DeviceProfile::phone());
    ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 7; }, 5));
    layOut(*screen);
    long section = sectionOf(*screen, SectionKind::zovaPlus);
    ASSERT_GE(section, 0);
    auto grid = screen->collectionView();
    auto shelf = grid->orthogonalScrollView(std::size_t(section));
    ASSERT_TRUE(shelf);
    platform::Point page = grid->contentOffset();
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.scrollOrthogonal(grid, std::size_t(section), 300)) << lists.lastFailure();
    driver->runUntilIdle();
    // The scroll asks for 300 while the check wants just over 100, so the exact resting place is
    // not fixed here.
    EXPECT_GT(shelf->contentOffset().x, 100);
    EXPECT_EQ(grid->contentOffset().y, page.y) << "the page does not move";
}

// The widths of the shelves' items as the text size and width class choose them.
TEST_F(DiscoverLayoutTest, ShelfItemWidthsFollowTheTextSizeAndWidthClass) {
    struct Case {
        ContentSizeCategory category;
        double shortVideo, compactWrapper, regularWrapper;
    };
    // The first two rows show that the largest ordinary size still has the width of the smallest.
    // The next step starts at the accessibility sizes, where a short video is 140 wide on both
    // devices while a wrapper is 250 in compact and 375 in regular width.
    const Case cases[] = {
        {ContentSizeCategory::ExtraSmall, 120, 195, 250},
        {ContentSizeCategory::ExtraExtraExtraLarge, 120, 195, 250},
        {ContentSizeCategory::AccessibilityMedium, 140, 250, 375},
        {ContentSizeCategory::AccessibilityLarge, 140, 250, 375},
        {ContentSizeCategory::AccessibilityExtraLarge, 160, 340, 420},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 160, 340, 420},
    };
    // The widths are asked of the screen directly, so no content has to be stored and no shelf has
    // to exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)));
        auto phone = showOn(DeviceProfile::phone(), c.category);
        EXPECT_EQ(phone->zovaPlusItemWidth(), c.shortVideo);
        EXPECT_EQ(phone->wrapperItemWidth(), c.compactWrapper);
        auto tablet = showOn(DeviceProfile::tablet(), c.category);
        EXPECT_EQ(tablet->zovaPlusItemWidth(), c.shortVideo);
        EXPECT_EQ(tablet->wrapperItemWidth(), c.regularWrapper);
    }
}

// A narrower window on the tablet turns it compact: the spotlights drop to one column of three,
// the spacing between sections and the headers follow, and widening brings it all back.
TEST_F(DiscoverLayoutTest, ChangingTheWidthClassRebuildsEverySection) {
    // Five are more than either width class shows, so the counts checked below, four and three,
    // are limits and not the size of the store.
    storeContent(discoverscreentest::spotlightRun(5), 3);
    auto screen = showOn(DeviceProfile::tablet());
    ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 3; }, 5));
    // Runs three times on the same screen, so the second and third calls see sections that changed
    // in place rather than those of a fresh screen.
    auto check = [&](bool regular) {
        SCOPED_TRACE(regular ? "regular" : "compact");
        layOut(*screen);
        const double inset = regular ? 40 : 20;
        EXPECT_EQ(screen->visibleSpotlightsCount(), regular ? 4u : 3u);
        auto layout = layoutOf(*screen);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->configuration().interSectionSpacing, regular ? 24 : 10);
        auto first = itemFrame(*screen, 0, 0), second = itemFrame(*screen, 0, 1);
        EXPECT_DOUBLE_EQ(first.minX(), inset);
        if (regular) {
            EXPECT_DOUBLE_EQ(second.minY(), first.minY()) << "side by side";
        } else {
            EXPECT_GT(second.minY(), first.maxY()) << "one column";
        }
        long shelf = sectionOf(*screen, SectionKind::zovaPlus);
        ASSERT_GE(shelf, 0);
        auto header = supplementary(*screen, DiscoverViewController::SectionHeaderElementKind, std::size_t(shelf));
        ASSERT_TRUE(header);
        EXPECT_DOUBLE_EQ(header->frame().minX(), regular ? 40 : 0);
        // The shelf follows the spotlight section, the section spacing apart.
        double spotlightEnd = itemFrame(*screen, 0, screen->visibleSpotlightsCount() - 1).maxY();
        // A footer, when there is one, closes the spotlight section, so the gap to the shelf
        // counts from its bottom edge. Taking the maximum keeps the last card's edge if that lies
        // lower.
        if (auto footer = supplementary(*screen, DiscoverViewController::SectionFooterElementKind, 0))
            spotlightEnd = std::max(spotlightEnd, footer->frame().maxY());
        EXPECT_DOUBLE_EQ(header->frame().minY(), spotlightEnd + (regular ? 24 : 10));
        EXPECT_EQ(navigation()->navigationBar()->layoutMargins().left, inset);
    };
    check(true);
    // The profile stays the tablet's and the height stays 1024; 500 points of width are enough to
    // make the window compact, and 768 make it regular again.
    driver->resizeWindow({500, 1024});
    check(false);
    driver->resizeWindow({768, 1024});
    check(true);
}

}  // namespace
}  // namespace discoverlayouttest
