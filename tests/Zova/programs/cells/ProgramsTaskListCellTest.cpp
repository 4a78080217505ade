/*
 * The test loads the line from its registered layout, gives it texts, measures it at a width of
 * 375 points, applies the measured height and then reads the frames of its two labels.
 * Registration has to come before loading, and the layout pass before any frame is read. The text
 * size is set on the shared driver ahead of each load, so every row measures a fresh cell under
 * its own size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/programs/cells/ProgramsTaskListCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace programstasklistcelltest {

using platform::ContentSizeCategory;
using zova::ProgramsTaskListCell;

class ProgramsTaskListCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // TearDown resets the layout resources, so the registration is repeated for each test.
        ProgramsTaskListCell::registerLayout();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
};

// The line shows what its owner sets; a long title wraps beside the fraction, which keeps its whole
// width, and the fitted line is tall enough for the wrapped title, at every text size.
TEST_F(ProgramsTaskListCellTest, ALongTitleWrapsBesideTheWholeFraction) {
    const struct {
        ContentSizeCategory category;
        const char* title;
    } cases[] = {
        {ContentSizeCategory::Large, "Safety basics"},
        {ContentSizeCategory::Large, "Greeting every customer within a minute of them walking through the door"},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, "Greeting every customer within a minute of them walking through the door"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)) + " " + c.title);
        driver->setContentSizeCategory(c.category);
        auto cell = ProgramsTaskListCell::loadFromLayout();
        ASSERT_TRUE(cell);
        window->addSubview(cell);
        cell->titleLabel()->setText(std::string(c.title));
        cell->fractionLabel()->setText(std::string("12/15"));
        // The width is required and the height only a weak wish, so the height 0 gives way to what
        // the wrapped title needs at 375 points.
        const auto fitted = cell->systemLayoutSizeFitting({375, 0}, platform::LayoutPriority::Required, platform::LayoutPriority::FittingSizeLevel);
        cell->setFrame({0, 0, 375, fitted.height});
        cell->layoutIfNeeded();

        auto title = cell->titleLabel();
        auto fraction = cell->fractionLabel();
        // Half a point of slack absorbs rounding of the frame to the pixel grid.
        EXPECT_GE(fraction->frame().width() + 0.5, fraction->intrinsicContentSize().width) << "the fraction was squeezed";
        EXPECT_LE(title->frame().maxX(), fraction->frame().minX());
        EXPECT_LE(fraction->frame().maxX(), 375);
        const double oneLine = title->font().lineHeight();
        // "Safety basics" has 13 characters and the other title 72, so 20 separates them.
        const bool long_ = std::string(c.title).size() > 20;
        // The equality checks both ways: the short title must stay on one line and the long one
        // must wrap. A threshold of 1.5 lines lies between one line and two.
        EXPECT_EQ(title->frame().height() > 1.5 * oneLine, long_);
        EXPECT_GE(fitted.height, title->frame().maxY()) << "the wrapped title runs out of the line";

        auto description = platform::describe(*cell);
        EXPECT_NE(description.find(std::string("title: ") + c.title), std::string::npos) << description;
        EXPECT_NE(description.find("fraction: 12/15"), std::string::npos) << description;
        cell->removeFromSuperview();
    }
}

}  // namespace programstasklistcelltest
