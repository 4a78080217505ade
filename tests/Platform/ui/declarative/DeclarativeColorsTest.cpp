/*
 * Covers the text description of colours and the accessibility traits a node adds to its view. The
 * descriptions are checked as a table of colour and text pairs. The traits are checked on a live
 * row of buttons, where a tap changes the state, the body is built again and the views take over
 * the difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeclarativeHost.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"

namespace ui_declarativecolorstest {

using namespace platform;
using namespace platform::declarative;
using declarative::Button;

struct Described {
    Color color;
    std::string text;
};

class DeclarativeColorsDescriptionTest : public ::testing::TestWithParam<Described> {};

TEST_P(DeclarativeColorsDescriptionTest, IsStable) { EXPECT_EQ(Colors::description(GetParam().color), GetParam().text); }

// A standard colour gives its name; the others here give "sRGB" with red, green, blue and alpha,
// the alpha even when it is 1. Half-transparent red is therefore "sRGB 1 0 0 0.5". A third keeps
// sixteen digits, and a dynamic colour adds "dark" and its second set of values.
INSTANTIATE_TEST_SUITE_P(
    StandardAndOther, DeclarativeColorsDescriptionTest,
    ::testing::Values(Described{Colors::white(), "white"}, Described{Colors::black(), "black"},
                      Described{Colors::gray(), "gray"}, Described{Colors::red(), "red"},
                      Described{Colors::orange(), "orange"}, Described{Colors::yellow(), "yellow"},
                      Described{Colors::green(), "green"}, Described{Colors::blue(), "blue"},
                      Described{Colors::purple(), "purple"},
                      // Close to a standard colour is not that colour.
                      Described{Color(1, 0, 0, 0.5), "sRGB 1 0 0 0.5"},
                      Described{Color(0.96, 0.96, 0.87), "sRGB 0.96 0.96 0.87 1"},
                      Described{Color(1.0 / 3, 0.25, 0.1), "sRGB 0.3333333333333333 0.25 0.1 1"},
                      Described{Color::dynamic(Color(1, 1, 1), Color(0, 0, 0)), "sRGB 1 1 1 1 dark 0 0 0 1"}));

class DeclarativeColorsTest : public declarative_test::DeclarativeHost {};

// Added traits follow the state: a selected row of two buttons, the selection moved by a tap.
struct Picker {
    State<int> selected = 0;
    Node body() const {
        // The state is captured by copy, yet a set made through a button's copy has to reach the
        // next body, so the copies stand for one shared value.
        auto item = [selected = selected](int index) {
            return Button(Text("Item " + std::to_string(index)), [selected, index] { selected.set(index); })
                .accessibilityAddTraits(selected.get() == index ? AccessibilityTrait::Selected : AccessibilityTrait::None);
        };
        return Row({item(0), item(1)});
    }
};

TEST_F(DeclarativeColorsTest, AddedTraitsJoinTheViewsOwnAndGoWhenNoLongerAdded) {
    show(Node(Picker{}));
    auto first = driver->findByLabel("Item 0");
    auto second = driver->findByLabel("Item 1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->accessibilityTraits(), AccessibilityTrait::Button | AccessibilityTrait::Selected);
    EXPECT_EQ(second->accessibilityTraits(), AccessibilityTrait::Button);

    second->setAccessibilityTraits(AccessibilityTrait::Header);  // set by someone else: stays
    ASSERT_TRUE(tapLabel("Item 1"));
    driver->runUntilIdle();
    // Only the added trait goes; the one the button has by itself remains. The same view pointer
    // is read as before the tap, so the view must be updated and not replaced.
    EXPECT_EQ(first->accessibilityTraits(), AccessibilityTrait::Button);
    // Three sources meet here: the button's own trait, the header set from outside and the
    // selection added by the node.
    EXPECT_EQ(second->accessibilityTraits(),
              AccessibilityTrait::Button | AccessibilityTrait::Header | AccessibilityTrait::Selected);
}

}  // namespace ui_declarativecolorstest
