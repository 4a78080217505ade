/*
 * Builds system buttons in a white window, changes their state or a shared setting, and checks the
 * result in two ways: through the labels' and images' own values, and through pixels of a window
 * snapshot. The fixture's helpers lay the window out before they return, so frames can be read and
 * snapshots taken straight away. Snapshots are taken at scale 1, which lets a point in window
 * coordinates serve as a pixel index.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "UITestFixture.hpp"
#include "tests/support/ImagePixels.hpp"

namespace ui_buttonlooktest {

using namespace platform;
using zovatest::distance;
using zovatest::pixelOf;
using zovatest::RGB;

// Scales channels from 0..1 to 0..255, rounding to the nearest whole number, so 0.5 gives 128.
// Alpha is dropped, which is why the state test compares it on its own.
RGB rgb(Color c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

class ButtonLookTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A known white background lets the state test tell a missing plate from a drawn one.
        window->setBackgroundColor(Color::white());
    }
    std::shared_ptr<Button> systemButton(const std::string& title, Rect frame = {40, 100, 200, 44}) {
        auto b = add<Button>(window, frame, Button::Type::System);
        b->setTitle(title);
        window->layoutIfNeeded();
        return b;
    }
    // Changes one field of a copy and sets the whole back, so the other settings keep their
    // values. The run until idle lets the change reach the views before the layout, and a snapshot
    // taken afterwards shows it.
    void setButtonShapes(bool on) {
        auto settings = Accessibility::shared().settings();
        settings.buttonShapes = on;
        Accessibility::shared().setSettings(settings);
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }
};

// Each state's look where the button sets nothing for it: the title's colour and whether a plate
// of the tint sits behind it (a pixel just before the title, inside the plate).
TEST_F(ButtonLookTest, StatesWithoutValuesOfTheirOwnDrawThePlatformsLook) {
    struct Case {
        const char* name;
        bool highlighted, selected;
        std::optional<Color> ownColor;  // set for the case's state
        double alpha;                   // of the title colour, against the tint's
        bool plate;
    };
    const Color own = Color::fromHex(0x228B22);
    const Case cases[] = {
        {"normal", false, false, {}, 1, false},
        {"highlighted: dimmed", true, false, {}, Button::HighlightedAlpha, false},
        {"selected: the tint's plate", false, true, {}, 1, true},
        {"highlighted with its own colour", true, false, own, 1, false},
        {"selected with its own colour: no plate", false, true, own, 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = systemButton("Continue");
        // The state is a bit mask in which normal is 0. A case's own colour is stored for exactly
        // this state, before the button enters it.
        unsigned state = (c.highlighted ? ControlState::Highlighted : 0) | (c.selected ? ControlState::Selected : 0);
        if (c.ownColor) b->setTitleColor(c.ownColor, state);
        b->setHighlighted(c.highlighted);
        b->setSelected(c.selected);
        window->layoutIfNeeded();
        Color text = b->titleLabel()->textColor();
        // An own colour wins over everything. Without one, a plate takes the background colour for
        // its title so that it stands out from the tint, and otherwise the title is the tint
        // itself.
        Color expected = c.ownColor ? *c.ownColor : c.plate ? SystemColor::systemBackground() : b->tintColor();
        EXPECT_EQ(rgb(text.resolved(UserInterfaceStyle::Light)).r, rgb(expected.resolved(UserInterfaceStyle::Light)).r);
        // Dimming shows in alpha alone: a highlighted button without its own colour has the tint's
        // alpha times HighlightedAlpha, while one with its own colour keeps that colour's full
        // alpha.
        EXPECT_NEAR(text.a, expected.a * c.alpha, 1e-9);

        auto image = snapshot(*window, 1);
        Rect title = b->titleLabel()->convertRect(b->titleLabel()->bounds(), window.get());
        // Three pixels left of the title no glyph is drawn, so the pixel shows either plate or
        // window. A title starting at 101.5 is probed at 101 - 3 = 98.
        RGB beside = pixelOf(*image, int(title.minX()) - 3, int(title.midY()));
        RGB tint = rgb(b->tintColor().resolved(UserInterfaceStyle::Light));
        if (c.plate) EXPECT_LE(distance(beside, tint), 8);
        else EXPECT_LE(distance(beside, {255, 255, 255}), 8);
        // The next case puts its button at the same frame, so this one has to be gone before the
        // next snapshot.
        b->removeFromSuperview();
    }
}

TEST_F(ButtonLookTest, ImageAndTitleSitApart) {
    auto image = systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(17));
    auto both = systemButton("Bookmark");
    both->setImage(image);
    both->setContentEdgeInsets({0, 8, 0, 8});
    auto alone = add<Button>(window, {40, 200, 44, 44}, Button::Type::System);
    alone->setImage(image);
    window->layoutIfNeeded();
    // Both frames are in the button's own coordinates, so the space left of the image can be
    // compared with the space right of the title. A pair 120 wide in this button of 200 would
    // leave 40 on either side.
    Rect i = both->imageView()->frame(), t = both->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(t.minX() - i.maxX(), Button::ImageTitleSpacing);
    EXPECT_NEAR(i.minX() - 0, both->bounds().width() - t.maxX(), 1e-9) << "the pair is centred";
    // The 16 is the left and right content inset of 8 each. The second button has no insets, so
    // its width is exactly that of the image.
    EXPECT_DOUBLE_EQ(both->intrinsicContentSize().width, i.width() + Button::ImageTitleSpacing + t.width() + 16);
    EXPECT_DOUBLE_EQ(alone->intrinsicContentSize().width, image->size().width) << "no gap without a title";
}

// Button shapes underline the title, also beside an image, and the line stays under the text:
// every pixel the setting changes lies within the title's extent.
TEST_F(ButtonLookTest, ButtonShapesUnderlineOnlyTheTitle) {
    auto plain = systemButton("Continue", {40, 100, 300, 44});
    auto withImage = systemButton("Bookmark", {40, 200, 300, 44});
    withImage->setImage(systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(17)));
    window->layoutIfNeeded();
    // The two snapshots differ by the setting alone, so a changed pixel inside a button's frame
    // comes from the button shapes.
    auto before = snapshot(*window, 1);
    setButtonShapes(true);
    auto after = snapshot(*window, 1);
    EXPECT_NE(describe(*window).find("Button \"Bookmark\" underlined"), std::string::npos) << describe(*window);
    for (auto& b : {plain, withImage}) {
        SCOPED_TRACE(*b->currentTitle());
        Rect frame = b->convertRect(b->bounds(), window.get());
        Rect title = b->titleLabel()->convertRect(b->titleLabel()->bounds(), window.get());
        // Differences of up to 24 are ignored. The title's extent gets one point of slack on both
        // sides, because its edges can fall between pixels.
        int changed = 0, outside = 0;
        for (int y = int(frame.minY()); y < int(frame.maxY()); ++y)
            for (int x = int(frame.minX()); x < int(frame.maxX()); ++x)
                if (distance(pixelOf(*before, x, y), pixelOf(*after, x, y)) > 24) {
                    ++changed;
                    if (x < title.minX() - 1 || x > title.maxX() + 1) ++outside;
                }
        EXPECT_GT(changed, 20) << "an underline is drawn";
        EXPECT_EQ(outside, 0) << "nothing drawn beside the title";
    }
    // The setting lives in a shared object and not in this window, so it is switched back for
    // whatever runs next.
    setButtonShapes(false);
}

}  // namespace ui_buttonlooktest
