// The rounded footer: a panel without a button when made in code; from its layout a wrapping
// title that the button grows with, pinned once however often the traits change.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace roundedfootertest {

using platform::ContentSizeCategory;
using zova::RoundedSupplementaryFooterView;

// Each case starts with a window that already has a root view controller and an idle main loop, so
// a footer added to the root view belongs to a live view tree and receives text size changes.
class RoundedFooterTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The layouts are registered before a case runs because loaded() asks for the footer's
        // layout by name.
        zova::registerDiscoverUiLayouts();
        root = std::make_shared<platform::ViewController>();
        window->setRootViewController(root);
        driver->runUntilIdle();
    }
    // Walks the objects built from the layout and returns the first that is a footer, or null when
    // there is none, which the caller has to check.
    std::shared_ptr<RoundedSupplementaryFooterView> loaded() {
        for (const auto& object : platform::LayoutResource::load(RoundedSupplementaryFooterView::LayoutName, nullptr))
            if (auto footer = std::dynamic_pointer_cast<RoundedSupplementaryFooterView>(object)) return footer;
        return nullptr;
    }
    // Passes the width with a height of 0, so the height returned is what the title needs at that
    // width. The layout pass comes first so that the measurement uses current frames.
    double fittedHeight(RoundedSupplementaryFooterView& footer, double width) {
        footer.layoutIfNeeded();
        return footer.systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    }
    std::shared_ptr<platform::ViewController> root;
};

TEST_F(RoundedFooterTest, MadeInCodeItIsOnlyTheRoundedPanel) {
    auto footer = std::make_shared<RoundedSupplementaryFooterView>(platform::Rect{0, 0, 300, 52});
    root->view()->addSubview(footer);
    // With no button to configure, this call and the text size change below must both leave the
    // footer without a button or constraints.
    footer->configureButton();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    EXPECT_FALSE(footer->button());
    EXPECT_TRUE(footer->buttonConstraints().empty());
    EXPECT_DOUBLE_EQ(footer->layer()->cornerRadius(), 8);
    EXPECT_TRUE(footer->backgroundColor().has_value());
}

TEST_F(RoundedFooterTest, ALongTitleWrapsAndTheButtonGrowsWithTheTextSize) {
    auto footer = loaded();
    ASSERT_TRUE(footer && footer->button());
    footer->setFrame({0, 0, 300, 52});
    root->view()->addSubview(footer);
    auto button = footer->button();
    button->setTitle(std::string("View every task of this level, the completed ones and those still to do, in one list"));
    EXPECT_EQ(button->titleLabel()->numberOfLines(), 0);

    const double standard = fittedHeight(*footer, 300);
    // The footer was 52 high until here. It takes the fitted height before the button and label
    // frames are compared with that height.
    footer->setFrame({0, 0, 300, standard});
    footer->layoutIfNeeded();
    const double oneLine = button->titleLabel()->font().lineHeight();
    // Above two line heights means at least three lines: with a line height of 20, the footer
    // would have to be over 40 high.
    EXPECT_GT(standard, 2 * oneLine) << "the title wraps";
    EXPECT_DOUBLE_EQ(button->frame().size.height, button->titleLabel()->frame().size.height);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().size.height, standard);

    // This copy is taken before the text size changes. Comparing it later checks for the same
    // constraint objects in the same order, so equal but rebuilt ones would fail.
    const auto pins = footer->buttonConstraints();
    ASSERT_EQ(pins.size(), 5u);
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    driver->runUntilIdle();
    EXPECT_GT(fittedHeight(*footer, 300), standard) << "the title grows with the text size";
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    driver->runUntilIdle();
    EXPECT_EQ(footer->buttonConstraints(), pins) << "the same pins, not new ones each time";
    for (const auto& pin : pins) {
        EXPECT_TRUE(pin->isActive());
        EXPECT_FLOAT_EQ(pin->priority(), 999);
    }
}

}  // namespace roundedfootertest
