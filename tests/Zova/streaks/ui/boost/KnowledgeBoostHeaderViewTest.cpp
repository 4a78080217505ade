#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace knowledgeboostheaderviewtest {
namespace {

using platform::ContentSizeCategory;
using zova::KnowledgeBoostHeaderView;

class KnowledgeBoostHeaderViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The app's own texts.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        zova::registerStreaksLayouts();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }
    std::shared_ptr<KnowledgeBoostHeaderView> shownHeader() {
        auto header = KnowledgeBoostHeaderView::make();
        header->setFrame({16, 100, 343, 60});
        window->addSubview(header);
        driver->runUntilIdle();
        return header;
    }

private:
    std::string savedBundle_;
};

// Made in code it is empty; woken, it holds its layout's contents filling it, with the fixed
// title and note, and reads out title, date and note as one element.
TEST_F(KnowledgeBoostHeaderViewTest, WakingLoadsItsOwnLayoutAndConfigureReadsTheDateOut) {
    auto bare = std::make_shared<KnowledgeBoostHeaderView>(platform::Rect{0, 0, 343, 60});
    EXPECT_FALSE(bare->contentView());
    EXPECT_FALSE(bare->titleLabel());
    EXPECT_TRUE(bare->subviews().empty());

    auto header = shownHeader();
    ASSERT_TRUE(header->contentView());
    EXPECT_EQ(header->contentView()->superview().get(), header.get());
    EXPECT_NEAR(header->contentView()->frame().width(), 343, 0.5);
    EXPECT_EQ(header->titleLabel()->text(), std::optional<std::string>("Knowledge Boost"));
    EXPECT_EQ(header->optionalLabel()->text(), std::optional<std::string>("Optional: keep your streak going with this week's picks."));
    EXPECT_FALSE(header->accessibilityRespondsToUserInteraction());
    auto full = header->fullStackView();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->isAccessibilityElement());
    EXPECT_EQ(full->accessibilityLabel(), std::optional<std::string>("Knowledge Boost, Optional: keep your streak going with this week's picks."));

    header->configure("Jul 13 – 19");
    EXPECT_EQ(header->dateLabel()->text(), std::optional<std::string>("Jul 13 – 19"));
    EXPECT_EQ(full->accessibilityLabel(),
              std::optional<std::string>("Knowledge Boost, Jul 13 – 19, Optional: keep your streak going with this week's picks."));
    // A blank note is left out of what is read.
    header->optionalLabel()->setText(std::string("  "));
    header->configure("Jul 20 – 26");
    EXPECT_EQ(full->accessibilityLabel(), std::optional<std::string>("Knowledge Boost, Jul 20 – 26"));
    // The title's font is the headline's; the date is semibold at its own scaled size.
    EXPECT_EQ(header->titleLabel()->font().pointSize(), platform::Font::preferredFont(platform::TextStyle::Headline).pointSize());
    EXPECT_EQ(header->dateLabel()->font().weight(), platform::FontWeight::Semibold);
}

// The title and date sit side by side up to extra-extra-large and stack above it, on configure
// and on a trait change.
TEST_F(KnowledgeBoostHeaderViewTest, TheTitleStackStacksOnlyAboveExtraExtraLarge) {
    auto header = shownHeader();
    struct Case {
        ContentSizeCategory size;
        bool stacked;
    } cases[] = {
        {ContentSizeCategory::ExtraExtraExtraLarge, true}, {ContentSizeCategory::ExtraExtraLarge, false},
        {ContentSizeCategory::AccessibilityMedium, true},   {ContentSizeCategory::Large, false},
        {ContentSizeCategory::ExtraSmall, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.size));
        driver->setContentSizeCategory(c.size);
        driver->runUntilIdle();
        auto titles = header->titleStackView();
        EXPECT_EQ(titles->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(titles->alignment(), c.stacked ? platform::StackView::Alignment::Fill : platform::StackView::Alignment::Center);
    }
}

}  // namespace
}  // namespace knowledgeboostheaderviewtest
