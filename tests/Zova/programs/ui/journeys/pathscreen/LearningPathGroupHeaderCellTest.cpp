/*
 * Loads the group header row from its layout, shows it in a window and checks how it adapts. One
 * test follows the number of title lines through text sizes and widths, both when the row is new
 * and after it is resized. The other checks the title's header trait and the background colour on
 * phone and tablet. Both get their row from loaded(), which returns null on failure, so they
 * assert on it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace pathgroupheadertest {
namespace {

using platform::ContentSizeCategory;
using zova::LearningPathGroupHeaderCell;

class LearningPathGroupHeaderCellTest : public UITest {
protected:
    std::shared_ptr<LearningPathGroupHeaderCell> loaded(double width) {
        // Has to come before the load, which finds the layout by name.
        LearningPathGroupHeaderCell::registerLayout();
        auto objects = platform::LayoutResource::load(LearningPathGroupHeaderCell::LayoutName, nullptr);
        // The cell is taken to be the last object of the layout. The empty check comes first
        // because back() on an empty vector is undefined, and the cast gives null for an object of
        // another type.
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<LearningPathGroupHeaderCell>(objects.back());
        if (!cell) return nullptr;
        cell->setFrame({0, 0, width, 56});
        window->addSubview(cell);
        cell->titleLabel()->setText("Your First Week");
        driver->runUntilIdle();
        cell->layoutIfNeeded();
        return cell;
    }
};

// Large text takes up to four lines: above extra large on a narrow row, only the accessibility
// sizes on a wider one.
TEST_F(LearningPathGroupHeaderCellTest, TheTitleTakesFourLinesOnceTheTextIsLargeForTheRowsWidth) {
    struct Case {
        double width;
        ContentSizeCategory category;
        int lines;
    };
    const std::vector<Case> cases = {
        {375, ContentSizeCategory::ExtraLarge, 1},
        {375, ContentSizeCategory::ExtraExtraLarge, 4},
        {414, ContentSizeCategory::ExtraExtraExtraLarge, 1},
        {414, ContentSizeCategory::AccessibilityMedium, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << static_cast<int>(c.category));
        driver->setContentSizeCategory(c.category);
        auto cell = loaded(c.width);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines);
        // The row changing width decides again.
        cell->setFrame({0, 0, c.width == 375 ? 414.0 : 375.0, 56});
        cell->layoutIfNeeded();
        // The width has just been swapped, so a case that began at 414 is now the narrow one. For
        // example, extra extra large goes from 4 lines at 375 to 1 at 414, and the largest
        // ordinary size from 1 at 414 to 4 at 375. The comparison relies on the categories being
        // declared from small to large.
        const bool nowNarrow = c.width != 375;
        const bool large = nowNarrow ? c.category > ContentSizeCategory::ExtraLarge : platform::isAccessibilityCategory(c.category);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), large ? 4 : 1);
        // Keeps this row from reacting to the text size of the next case.
        cell->removeFromSuperview();
    }
}

TEST_F(LearningPathGroupHeaderCellTest, TheTitleIsAHeaderAndTheRowTakesTheCardColourAtRegularWidth) {
    auto phone = loaded(375);
    ASSERT_TRUE(phone);
    // Tests the one bit, so the title may carry other traits as well.
    EXPECT_NE(phone->titleLabel()->accessibilityTraits() & platform::AccessibilityTrait::Header, 0u);
    EXPECT_EQ(phone->backgroundColor(), std::optional<platform::Color>(platform::SystemColor::systemBackground()));
    phone->removeFromSuperview();
    // Applied before the second row is loaded, so this covers a row created at regular width, not
    // one that changes while shown.
    driver->applyProfile(platform::DeviceProfile::tablet());
    auto tablet = loaded(700);
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->backgroundColor(), platform::Color::named("Cell Content Background"));
}

}  // namespace
}  // namespace pathgroupheadertest
