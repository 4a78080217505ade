/*
 * Lays out text in the 17-point system font around exclusion rectangles and checks where the lines
 * end up. The band of a line is cut into the free stretches beside the rectangles that reach into
 * it; each stretch used becomes a line of its own with the same top, and the text runs on from one
 * to the next. A band without room stays empty and the text moves down. Where a rectangle must hit
 * one particular band, its position is derived from a measured line height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace ui_textlayoutexclusiontest {

using namespace platform;

const Font body = Font::systemFont(17);
const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";

AttributedString inBody(std::string_view text) {
    TextAttributes attributes;
    attributes.font = body;
    return AttributedString(text, attributes);
}

// With lines at 0 the number of lines is not limited, and without a mode the layout's own default
// applies.
TextLayoutOptions around(double width, std::vector<Rect> rects, int lines = 0,
                         std::optional<LineBreakMode> mode = std::nullopt) {
    TextLayoutOptions options;
    options.width = width;
    options.maximumLines = lines;
    options.lineBreakMode = mode;
    options.exclusionRects = std::move(rects);
    return options;
}

// Source ranges show where the text breaks without comparing the text itself.
std::vector<TextRange> ranges(const TextLayout& layout) {
    std::vector<TextRange> out;
    for (auto& line : layout.lines()) out.push_back(line.range);
    return out;
}

TEST(TextLayoutExclusionTest, RectanglesAwayFromTheTextChangeNothing) {
    // Lines fitted one at a time break where the whole paragraph's fitting breaks them.
    TextLayout plain(inBody(words + "\n\nlast"), around(120, {}));
    ASSERT_GT(plain.lines().size(), 4u);
    // Taken from the plain layout's own height, so the first rectangle lies under the text
    // whatever the font measures.
    double below = plain.size().height + 50;
    // Three ways to be out of the way: below the text, to the right of the 120-wide column, and
    // with no area because the width or the height is 0.
    for (const auto& rects : std::vector<std::vector<Rect>>{{{0, below, 120, 20}},
                                                            {{200, 0, 40, 500}},
                                                            {{10, 0, 0, 500}, {0, 10, 120, 0}}}) {
        TextLayout moved(inBody(words + "\n\nlast"), around(120, rects));
        EXPECT_EQ(ranges(moved), ranges(plain));
        for (std::size_t i = 0; i < moved.lines().size(); ++i) {
            EXPECT_DOUBLE_EQ(moved.lines()[i].top, plain.lines()[i].top) << i;
            EXPECT_DOUBLE_EQ(moved.lines()[i].x, 0) << i;
        }
        EXPECT_EQ(moved.size(), plain.size());
    }
}

TEST(TextLayoutExclusionTest, LinesTakeTheStretchesBesideARectangle) {
    double lineHeight = TextLayout(inBody("x"), around(200, {})).size().height;
    struct Case {
        const char* name;
        Rect rect;
        // What the band of the second line holds: fragments, where the first starts, the widest.
        std::size_t fragments;
        double firstX;
        double room;
    };
    // The rectangles start 2 below the first line and are 4 high, so they touch the second band
    // alone. In a width of 200, "right" leaves 0 to 140, "left" leaves 70 to 200, which is 130,
    // and "middle" leaves 0 to 70 and 100 to 200, the wider being 100.
    for (auto c : {Case{"right", {140, lineHeight + 2, 60, 4}, 1, 0, 140},
                   Case{"left", {0, lineHeight + 2, 70, 4}, 1, 70, 130},
                   Case{"middle", {70, lineHeight + 2, 30, 4}, 2, 0, 100}}) {
        SCOPED_TRACE(c.name);
        TextLayout layout(inBody(words), around(200, {c.rect}));
        double secondTop = layout.lines()[1].top;
        std::vector<const TextLine*> band;
        // Fragments of one band share exactly the same top, which is why a plain comparison finds
        // them.
        for (auto& line : layout.lines())
            if (line.top == secondTop) band.push_back(&line);
        ASSERT_EQ(band.size(), c.fragments);
        EXPECT_DOUBLE_EQ(band.front()->x, c.firstX);
        for (auto* line : band) {
            // Nothing drawn over the rectangle.
            bool clear = line->x + line->width <= c.rect.minX() + 1e-9 || line->x >= c.rect.maxX() - 1e-9;
            EXPECT_TRUE(clear) << line->x << " + " << line->width;
            EXPECT_LE(line->width, c.room + 1e-9);
        }
        // The first line, above the rectangle, keeps the whole width; the text goes on in order.
        EXPECT_DOUBLE_EQ(layout.lines()[0].x, 0);
        EXPECT_GT(layout.lines()[0].width, c.room - 60);
        // next is where the following line must start. Spaces at a break may belong to the line
        // before or to none, so they are skipped; any other gap, overlap or swap of fragments
        // fails.
        std::size_t next = 0;
        for (auto& line : layout.lines()) {
            EXPECT_EQ(line.range.location, next);
            next = line.range.end();
            auto units = Text::toUTF16(words);
            while (next < units.size() && units[next] == u' ') ++next;
        }
        EXPECT_EQ(next, Text::utf16Length(words));
    }
}

TEST(TextLayoutExclusionTest, AFullWidthRectangleMovesLinesBelowIt) {
    // The rectangles overlap between 30 and 40. Moving to 40, the end of the first, still lands in
    // the second, which ends at 30 + 25 = 55, and the empty space above counts in the layout's
    // height.
    TextLayout layout(inBody("alpha beta"), around(300, {{0, 0, 300, 40}, {0, 30, 300, 25}}));
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_DOUBLE_EQ(layout.lines()[0].top, 55) << "below the first rectangle to end, then the next";
    EXPECT_DOUBLE_EQ(layout.size().height, 55 + layout.lines()[0].height());
    // One that never ends leaves no room at all.
    TextLayout none(inBody("alpha"), around(300, {{0, 0, 300, TextLayoutOptions::Unlimited}}));
    EXPECT_TRUE(none.lines().empty());
    EXPECT_TRUE(none.didCut());
}

TEST(TextLayoutExclusionTest, AStretchTooNarrowForACharacterStaysEmpty) {
    // The width is ten "W", and the rectangle runs from half a "W" past the right edge, so the
    // only stretch in its band is too narrow. Breaking a word between characters must not force
    // one in there.
    double w = body.advance(U'W');
    // The rectangle leaves half a "W" free on its left.
    TextLayout layout(inBody("WWW"), around(10 * w, {{w / 2, 0, 10 * w, 30}}));
    ASSERT_FALSE(layout.lines().empty());
    EXPECT_GE(layout.lines()[0].top, 30);
    // All three characters stand together on the first line, so none was left behind beside the
    // rectangle.
    EXPECT_EQ(layout.lines()[0].range, (TextRange{0, 3}));
}

TEST(TextLayoutExclusionTest, TheLineLimitCountsStretchesAndTruncatesInItsOwn) {
    double lineHeight = TextLayout(inBody("x"), around(200, {})).size().height;
    // Starts 4 below the top of the second line and ends 4 above its bottom, so it narrows that
    // line to 150 and leaves the first alone.
    Rect button{150, lineHeight + 4, 50, lineHeight - 8};
    TextLayout layout(inBody(words), around(200, {button}, 2, LineBreakMode::TruncateTail));
    ASSERT_EQ(layout.lines().size(), 2u);
    auto& last = layout.lines()[1];
    EXPECT_TRUE(last.truncated);
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_LE(last.x + last.width, button.minX() + 1e-9) << "the ellipsis stays left of the rectangle";
    EXPECT_EQ(last.resumesAt, last.range.end());
    EXPECT_EQ(last.range.end(), Text::utf16Length(words)) << "the last line stands for the rest";

    // A band split in two counts twice.
    TextLayout split(inBody(words), around(200, {{60, 0, 40, 5}}, 2, LineBreakMode::TruncateTail));
    ASSERT_EQ(split.lines().size(), 2u);
    EXPECT_EQ(split.lines()[0].top, split.lines()[1].top);
    EXPECT_GE(split.lines()[1].x, 100);
    EXPECT_TRUE(split.lines()[1].truncated);
}

}  // namespace ui_textlayoutexclusiontest
