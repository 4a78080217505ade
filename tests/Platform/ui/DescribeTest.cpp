/*
 * Checks the text that describes a view tree, the path to one view, and the number and quoting
 * helpers beneath them. Two tests share one screen, which mixes views that print with views that
 * must be left out. The expected strings repeat its texts, order and frames, so a change to the
 * screen has to be made in them as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "UITestFixture.hpp"

namespace ui_describetest {

using namespace platform;

using DescribeTest = UITest;

// A small sign-in screen with the cases that must not print.
void buildScreen(UITest& test, const std::shared_ptr<Window>& window) {
    // A plain view that gets no line by default, so its children print directly under the window.
    // Its origin at y = 44 is added to their frames when these print in window coordinates.
    auto form = std::make_shared<View>(Rect{0, 44, 375, 700});
    window->addSubview(form);
    auto title = std::make_shared<Label>(Rect{20, 0, 335, 40});
    // The inner quotes make the output show its escaping.
    title->setText("Welcome \"back\"");
    title->setAccessibilityTraits(AccessibilityTrait::Header);
    form->addSubview(title);
    auto signIn = std::make_shared<Button>(Button::Type::System, Rect{20, 60, 335, 44});
    signIn->setTitle("Sign in");
    signIn->setAccessibilityIdentifier("signin");
    form->addSubview(signIn);
    auto help = std::make_shared<Button>(Button::Type::System, Rect{20, 110, 335, 44});
    help->setTitle("Help");
    help->setEnabled(false);
    // Differs from the title, so the line has to show both texts.
    help->setAccessibilityLabel("Get help");
    form->addSubview(help);
    auto remember = std::make_shared<Toggle>();
    remember->setFrame({20, 160, 51, 31});
    remember->setOn(true);
    form->addSubview(remember);
    auto period = std::make_shared<SegmentPicker>(std::vector<std::string>{"Day", "Week"});
    period->setFrame({20, 200, 200, 30});
    period->setSelectedSegmentIndex(1);
    form->addSubview(period);
    auto slider = std::make_shared<Slider>();
    slider->setFrame({20, 240, 200, 30});
    slider->setValue(0.5);
    form->addSubview(slider);
    auto progress = std::make_shared<ProgressView>();
    progress->setFrame({20, 280, 200, 4});
    // As a float this is slightly more than 0.4 once widened to double; the rounding to two
    // decimals prints it as 0.4.
    progress->setProgress(0.4f);
    form->addSubview(progress);

    // None of these print.
    auto hidden = std::make_shared<View>(Rect{0, 300, 100, 100});
    hidden->setHidden(true);
    // This label is not hidden itself; it must drop out because its parent is.
    auto inHidden = std::make_shared<Label>(Rect{0, 0, 50, 20});
    inHidden->setText("hidden");
    hidden->addSubview(inHidden);
    form->addSubview(hidden);
    auto transparent = std::make_shared<Label>(Rect{0, 400, 100, 20});
    transparent->setText("transparent");
    transparent->setAlpha(0);
    form->addSubview(transparent);
    auto clipper = std::make_shared<View>(Rect{0, 450, 100, 50});
    clipper->setClipsToBounds(true);
    // Placed at y = 60 in a parent 50 points high, so it lies wholly outside the parent's bounds,
    // and the clipping set above is what removes it.
    auto clipped = std::make_shared<Label>(Rect{0, 60, 100, 20});
    clipped->setText("clipped");
    clipper->addSubview(clipped);
    form->addSubview(clipper);
    // Starts at x = 400, beyond the form's width of 375. The form is not told to clip, so this is
    // a different case from the clipped label.
    auto offScreen = std::make_shared<Label>(Rect{400, 0, 100, 20});
    offScreen->setText("off screen");
    form->addSubview(offScreen);
    (void)test;
}

TEST_F(DescribeTest, TheScreenPrintsItsVisibleTreeWithTextsStatesAndTraits) {
    buildScreen(*this, window);
    driver->runUntilIdle();
    const std::string golden =
        "Window\n"
        "  Label \"Welcome \\\"back\\\"\" [header]\n"
        "  Button \"Sign in\" id=signin\n"
        "  Button \"Help\" disabled label=\"Get help\"\n"
        "  Toggle on\n"
        "  SegmentPicker segment=1 [\"Day\",\"Week\"]\n"
        "  Slider value=0.5\n"
        "  ProgressView progress=0.4\n";
    EXPECT_EQ(describe(*window), golden);
    EXPECT_EQ(describe(*window), golden) << "the same text each run";

    // The button's own y is 60 and the form's is 44, which gives 104 in the window.
    auto withFrames = describe(*window, {.frames = true});
    EXPECT_NE(withFrames.find("Button \"Sign in\" id=signin frame=(20,104,335,44)\n"), std::string::npos) << withFrames;
    // With every view printed, the form gets its own line and the labels and controls move one
    // level deeper.
    auto everything = describe(*window, {.everyView = true});
    EXPECT_NE(everything.find("\n  View\n    Label"), std::string::npos) << everything;
}

TEST_F(DescribeTest, NumbersAndPathsReadAsTheDriverPrintsThem) {
    struct Case {
        double value;
        const char* text;
    };
    // Numbers round to two decimals and drop trailing zeros, so 12.3456 gives 12.35 and 2 stays 2.
    // The double nearest 1.005 lies just below it and rounds to 1.00, printed as 1. Rounding
    // -0.001 gives a zero, which must not keep its minus sign.
    for (auto c : {Case{0.5, "0.5"}, Case{2, "2"}, Case{-0.333, "-0.33"}, Case{1.005, "1"}, Case{-0.001, "0"},
                   Case{12.3456, "12.35"}})
        EXPECT_EQ(DescribeNode::number(c.value), c.text) << c.value;
    EXPECT_EQ(DescribeNode::quoted("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");

    buildScreen(*this, window);
    auto signIn = driver->findByIdentifier("signin");
    // Stops the test on a failed lookup, since the next line dereferences the result.
    ASSERT_TRUE(signIn) << driver->lastFailure();
    EXPECT_EQ(describePath(*signIn), "Window > Button \"Sign in\" id=signin");
    EXPECT_FALSE(driver->findByText("Nowhere"));
    // A failed lookup leaves a message that ends with the description of the tree, so it must be
    // read after the lookup it belongs to.
    EXPECT_NE(driver->lastFailure().find("no view with text \"Nowhere\" in:\nWindow\n"), std::string::npos)
        << driver->lastFailure();
}

}  // namespace ui_describetest
