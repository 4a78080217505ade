// The opt-in list row: its texts, its title's lines by text size (from the first trait change on),
// its card look and how it reads.

#include <gtest/gtest.h>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Zova/programs/cells/OptInCellsTestSupport.hpp"

namespace optincellstest {
namespace {

using platform::ContentSizeCategory;
using zova::OptInProgramListCell;

class OptInProgramListCellTest : public OptInCellsTest {
protected:
    std::shared_ptr<OptInProgramListCell> row() { return shown<OptInProgramListCell>({16, 100, 343, 88}); }
};

// The title and the current sublevel's description; without a sublevel (or a level) the
// description is empty, also after a row that had one.
TEST_F(OptInProgramListCellTest, ShowsTheTitleAndTheSublevelsDescription) {
    auto cell = row();
    ASSERT_TRUE(cell);
    cell->configureWithProgram(program("Store leaders", LevelFixture{8101}, std::string("Lead your first team huddle")));
    EXPECT_EQ(cell->titleLabel()->text(), "Store leaders");
    EXPECT_EQ(cell->subtitleLabel()->text(), "Lead your first team huddle");
    EXPECT_EQ(cell->accessibilityLabel(), "Store leaders, Lead your first team huddle");

    struct Case {
        const char* name;
        std::optional<LevelFixture> level;
    } cases[] = {{"a level without a current sublevel", LevelFixture{8102}}, {"no level", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->prepareForReuse();
        cell->configureWithProgram(program("New starters", c.level));
        EXPECT_EQ(cell->titleLabel()->text(), "New starters");
        EXPECT_EQ(cell->subtitleLabel()->text(), "");
        EXPECT_EQ(cell->accessibilityLabel(), "New starters") << "no blank part is read";
    }
    cell->setAccessibilityLabel(std::string("Set by the list"));
    EXPECT_EQ(cell->accessibilityLabel(), "Set by the list");
}

// Until its first trait change the row keeps its layout's two lines (the key window is at a large
// accessibility size meanwhile); from then on the title's lines follow the size.
TEST_F(OptInProgramListCellTest, TitleLinesFollowTheTextSizeOnlyAfterATraitChange) {
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    auto detached = OptInProgramListCell::loadFromLayout();
    ASSERT_TRUE(detached);
    detached->configureWithProgram(program("Store leaders"));
    EXPECT_EQ(detached->titleLabel()->numberOfLines(), 2) << "the layout's count";
    driver->setContentSizeCategory(ContentSizeCategory::Large);

    auto cell = row();
    ASSERT_TRUE(cell);
    struct Case {
        ContentSizeCategory category;
        int lines;
    } cases[] = {
        {ContentSizeCategory::ExtraSmall, 2},
        {ContentSizeCategory::Large, 2},
        {ContentSizeCategory::ExtraLarge, 3},
        {ContentSizeCategory::ExtraExtraLarge, 3},
        {ContentSizeCategory::ExtraExtraExtraLarge, 4},
        {ContentSizeCategory::AccessibilityMedium, 5},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 5},
        {ContentSizeCategory::Medium, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines);
    }
}

// A rounded, clipped card read as one button; its picture scaled down smoothly and left alone by
// colour inversion; the title in the semibold subheadline font of the size.
TEST_F(OptInProgramListCellTest, IsARoundedCardReadAsOneButton) {
    driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraLarge);
    auto cell = row();
    ASSERT_TRUE(cell);
    cell->configureWithProgram(program("Store leaders", LevelFixture{8201}, std::string("Lead the huddle")));
    EXPECT_DOUBLE_EQ(cell->layer()->cornerRadius(), OptInProgramListCell::kCornerRadius);
    EXPECT_DOUBLE_EQ(OptInProgramListCell::kCornerRadius, 8);
    EXPECT_TRUE(cell->clipsToBounds());
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
    const auto elements = platform::Accessibility::elements(*window);
    EXPECT_EQ(std::count_if(elements.begin(), elements.end(), [&](const auto& e) { return e->isDescendantOf(*cell); }), 1)
        << "the labels are not read on their own";
    auto image = cell->imageView();
    EXPECT_EQ(image->layer()->minificationFilter(), "trilinear");
    EXPECT_DOUBLE_EQ(image->layer()->rasterizationScale(), platform::Device::current().mainScreenScale());
    EXPECT_TRUE(image->accessibilityIgnoresInvertColors());
    ASSERT_TRUE(cell->imageSizeConstraint());
    EXPECT_DOUBLE_EQ(cell->imageSizeConstraint()->constant(), image->frame().width());
    const auto title = cell->titleLabel()->font();
    EXPECT_EQ(title.weight(), platform::FontWeight::Semibold);
    EXPECT_GT(title.pointSize(), 15) << "the subheadline grown with the text size";
}

}  // namespace
}  // namespace optincellstest
