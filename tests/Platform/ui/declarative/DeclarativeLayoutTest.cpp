/*
 * Checks the layout rules of the declarative nodes by comparing measured frames with figures
 * worked out by hand. The node under test is placed by inArea in the corner of a 300 by 400 area,
 * and frameOf measures labelled views from that corner, so the numbers do not depend on the device
 * or its safe area. One table covers stacks, frames, padding and grids; separate tests cover
 * contradictory limits, scrolling and the geometry reader.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../LogLines.hpp"
#include "DeclarativeHost.hpp"
#include "Platform/ui/layout/ScrollView.hpp"

namespace ui_declarativelayouttest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;

// A rectangle of its own size, found by its label.
Node box(const std::string& label, double width, double height) {
    return Fill(Color(0.5, 0.5, 0.5)).frame(width, height).accessibilityLabel(label);
}
// Takes whatever it is offered.
Node flexible(const std::string& label) { return Fill(Color(0.5, 0.5, 0.5)).accessibilityLabel(label); }

// The case's node at the top-leading corner of a 300 x 400 area, with the area's own rectangle
// ("area") to measure from.
Node inArea(const Node& content) {
    // The clear rectangle accepts the full 300 by 400 and so stretches the layers to the whole
    // area. Without it they would be only as large as the content, and the frame would centre them
    // instead of leaving the content at the corner.
    return Layers({Fill(Color::clear()).accessibilityLabel("area"), content}, {Alignment::topLeading()})
        .frame(300, 400);
}

class DeclarativeLayoutTest : public declarative_test::DeclarativeHost {
protected:
    // The labelled view's frame, from the area's top-leading corner.
    Rect frameOf(const std::string& label) {
        auto area = driver->findByLabel("area");
        auto view = driver->findByLabel(label);
        // A label that is not found gives a rectangle no case expects, so the comparison fails
        // instead of a null view being used.
        if (!area || !view) return {-1, -1, -1, -1};
        Rect inWindow = view->convertRect(view->bounds(), nullptr);
        // Both positions are taken in window coordinates, and subtracting the area's origin leaves
        // a position relative to the area.
        Point origin = area->convertPointToWindow({0, 0});
        return inWindow.offsetBy(-origin.x, -origin.y);
    }
};

// Columns show how the figures arise. The first is as wide as its widest child, 80, so a 50 wide
// box starts at (80 - 50) / 2 = 15, and the next box starts at 20 + 8 = 28. In the padding case
// the first box takes 10 + 20 + 10 = 40, so the second, with 5 above it, starts at 45.
TEST_F(DeclarativeLayoutTest, StacksFramesAndPaddingPlaceTheirContent) {
    struct Case {
        const char* name;
        Node node;
        // Expected frames by label, relative to the area; a label found nowhere in the window
        // fails its case.
        std::map<std::string, Rect> frames;
    };
    // Spacers: 300 - 40 - 60 leaves 200, so each takes 100, and b starts at 100 + 40 + 100 = 240.
    // With a minimum of 150 the row needs 400 and runs past the area, so b is at 350. Grid: the
    // last argument, 10, separates the rows, while the columns stand 8 apart. The second column is
    // 300 - 60 - 8 = 232 wide and starts at 68, so a 20 wide box centred in it is at 68 + 106 =
    // 174. The second row starts at 30 + 10 = 40.
    const std::vector<Case> cases = {
        {"a column centres its children, 8 apart",
         Column({box("a", 50, 20), box("b", 80, 30)}),
         {{"a", {15, 0, 50, 20}}, {"b", {0, 28, 80, 30}}}},
        {"a column aligned leading with its own spacing",
         Column({box("a", 50, 20), box("b", 80, 30)}, {.alignment = HorizontalAlignment::Leading, .spacing = 4}),
         {{"a", {0, 0, 50, 20}}, {"b", {0, 24, 80, 30}}}},
        {"a negative spacing overlaps",
         Column({box("a", 50, 20), box("b", 50, 20)}, {.spacing = -5}),
         {{"a", {0, 0, 50, 20}}, {"b", {0, 15, 50, 20}}}},
        {"a row aligned to the top and to the bottom",
         Column({Row({box("a", 20, 10), box("b", 20, 30)}, {.alignment = VerticalAlignment::Top, .spacing = 0}),
                 Row({box("c", 20, 10), box("d", 20, 30)}, {.alignment = VerticalAlignment::Bottom, .spacing = 0})},
                {.alignment = HorizontalAlignment::Leading, .spacing = 0}),
         {{"a", {0, 0, 20, 10}}, {"b", {20, 0, 20, 30}}, {"c", {0, 50, 20, 10}}, {"d", {20, 30, 20, 30}}}},
        {"layers aligned bottom-trailing",
         Layers({box("a", 100, 100), box("b", 20, 20)}, {Alignment::bottomTrailing()}),
         {{"a", {0, 0, 100, 100}}, {"b", {80, 80, 20, 20}}}},
        {"a spacer takes the free height",
         Column({box("a", 50, 20), Spacer(), box("b", 50, 20)}),
         {{"a", {0, 0, 50, 20}}, {"b", {0, 380, 50, 20}}}},
        {"spacers share the free width equally",
         Row({Spacer(), box("a", 40, 20), Spacer(), box("b", 60, 20)}, {.spacing = 0}),
         {{"a", {100, 0, 40, 20}}, {"b", {240, 0, 60, 20}}}},
        {"a spacer keeps its minimum length",
         Row({box("a", 200, 20), Spacer(150), box("b", 50, 20)}, {.spacing = 0}),
         {{"a", {0, 0, 200, 20}}, {"b", {350, 0, 50, 20}}}},
        {"the least flexible child is offered its share first",
         Row({flexible("a"), box("b", 100, 20)}, {.spacing = 0}),
         {{"a", {0, 0, 200, 400}}, {"b", {200, 190, 100, 20}}}},
        {"padding on every edge, and on chosen ones",
         Column({box("a", 50, 20).padding(10), box("b", 50, 20).padding(Edges::leading() | Edges::top(), 5)},
                {.alignment = HorizontalAlignment::Leading, .spacing = 0}),
         {{"a", {10, 10, 50, 20}}, {"b", {5, 45, 50, 20}}}},
        {"the default padding is 16", box("a", 50, 20).padding(), {{"a", {16, 16, 50, 20}}}},
        {"a flexible frame to the full width, content at its leading edge",
         Column({box("a", 50, 20).frame(FrameLimits{.maxWidth = Infinity, .alignment = Alignment::leading()}),
                 box("b", 50, 20).frame(FrameLimits{.maxWidth = Infinity, .alignment = Alignment::trailing()})},
                {.spacing = 0}),
         {{"a", {0, 0, 50, 20}}, {"b", {250, 20, 50, 20}}}},
        {"a flexible frame offers its limits",
         flexible("a").frame(FrameLimits{.minWidth = 40, .maxWidth = 120, .maxHeight = 60}),
         {{"a", {0, 0, 120, 60}}}},
        {"a fixed frame centres content that is smaller",
         box("a", 20, 20).frame(60, 40),
         {{"a", {20, 10, 20, 20}}}},
        {"a zero frame stays in the tree", Column({box("a", 0, 0), box("b", 10, 10)}), {{"a", {5, 0, 0, 0}}, {"b", {0, 8, 10, 10}}}},
        {"grid columns share the width; a column at its maximum gives the rest to the other",
         Grid({GridColumn{.maximum = 60}, GridColumn{}}, Group({box("a", 20, 20), box("b", 20, 30), box("c", 20, 20)}), 10),
         {{"a", {20, 5, 20, 20}}, {"b", {174, 0, 20, 30}}, {"c", {20, 40, 20, 20}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(inArea(c.node));
        for (const auto& [label, expected] : c.frames) {
            Rect got = frameOf(label);
            EXPECT_NEAR(got.minX(), expected.minX(), 0.01) << label;
            EXPECT_NEAR(got.minY(), expected.minY(), 0.01) << label;
            EXPECT_NEAR(got.width(), expected.width(), 0.01) << label;
            EXPECT_NEAR(got.height(), expected.height(), 0.01) << label;
        }
    }
}

// The frame contradicts itself on purpose, with a minimum of 200 above a maximum of 120. The
// button changes the text, which makes the body build the same contradiction again.
struct NarrowReadable {
    State<int> round = 0;
    Node body() const {
        return Column({Text("Round " + std::to_string(round.get())),
                       flexible("a").frame(FrameLimits{.minWidth = 200, .maxWidth = 120, .maxHeight = 10}),
                       Button("Again", [round = round] { round.set(round.get() + 1); })});
    }
};

TEST_F(DeclarativeLayoutTest, AMinimumAboveItsMaximumLogsOnceAndTheMaximumWins) {
    // Created before the first layout, so that a warning logged while showing is collected too.
    zovatest::UiLogLines log;
    show(inArea(NarrowReadable{}));
    ASSERT_TRUE(tapLabel("Again"));
    ASSERT_TRUE(tapLabel("Again"));
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("Round 2")) << text();
    EXPECT_NEAR(frameOf("a").width(), 120, 0.01);
    int warnings = 0;
    for (const auto& line : log.lines)
        if (line.find("minimum width 200") != std::string::npos && line.find("maximum wins") != std::string::npos) ++warnings;
    // The body has been evaluated for rounds 0, 1 and 2, yet the warning may appear just once.
    EXPECT_EQ(warnings, 1);
}

TEST_F(DeclarativeLayoutTest, AScrollTakesTheLengthOfferedAndItsContentItsIdealAlongTheAxis) {
    std::vector<Node> rows;
    // Ten rows of 100 with nine gaps of 8 make 1072, well over the 400 offered, so there is
    // something to scroll.
    for (int i = 0; i < 10; ++i) rows.push_back(box("row" + std::to_string(i), 50, 100));
    show(inArea(Scroll(Axis::Vertical, Column(rows), false)));
    auto scroll = std::dynamic_pointer_cast<ScrollView>(driver->findByClass("ScrollView"));
    ASSERT_TRUE(scroll) << text();
    EXPECT_EQ(scroll->bounds().size, (Size{300, 400}));
    EXPECT_EQ(scroll->contentSize(), (Size{300, 10 * 100 + 9 * 8}));
    EXPECT_FALSE(scroll->showsVerticalScrollIndicator());
    // Each row before it takes 100 + 8, so the tenth starts at 972, far below the visible part.
    EXPECT_NEAR(frameOf("row9").minY(), 9 * 108, 0.01);

    // The largest offset is 1072 - 400 = 672, so 500 is within range and the last row moves to 972
    // - 500 = 472.
    driver->scroll(scroll, {0, 500});
    EXPECT_NEAR(frameOf("row9").minY(), 9 * 108 - 500, 0.01) << "its content moves with it";
}

TEST_F(DeclarativeLayoutTest, AGeometryReaderGetsTheSizeOfferedAndItsWindowFrame) {
    // The box takes 50 of the 400 and the spacing is 0, so the reader is offered 300 by 350. It
    // writes what it was given into a text, where the test can find it.
    show(inArea(Column({box("top", 10, 50),
                        Geometry([](const GeometryProxy& proxy) {
                            return Text(std::to_string(int(proxy.width)) + "x" + std::to_string(int(proxy.height)) + " at " +
                                        std::to_string(int(proxy.windowY)));
                        })},
                       {.spacing = 0})));
    auto area = driver->findByLabel("area");
    ASSERT_TRUE(area);
    // The window position is computed from the area, since it depends on where the window places
    // it. The fraction is cut off here as it is in the reader's text.
    int top = int(area->convertPointToWindow({0, 0}).y) + 50;
    EXPECT_TRUE(driver->findByText("300x350 at " + std::to_string(top))) << text();
}

}  // namespace ui_declarativelayouttest
