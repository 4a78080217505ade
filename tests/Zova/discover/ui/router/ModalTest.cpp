// The sheet kinds' sizes: the base table at the default text size, and larger with the
// learner's text size through the title-1 style.

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace modaltest {
namespace {

using platform::ContentSizeCategory;
using platform::Size;
using zova::Modal;

// Pins down the size of the sheet for each modal kind and how it grows with the text size. The
// fixed table is checked at the default category, and other categories are compared with the ratio
// that the Title1 metrics give. Most tests pass the category explicitly and need no window; the
// last one leaves it out and therefore runs on the UI fixture, whose driver can change the
// window's category.
TEST(ModalTest, EachKindHasItsBaseSizeAtTheDefaultTextSize) {
    struct Case {
        Modal kind;
        Size size;
    };
    const std::vector<Case> cases{
        {Modal::BadgeDetail, {375, 718}},    {Modal::BadgeDetailEarned, {375, 544}}, {Modal::ContentLocked, {375, 674}},
        {Modal::Event, {540, 750}},          {Modal::Options, {375, 350}},           {Modal::Activity, {375, 350}},
        {Modal::TEResource, {600, 645}},     {Modal::More, {540, 750}},              {Modal::ProgramSummary, {540, 620}},
        {Modal::LearnMore, {540, 620}},      {Modal::SearchTips, {540, 620}},        {Modal::ReportIssue, {540, 620}},
        {Modal::ChangeStore, {540, 620}},    {Modal::ZovaPlusFilter, {400, 560}},
    };
    // Catches a kind added without a row here. It counts rows, not distinct kinds, so a repeated
    // row could hide a missing one.
    ASSERT_EQ(cases.size(), zova::modal::KindCount);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(zova::modal::scaledSheetSize(c.kind, ContentSizeCategory::Large), c.size);
        // The unspecified size reads as the default one.
        EXPECT_EQ(zova::modal::scaledSheetSize(c.kind, ContentSizeCategory::Unspecified), c.size);
    }
}

TEST(ModalTest, LargerTextGivesALargerSheetByTheTitleStylesRatio) {
    const platform::FontMetrics title(platform::TextStyle::Title1);
    for (auto category : {ContentSizeCategory::ExtraExtraExtraLarge, ContentSizeCategory::AccessibilityMedium,
                          ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(static_cast<int>(category));
        const auto size = zova::modal::scaledSheetSize(Modal::Event, category);
        EXPECT_GT(size.width, 540);
        EXPECT_GT(size.height, 750);
        // The factor is measured on 100 points and applied to both sides: if 100 scaled to 150,
        // the ratio would be 1.5 and the sheet 810 by 1125.
        const double ratio = title.scaledValue(100, category) / 100;
        EXPECT_DOUBLE_EQ(size.width, 540 * ratio);
        EXPECT_DOUBLE_EQ(size.height, 750 * ratio);
    }
    // Scaling also works downwards; the base size is not a minimum.
    EXPECT_LT(zova::modal::scaledSheetSize(Modal::Event, ContentSizeCategory::ExtraSmall).width, 540);
}

TEST(ModalTest, KindsAreUsableAsKeys) {
    // Event is listed twice on purpose: three entries must leave two keys.
    std::unordered_set<Modal> kinds{Modal::Event, Modal::TEResource, Modal::Event};
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_TRUE(kinds.contains(Modal::TEResource));
    EXPECT_FALSE(kinds.contains(Modal::More)) << "More and Event share a size, not a key";
}

// Provides the window and driver that the call without a category depends on.
class ModalWindowTest : public UITest {};

TEST_F(ModalWindowTest, WithoutATextSizeTheWindowsOneIsUsed) {
    EXPECT_EQ(zova::modal::scaledSheetSize(Modal::TEResource), (Size{600, 645}));
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    // The size is worked out anew at each call, so a changed text size takes effect at once.
    EXPECT_EQ(zova::modal::scaledSheetSize(Modal::TEResource),
              zova::modal::scaledSheetSize(Modal::TEResource, ContentSizeCategory::AccessibilityLarge));
    EXPECT_GT(zova::modal::scaledSheetSize(Modal::TEResource).width, 600);
}

}  // namespace
}  // namespace modaltest
