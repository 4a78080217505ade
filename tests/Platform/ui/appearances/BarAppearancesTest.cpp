/*
 * Checks which look a navigation bar uses and how that look is drawn. The fixture shows a
 * navigation controller holding one screen, and the tests push a second screen whose navigation
 * item may carry an appearance of its own. The result is read back from the bar's current
 * appearance or from the pixels of a snapshot. One test needs no bar and works on the appearance
 * value alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace ui_barappearancestest {
namespace {

using namespace platform;
using Background = NavigationBarAppearance::Background;

class BarAppearancesTest : public UITest {
protected:
    // The base is set up first because the window and driver used below come from it. The run at
    // the end lets the first screen settle before a test changes anything.
    void SetUp() override {
        UITest::SetUp();
        root->setTitle("Learn");
        top->setTitle("Lesson");
        navigation = NavigationController::withRoot(root);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    // Both screens exist before SetUp gives them titles. `top` stays off the stack until a test
    // pushes it, while `navigation` has to wait for SetUp because it is built around `root`.
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> top = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation;
};

// An item's own appearance stands in for the bar's standard one only while the item is on top.
TEST_F(BarAppearancesTest, AnItemsOwnAppearanceIsUsedWhileItIsOnTop) {
    // The bar is opaque and the item transparent, so the background kind alone tells whose
    // appearance is in use.
    auto bar = navigation->navigationBar();
    NavigationBarAppearance barLook;
    barLook.configureWithOpaqueBackground();
    bar->setStandardAppearance(barLook);
    NavigationBarAppearance clear;
    clear.configureWithTransparentBackground();
    top->navigationItem()->setStandardAppearance(clear);

    // The item already has its appearance here, but its screen is not on the stack, so the bar
    // must ignore it.
    EXPECT_EQ(bar->currentAppearance().background, Background::Opaque);
    navigation->pushViewController(top, false);
    driver->runUntilIdle();
    EXPECT_EQ(bar->currentAppearance().background, Background::Transparent);
    EXPECT_EQ(bar->standardAppearance().background, Background::Opaque) << "the bar's own stays";

    NavigationBarAppearance opaque;
    opaque.configureWithOpaqueBackground();
    top->navigationItem()->setStandardAppearance(opaque);
    // The driver is not run between the setter and this check: an item on top has to pass its new
    // appearance on directly.
    EXPECT_EQ(bar->currentAppearance().background, Background::Opaque) << "a change shows at once";
    // Put back to transparent before the pop, so that the opaque background seen afterwards can
    // only come from the bar.
    top->navigationItem()->setStandardAppearance(clear);

    (void)navigation->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(bar->currentAppearance().background, Background::Opaque);
    // An empty optional takes the item's appearance away, which differs from giving it a default
    // one: the bar's standard is used again.
    top->navigationItem()->setStandardAppearance(std::nullopt);
    navigation->pushViewController(top, false);
    driver->runUntilIdle();
    EXPECT_EQ(bar->currentAppearance().background, Background::Opaque) << "without one the bar's standard shows";
}

// Configuring a background resets the background and the shadow only: the button appearance stays.
TEST_F(BarAppearancesTest, ConfiguringABackgroundKeepsTheButtonAppearance) {
    // The button appearance, background colour and shadow colour are filled in first, so the
    // checks can tell what a configure call clears from what was never set.
    NavigationBarAppearance look;
    BarButtonItemAppearance buttons;
    buttons.normalTitleColor = Color::red();
    look.buttonAppearance = buttons;
    look.backgroundColor = Color::green();
    look.shadowColor = Color::blue();
    look.configureWithTransparentBackground();
    EXPECT_EQ(look.background, Background::Transparent);
    EXPECT_FALSE(look.backgroundColor);
    EXPECT_FALSE(look.shadowColor);
    ASSERT_TRUE(look.buttonAppearance);
    EXPECT_EQ(look.buttonAppearance->normalTitleColor, Color::red());
    // The buttons are not set again between the three configure calls, so the same value has to
    // survive them in turn.
    look.configureWithOpaqueBackground();
    EXPECT_EQ(look.background, Background::Opaque);
    EXPECT_EQ(look.buttonAppearance, buttons);
    look.configureWithDefaultBackground();
    EXPECT_EQ(look.buttonAppearance, buttons);
    EXPECT_NE(look, NavigationBarAppearance{}) << "the buttons tell two looks apart";
}

// A plain item's title is drawn in the button appearance's colour; the back button keeps the tint.
TEST_F(BarAppearancesTest, TheButtonAppearanceColoursPlainItemTitles) {
    auto bar = navigation->navigationBar();
    // Blue tint and red titles are far apart, so a pixel's colour shows which of the two was used
    // to draw it.
    bar->setTintColor(Color(0, 0, 1, 1));
    navigation->pushViewController(top, false);
    top->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>("Done", BarButtonItem::Style::Plain, nullptr, Action()));
    struct Case {
        const char* name;
        std::optional<Color> title;
        bool red;
    };
    // The screen stays pushed for both cases; replacing its item's appearance is enough to restyle
    // the bar at the next layout.
    for (const Case& c : {Case{"no button appearance", std::nullopt, false}, Case{"red titles", Color(1, 0, 0, 1), true}}) {
        SCOPED_TRACE(c.name);
        NavigationBarAppearance look;
        look.configureWithOpaqueBackground();
        look.backgroundColor = Color::white();
        // Without a title colour the whole button appearance stays unset, so the first case tests
        // its absence and not an empty one.
        if (c.title) look.buttonAppearance = BarButtonItemAppearance{c.title};
        top->navigationItem()->setStandardAppearance(look);
        window->layoutIfNeeded();
        auto image = snapshot(*bar, 2);
        // Takes points and reads a picture made at scale 2, four bytes to a pixel. Point (300, 10)
        // becomes pixel (600, 20), at byte (20 * width + 600) * 4. Alpha is left out.
        auto at = [&](double x, double y) {
            auto px = std::size_t(x * 2), py = std::size_t(y * 2);
            const std::uint8_t* p = &image->rgba()[(py * image->width() + px) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // Half a point is one pixel at this scale, so no pixel in the band from y 10 to 34 is
        // skipped. One match is enough, since thin strokes cover few pixels.
        auto inks = [&](double x0, double x1, auto matches) {
            for (double x = x0; x < x1; x += 0.5)
                for (double y = 10; y < 34; y += 0.5)
                    if (matches(at(x, y))) return true;
            return false;
        };
        // The limits are loose so that blended glyph edges may still count, yet the white
        // background fails both tests because its other channels are above 120.
        auto red = [](const std::vector<int>& p) { return p[0] > 200 && p[1] < 120 && p[2] < 120; };
        auto blue = [](const std::vector<int>& p) { return p[2] > 200 && p[0] < 120 && p[1] < 120; };
        // Looking for both colours in the same area proves that the title was drawn at all, and
        // not merely that the wrong colour is missing.
        EXPECT_EQ(inks(300, 370, red), c.red) << "Done";
        EXPECT_EQ(inks(300, 370, blue), !c.red) << "Done";
        EXPECT_TRUE(inks(8, 28, blue)) << "the back chevron keeps the tint";
    }
}

}  // namespace
}  // namespace ui_barappearancestest
