/*
 * Checks that the window's display counter rises when its pixels change and stays put when they do
 * not. The first test draws the window before and after each change, so that the counter is
 * compared with real pixels. The others cover an idle window, a view outside any window, and an
 * animation from its first frame until the counter comes to rest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "UITestFixture.hpp"

namespace ui_displaygenerationtest {

using namespace platform;

class DisplayGenerationTest : public UITest {
protected:
    // Draws the window at scale 1 into a fresh buffer of four bytes per pixel, with rows packed at
    // width times 4. The buffer starts zeroed, and a failed drawing marks the test as failed but
    // still returns it.
    std::vector<std::uint8_t> pixels() {
        Size size = window->bounds().size;
        std::vector<std::uint8_t> data(std::size_t(size.width) * std::size_t(size.height) * 4);
        EXPECT_TRUE(drawView(*window, data.data(), int(size.width), int(size.height), int(size.width) * 4, 1));
        return data;
    }
};

// Whatever changes the window's pixels moves its counter on: the drawing views' own state, the
// layers, the tree, the traits.
TEST_F(DisplayGenerationTest, EveryChangeOfThePixelsMovesTheCounterOn) {
    window->setBackgroundColor(Color::white());
    auto label = add<Label>(window, {20, 40, 300, 30});
    label->setText("Hello");
    auto button = add<Button>(window, {20, 80, 120, 44}, Button::Type::System);
    button->setTitle("Press");
    auto image = add<ImageView>(window, {20, 140, 40, 40});
    auto progress = add<ProgressView>(window, {20, 200, 200, 4});
    auto toggle = add<Toggle>(window, {20, 220, 51, 31});
    auto field = add<TextField>(window, {20, 260, 300, 36});
    auto box = add<View>(window, {20, 320, 100, 100});
    // Without a fill the box would draw nothing, and hiding, moving or turning it would leave the
    // pixels as they were.
    box->setBackgroundColor(Color{0.2, 0.4, 0.9, 1});
    auto extra = std::make_shared<Layer>();
    extra->setBounds({0, 0, 20, 20});
    extra->setPosition({30, 30});
    extra->setBackgroundColor(Color{1, 0, 0, 1});
    // Lets the setup's own changes finish, so that they are not credited to the first case.
    driver->settle();

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in order on one window and keep their effects, so some depend on earlier ones:
    // the box must be hidden before it can be shown again, and the sublayer added before it can be
    // removed. Progress and toggle pass false to change without animating. The image's 16 bytes
    // are 2 by 2 pixels of 4 bytes.
    const Case cases[] = {
        {"label text", [&] { label->setText("Changed"); }},
        {"label colour", [&] { label->setTextColor(Color{1, 0, 0, 1}); }},
        {"label alignment", [&] { label->setTextAlignment(TextAlignment::Right); }},
        {"button title", [&] { button->setTitle("Pressed"); }},
        {"button disabled", [&] { button->setEnabled(false); }},
        {"image", [&] { image->setImage(Image::withPixels(2, 2, Data(16, 0x80))); }},
        {"progress", [&] { progress->setProgress(0.7f, false); }},
        {"toggle", [&] { toggle->setOn(true, false); }},
        {"field text", [&] { (void)field->insertText("typed"); }},
        {"hidden", [&] { box->setHidden(true); }},
        {"shown again", [&] { box->setHidden(false); }},
        {"alpha", [&] { box->setAlpha(0.5); }},
        {"moved", [&] { box->setCenter({250, 420}); }},
        {"turned", [&] { box->setTransform(AffineTransform::makeRotation(0.3)); }},
        {"corner radius", [&] { box->layer()->setCornerRadius(20); }},
        {"sublayer added", [&] { box->layer()->addSublayer(extra); }},
        {"sublayer removed", [&] { extra->removeFromSuperlayer(); }},
        {"tint", [&] { window->setTintColor(Color{0, 0.6, 0, 1}); }},
        {"appearance", [&] { app->setAppearance(UserInterfaceStyle::Dark); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the reference drawing. The idle test below shows that a drawing does not
        // move the counter, so a rise comes from the change.
        auto before = window->displayGeneration();
        auto drawn = pixels();
        c.change();
        driver->settle();
        // A case that altered no pixel would prove nothing about the counter, so it ends the test.
        // Comparing inside the expression keeps gtest from printing the buffers on failure.
        ASSERT_TRUE(pixels() != drawn) << "the case changes nothing visible";
        EXPECT_GT(window->displayGeneration(), before);
    }
}

TEST_F(DisplayGenerationTest, AnIdleWindowAndChangesElsewhereLeaveItAlone) {
    auto label = add<Label>(window, {20, 40, 300, 30});
    label->setText("Hello");
    driver->settle();
    auto before = window->displayGeneration();
    for (int i = 0; i < 20; ++i) {
        // An empty block gives the main queue a turn to run without touching any view.
        DispatchQueue::main()->async([] {});
        driver->runUntilIdle();
    }
    (void)pixels();
    EXPECT_EQ(window->displayGeneration(), before) << "empty turns and a drawing";
    // This label has no superview, so its new text alters nothing that the window shows.
    auto away = std::make_shared<Label>();
    away->setText("not in the window");
    driver->runUntilIdle();
    EXPECT_EQ(window->displayGeneration(), before);
}

TEST_F(DisplayGenerationTest, AnAnimationMovesItOnEachTurnUntilItEndsAndOnceAfter) {
    auto box = add<View>(window, {20, 40, 100, 100});
    box->setBackgroundColor(Color{0.2, 0.4, 0.9, 1});
    driver->settle();
    View::animate(0.2, [&] { box->setAlpha(0.2); });
    driver->runUntilIdle();
    int frames = 0;
    // At 60 frames a second, 0.2 seconds is about 12 frames, so the check for at least 10 leaves
    // room for rounding at the ends. The limit of 100 stops the loop if the animation never
    // finishes.
    while (window->isAnimating() && frames < 100) {
        // Taken anew for each frame, so every single step has to raise the counter, not just the
        // animation as a whole.
        auto before = window->displayGeneration();
        advance(1.0 / 60);
        EXPECT_GT(window->displayGeneration(), before) << "frame " << frames;
        ++frames;
    }
    EXPECT_GE(frames, 10);
    EXPECT_FALSE(window->isAnimating());
    auto last = window->displayGeneration();
    driver->runUntilIdle();
    advance(1.0 / 60);
    auto settled = window->displayGeneration();
    // The turn after the end may move the counter once more or not at all, so both are accepted
    // here. From this value on it must stay the same.
    EXPECT_GE(settled, last);
    advance(1.0 / 60);
    driver->runUntilIdle();
    EXPECT_EQ(window->displayGeneration(), settled) << "it stops moving once the animation is over";
}

}  // namespace ui_displaygenerationtest
