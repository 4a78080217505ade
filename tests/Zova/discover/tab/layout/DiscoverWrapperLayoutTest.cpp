/*
 * Checks the shelf of collection wrappers over devices and text sizes, reading the item frames,
 * the shelf's own frame and the header from the grid. The recommendations behind the shelf are
 * stored once, and each case then sets profile and text size before it shows a screen. The fixture
 * is the one for the screen's data, so the test does the settling and layout itself.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "tests/Zova/discover/tab/sections/DiscoverDataTestSupport.hpp"

namespace discoverlayouttest {
namespace {

using platform::ContentSizeCategory;
using platform::DeviceProfile;
using zova::DiscoverViewController;

// Adds nothing to its base; it gives these tests a suite name of their own.
class DiscoverWrapperLayoutTest : public discoverdatatest::DiscoverDataTest {};

// The wrapper shelf's items take the width of the width class and text size, 24 or 10 apart,
// each as tall as it measures, and the shelf is as wide as its items with their spacing.
TEST_F(DiscoverWrapperLayoutTest, WrapperItemsTakeTheWidthOfTheTextSizeAndWidthClass) {
    recommendations.listJSON(discoverdatatest::recommendationsReply(
        {{.id = 1, .title = "Store Basics"}, {.id = 2, .title = "Leading the Floor"}, {.id = 3, .title = "Service"}}));
    // The reply has to be in place before this refresh, which brings the three recommendations
    // into the store.
    refreshStore();
    struct Case {
        const char* name;
        bool tablet;
        ContentSizeCategory category;
        double width;
    };
    const Case cases[] = {
        {"phone", false, ContentSizeCategory::Large, 195},
        {"tablet", true, ContentSizeCategory::Large, 250},
        {"phone, accessibility medium", false, ContentSizeCategory::AccessibilityMedium, 250},
        {"phone, accessibility extra large", false, ContentSizeCategory::AccessibilityExtraLarge, 340},
        {"tablet, accessibility extra large", true, ContentSizeCategory::AccessibilityExtraLarge, 420},
        {"tablet, the largest size", true, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.tablet ? DeviceProfile::tablet() : DeviceProfile::phone());
        driver->setContentSizeCategory(c.category);
        auto screen = show();
        settle();
        window->layoutIfNeeded();
        const auto& sections = screen->sections();
        auto at = std::find(sections.begin(), sections.end(), discoverscreentest::SectionKind::collections);
        ASSERT_NE(at, sections.end());
        // Only meaningful once the section was found: the end iterator would give an index one
        // past the last section.
        const auto section = std::size_t(at - sections.begin());
        ASSERT_EQ(screen->visibleWrapperCount(), 3u);
        const double inset = c.tablet ? 40 : 20, spacing = c.tablet ? 24 : 10;
        auto grid = screen->collectionView();
        double height = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            auto frame = grid->layoutAttributesForItem({section, i})->frame();
            EXPECT_DOUBLE_EQ(frame.width(), c.width);
            // Wrappers stand the width class's spacing apart, unlike the short videos, which keep
            // 10 on both devices. On the tablet at Large item 2 starts at 40 + 2 × (250 + 24) =
            // 588.
            EXPECT_DOUBLE_EQ(frame.minX(), inset + double(i) * (c.width + spacing));
            EXPECT_GT(frame.height(), c.width * 0.5) << "the portrait over its title";
            height = std::max(height, frame.height());
        }
        auto shelf = grid->orthogonalScrollView(section);
        ASSERT_TRUE(shelf);
        // Each item its own measured height; the shelf as tall as the tallest.
        EXPECT_NEAR(shelf->frame().height(), height, 0.5);
        // A gap follows the last item too: 20 + 3 × 205 + 20 = 655 on the phone at Large, 40 + 3 ×
        // 274 + 40 = 902 on the tablet.
        EXPECT_DOUBLE_EQ(shelf->contentSize().width, inset + 3 * (c.width + spacing) + inset);
        auto header = grid->layoutAttributesForSupplementaryElement(DiscoverViewController::SectionHeaderElementKind, {section, 0});
        ASSERT_TRUE(header);
        EXPECT_DOUBLE_EQ(header->frame().minX(), c.tablet ? 40 : 0);
    }
}

}  // namespace
}  // namespace discoverlayouttest
