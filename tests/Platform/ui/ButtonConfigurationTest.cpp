#include <gtest/gtest.h>

#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "UITestFixture.hpp"
#include "tests/support/ImagePixels.hpp"

namespace ui_buttonconfigurationtest {

using namespace platform;
using zovatest::distance;
using zovatest::pixelOf;
using zovatest::RGB;

class ButtonConfigurationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window->setBackgroundColor(Color::white());
    }
    static ButtonConfiguration joinCapsule() {
        auto configuration = ButtonConfiguration::filled();
        configuration.baseBackgroundColor = Color::fromHex(0x1F6FD1);
        configuration.buttonSize = ButtonConfiguration::ButtonSize::Small;
        configuration.cornerStyle = ButtonConfiguration::CornerStyle::Capsule;
        configuration.title = "JOIN";
        configuration.contentInsets = EdgeInsets{4, 11, 4, 11};
        configuration.titleTextAttributesTransformer = [](TextAttributes attributes) {
            attributes.font = Font::systemFont(11, FontWeight::Semibold);
            return attributes;
        };
        return configuration;
    }
};

// The configuration's title, font, colour and insets replace the button's own while it is set,
// and the button's own come back when it is cleared.
TEST_F(ButtonConfigurationTest, ReplacesTheOwnTitleAndInsetsWhileSet) {
    auto button = add<Button>(window, Rect{40, 100, 120, 30}, Button::Type::Custom);
    button->setTitle("Own title");
    button->setTitleColor(Color::fromHex(0x228B22));
    button->setContentEdgeInsets({10, 20, 10, 20});
    const Size own = button->intrinsicContentSize();

    button->setConfiguration(joinCapsule());
    window->layoutIfNeeded();
    EXPECT_EQ(button->currentTitle(), "JOIN");
    EXPECT_EQ(button->titleLabel()->text(), "JOIN");
    EXPECT_EQ(button->accessibilityLabel(), "JOIN");
    ASSERT_TRUE(button->titleLabel()->attributedText());
    bool semibold11 = false;
    button->titleLabel()->attributedText()->enumerate(TextAttribute::Font, {0, 4}, false, [&](const TextAttributes& a, TextRange, bool&) {
        semibold11 = a.font && a.font->pointSize() == 11 && a.font->weight() == FontWeight::Semibold;
    });
    EXPECT_TRUE(semibold11) << "the rule's font";
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white()) << "white over a filled background";
    const Size title = button->titleLabel()->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(button->intrinsicContentSize().width, title.width + 22);
    EXPECT_DOUBLE_EQ(button->intrinsicContentSize().height, title.height + 8);
    EXPECT_NE(describe(*window).find("Button \"JOIN\" filled capsule"), std::string::npos) << describe(*window);

    button->setConfiguration(std::nullopt);
    EXPECT_EQ(button->currentTitle(), "Own title");
    EXPECT_EQ(button->titleLabel()->text(), "Own title");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::fromHex(0x228B22));
    EXPECT_EQ(button->intrinsicContentSize(), own);
}

// A filled capsule paints its colour through the middle and rounds both ends fully (a corner
// pixel stays the window's); a plain configuration paints nothing.
TEST_F(ButtonConfigurationTest, AFilledCapsuleRoundsItsEnds) {
    struct Case {
        const char* name;
        ButtonConfiguration::Style style;
        ButtonConfiguration::CornerStyle corners;
        bool middleFilled, cornerFilled;
    } cases[] = {
        {"filled capsule", ButtonConfiguration::Style::Filled, ButtonConfiguration::CornerStyle::Capsule, true, false},
        {"filled, fixed corners", ButtonConfiguration::Style::Filled, ButtonConfiguration::CornerStyle::Fixed, true, false},
        {"plain", ButtonConfiguration::Style::Plain, ButtonConfiguration::CornerStyle::Capsule, false, false},
    };
    const RGB blue{0x1F, 0x6F, 0xD1}, white{255, 255, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = add<Button>(window, Rect{40, 100, 120, 40}, Button::Type::Custom);
        auto configuration = joinCapsule();
        configuration.style = c.style;
        configuration.cornerStyle = c.corners;
        configuration.title = std::nullopt;
        button->setConfiguration(configuration);
        window->layoutIfNeeded();
        auto image = snapshot(*window, 1);
        EXPECT_LE(distance(pixelOf(*image, 100, 120), c.middleFilled ? blue : white), 8);
        EXPECT_LE(distance(pixelOf(*image, 40, 100), white), 8) << "the corner";
        // 4 points in from the left end, 2 below the top: inside the fill past a 6-point corner,
        // outside a 20-point capsule end.
        const bool capsule = c.corners == ButtonConfiguration::CornerStyle::Capsule;
        EXPECT_LE(distance(pixelOf(*image, 44, 102), c.middleFilled && !capsule ? blue : white), 8);
        button->removeFromSuperview();
    }
}

}  // namespace ui_buttonconfigurationtest

namespace ui_buttonconfigurationtest {

// Each corner style's radius, capped at half the shorter side, and drawn so. Read at four pixels a
// point along the corner's diagonal, d points in: the fill reaches there exactly when
// d >= r (1 - 1/sqrt 2), and the points are chosen well clear of each radius's edge.
TEST_F(ButtonConfigurationTest, EachCornerStyleRoundsByItsRadius) {
    const RGB blue{0x1F, 0x6F, 0xD1}, white{255, 255, 255};
    // Pixel columns of the 4x picture, d = 1.375, 2.125, 2.875 and 4.375 points from the corner.
    const int columns[] = {165, 168, 171, 177};
    const struct {
        ButtonConfiguration::CornerStyle corners;
        const char* name;
        double radius;         // at 200 x 40
        double radiusOfSmall;  // at 40 x 10
        bool filled[4];
    } cases[] = {
        {ButtonConfiguration::CornerStyle::Small, "small", 4, 4, {true, true, true, true}},
        {ButtonConfiguration::CornerStyle::Fixed, "fixed", 6, 5, {false, true, true, true}},
        {ButtonConfiguration::CornerStyle::Medium, "medium", 8, 5, {false, false, true, true}},
        {ButtonConfiguration::CornerStyle::Large, "large", 12, 5, {false, false, false, true}},
        {ButtonConfiguration::CornerStyle::Capsule, "capsule", 20, 5, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = ButtonConfiguration::filled();
        configuration.baseBackgroundColor = Color::fromHex(0x1F6FD1);
        configuration.cornerStyle = c.corners;
        EXPECT_STREQ(ButtonConfiguration::cornerStyleName(c.corners), c.name);
        EXPECT_DOUBLE_EQ(configuration.backgroundCornerRadius({200, 40}), c.radius);
        EXPECT_DOUBLE_EQ(configuration.backgroundCornerRadius({40, 10}), c.radiusOfSmall);
        auto button = add<Button>(window, Rect{40, 100, 200, 40}, Button::Type::Custom);
        button->setConfiguration(configuration);
        window->layoutIfNeeded();
        auto image = snapshot(*window, 4);
        ASSERT_TRUE(image);
        EXPECT_LE(distance(pixelOf(*image, 560, 480), blue), 8) << "the middle";
        for (int i = 0; i < 4; ++i) {
            const int x = columns[i], y = 400 + (columns[i] - 160);
            EXPECT_LE(distance(pixelOf(*image, x, y), c.filled[i] ? blue : white), 24) << "pixel " << x << "," << y;
        }
        button->removeFromSuperview();
    }
}

}  // namespace ui_buttonconfigurationtest
