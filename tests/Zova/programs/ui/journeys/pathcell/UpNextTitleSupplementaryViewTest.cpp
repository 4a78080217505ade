// The up-next title header: when the progress text and the button stack (by width and text size),
// the regular-width look, the button's title, and the delegate: told of a tap, held weakly, and
// nothing happens without one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"
#include "tests/Zova/programs/ui/journeys/pathcell/PathCellTestSupport.hpp"

namespace pathcelltest {

using platform::ContentSizeCategory;
using zova::UpNextTitleSupplementaryView;

class UpNextTitleSupplementaryViewTest : public PathCellTest {
protected:
    // Loads a fresh header and lets the queued work run, so its layout for this width is settled
    // on return. The progress text is the same in each case, leaving width and text size as what
    // varies. Null when the layout can't be loaded, which callers assert on.
    std::shared_ptr<UpNextTitleSupplementaryView> shownHeader(double width) {
        auto header = UpNextTitleSupplementaryView::loadFromLayout();
        EXPECT_TRUE(header);
        if (!header) return nullptr;
        header->setFrame({0, 100, width, 60});
        window->addSubview(header);
        header->progressLabel()->setText(std::string("4 of 11 completed"));
        driver->runUntilIdle();
        return header;
    }

    // Counts the taps and keeps the button it was handed, so a test can check both how often and
    // by whom it was called.
    struct Recorder : zova::UpNextTitleSupplementaryViewDelegate {
        int presses = 0;
        std::shared_ptr<platform::Button> sender;
        void hideButtonPressed(const std::shared_ptr<platform::Button>& button) override {
            ++presses;
            sender = button;
        }
    };
};

// The table brackets the limits: at 375 the switch falls between extra large and extra extra
// large, while at 414 even the largest ordinary size stays on one row and only the accessibility
// size stacks.
TEST_F(UpNextTitleSupplementaryViewTest, TheTextStacksAboveTheButtonWhenLargeForTheWidth) {
    struct Case {
        double width;
        ContentSizeCategory category;
        bool stacked;
    } cases[] = {
        {375, ContentSizeCategory::ExtraExtraLarge, true},
        {375, ContentSizeCategory::ExtraLarge, false},
        {375, ContentSizeCategory::AccessibilityMedium, true},
        {320, ContentSizeCategory::ExtraExtraExtraLarge, true},
        {414, ContentSizeCategory::ExtraExtraExtraLarge, false},
        {414, ContentSizeCategory::AccessibilityMedium, true},
        {414, ContentSizeCategory::Large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + " " + std::string(platform::contentSizeCategoryName(c.category)));
        // Set before the header is loaded, so these cases cover the first decision and not a later
        // change.
        driver->setContentSizeCategory(c.category);
        auto header = shownHeader(c.width);
        ASSERT_TRUE(header);
        auto stack = header->progressStackView();
        EXPECT_EQ(stack->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(stack->alignment(), c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
        EXPECT_EQ(header->progressLabel()->numberOfLines(), c.stacked ? 2 : 1);
        // Otherwise the headers of earlier cases would stay in the window and react to the next
        // text size too.
        header->removeFromSuperview();
    }
    // The same header, made wider, decides again without a trait change.
    driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraLarge);
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    // The starting state has to be stacked, or the horizontal result below would prove nothing
    // about the new width.
    ASSERT_EQ(header->progressStackView()->axis(), platform::LayoutAxis::Vertical);
    header->setFrame({0, 100, 414, 60});
    driver->runUntilIdle();
    EXPECT_EQ(header->progressStackView()->axis(), platform::LayoutAxis::Horizontal);
}

TEST_F(UpNextTitleSupplementaryViewTest, RegularWidthIsClearWithoutSeparatorCompactIsTinted) {
    auto compact = shownHeader(375);
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->backgroundColor(), platform::Color::named(UpNextTitleSupplementaryView::BackgroundColorName));
    // Two missing colours would compare equal, so the check above could pass on a misspelt name;
    // this one rules that out.
    EXPECT_TRUE(compact->backgroundColor().has_value()) << "the colour is among the app's colours";
    EXPECT_FALSE(compact->separatorView()->isHidden());
    // Applied to the header already on screen, so the look has to follow a trait change and not
    // just the state at loading.
    driver->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    EXPECT_EQ(compact->backgroundColor(), platform::Color::clear());
    EXPECT_TRUE(compact->separatorView()->isHidden());
}

TEST_F(UpNextTitleSupplementaryViewTest, TheButtonTellsTheDelegateWhileThereIsOne) {
    auto header = shownHeader(375);
    ASSERT_TRUE(header);
    auto button = header->hideButton();
    EXPECT_EQ(button->currentTitle(), text(UpNextTitleSupplementaryView::HideTitleKey));
    // The line above would also pass if both sides gave the same wrong text; the literal pins down
    // the wording.
    EXPECT_EQ(button->currentTitle(), "Hide");
    EXPECT_TRUE(header->accessibilityTraits() & platform::AccessibilityTrait::Header);

    // No delegate: the tap does nothing (and nothing breaks).
    EXPECT_TRUE(driver->tap(button));
    driver->runUntilIdle();

    auto recorder = std::make_shared<Recorder>();
    header->setDelegate(recorder);
    EXPECT_TRUE(driver->tap(button));
    driver->runUntilIdle();
    EXPECT_EQ(recorder->presses, 1);
    // The delegate receives the very button that was tapped, compared by pointer.
    EXPECT_EQ(recorder->sender, button);

    // Held weakly: the screen that set itself as delegate can go while its list keeps the header.
    std::weak_ptr<Recorder> gone = recorder;
    // This drops the only strong reference, as the header should hold none. If it did, the weak
    // pointer would not expire.
    recorder.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(header->delegate());
    // There is no recorder left to count, so what is tested is that the tap still lands and the
    // run ends without a crash.
    EXPECT_TRUE(driver->tap(button));
    driver->runUntilIdle();
}

}  // namespace pathcelltest
