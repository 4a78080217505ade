/*
 * Puts a two-colour gradient view and a button with a press highlight into a window and checks
 * both their state and their drawn pixels. A colour setter writes the gradient layer's colours at
 * once, while a new direction waits in a plain field until updateGradient() moves the layer's
 * start and end points. The button's background is sampled in the middle of a simulated press and
 * again once the press is over. Each snapshot follows a run to idle, so it shows a settled view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/HighlightButton.hpp"

namespace gradienthighlighttest {
namespace {

using kittest::pixelAt;
using platform::Color;
using platform::Point;
using zova::GradientDirection;
using zova::GradientView;
using zova::HighlightButton;

using GradientViewAndHighlightButtonTest = UITest;

TEST_F(GradientViewAndHighlightButtonTest, ANewGradientIsClearAndOneColourAlreadyReachesTheLayer) {
    auto view = std::make_shared<GradientView>(platform::Rect{0, 0, 40, 40});
    EXPECT_EQ(view->direction, GradientDirection::vertical);
    EXPECT_EQ(view->firstColor(), Color::clear());
    EXPECT_EQ(view->secondColor(), Color::clear());
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::GradientLayer>(view->layer())) << "the view's own layer";
    window->addSubview(view);
    driver->runUntilIdle();
    EXPECT_EQ(pixelAt(*platform::snapshot(*view, 1), 20, 20).a, 0) << "nothing visible";

    view->setFirstColor(Color::red());
    // Both entries are written even when one colour has been set; the unset one stays clear, so
    // the list keeps its two stops in first, second order.
    EXPECT_EQ(view->gradientLayer()->colors, (std::vector<Color>{Color::red(), Color::clear()}));
    view->setSecondColor(Color::blue());
    EXPECT_EQ(view->gradientLayer()->colors, (std::vector<Color>{Color::red(), Color::blue()}));
}

TEST_F(GradientViewAndHighlightButtonTest, TheDirectionTakesEffectOnUpdateAndSwitchingBackLooksVertical) {
    auto view = std::make_shared<GradientView>(platform::Rect{0, 0, 100, 100});
    window->addSubview(view);
    view->setFirstColor(Color::red());
    view->setSecondColor(Color::blue());
    auto layer = view->gradientLayer();

    view->direction = GradientDirection::horizontal;
    // The points are in unit coordinates: x 0.5 with y from 0 to 1 runs down the middle, and (0,
    // 0) to (1, 0) runs across.
    EXPECT_EQ(layer->startPoint, (Point{0.5, 0})) << "no change hook: the points stay until the update";
    EXPECT_EQ(layer->endPoint, (Point{0.5, 1}));
    view->updateGradient();
    EXPECT_EQ(layer->startPoint, (Point{0, 0}));
    EXPECT_EQ(layer->endPoint, (Point{1, 0}));
    driver->runUntilIdle();
    auto across = platform::snapshot(*view, 1);
    auto left = pixelAt(*across, 2, 50), right = pixelAt(*across, 97, 50), topMiddle = pixelAt(*across, 50, 2),
         bottomMiddle = pixelAt(*across, 50, 97);
    // Column 2 of 100 lies about 2.5 percent along, so red is near 0.975 × 255 = 249 and blue near
    // 6, inside the limits of 240 and 15.
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);
    EXPECT_NEAR(topMiddle.r, bottomMiddle.r, 3) << "left to right: one colour down each column";

    view->direction = GradientDirection::vertical;
    view->updateGradient();
    driver->runUntilIdle();
    auto down = platform::snapshot(*view, 1);
    EXPECT_GT(pixelAt(*down, 50, 2).r, 240);
    EXPECT_GT(pixelAt(*down, 50, 97).b, 240);
    EXPECT_NEAR(pixelAt(*down, 2, 50).r, pixelAt(*down, 97, 50).r, 3) << "top to bottom again";
}

TEST_F(GradientViewAndHighlightButtonTest, APressShowsTheSystemFillAndReleaseClearsItWhateverTheColourBefore) {
    // One round starts without a background and one with orange. Both must end clear, so releasing
    // does not bring the earlier colour back.
    for (auto before : {std::optional<Color>{}, std::optional<Color>{Color::orange()}}) {
        auto button = std::make_shared<HighlightButton>(platform::Rect{20, 100, 120, 44});
        button->setTitle("Open");
        if (before) button->setBackgroundColor(before);
        window->addSubview(button);
        driver->runUntilIdle();

        std::optional<Color> whilePressed;
        bool highlightedWhilePressed = false;
        // The block writes to locals by reference, so it has to run inside this round: it is due
        // at 0.1 s, within the 0.3 s hold.
        platform::DispatchQueue::main()->asyncAfter(0.1, [&] {
            whilePressed = button->backgroundColor();
            highlightedWhilePressed = button->isHighlighted();
        });
        ASSERT_TRUE(driver->longPress(button, 0.3));
        EXPECT_TRUE(highlightedWhilePressed);
        ASSERT_TRUE(whilePressed);
        EXPECT_EQ(*whilePressed, platform::SystemColor::systemFill());
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(button->backgroundColor(), Color::clear()) << "released";
        button->removeFromSuperview();
    }
}

}  // namespace
}  // namespace gradienthighlighttest
