/*
 * Limits a TextView to two lines and checks which line fragments it lays out, what part of the
 * text the ellipsis hides and what it draws. The tests share a read-only view without insets, so
 * fragment coordinates are also view coordinates and the width of 240 is wholly the text's. Later
 * tests cut a rectangle out of the last line, look at the drawn pixels, and make sure that setting
 * the same values during layout does not start another layout pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "UITestFixture.hpp"

namespace ui_textviewlinelimittest {

using namespace platform;

using TextViewLineLimitTest = UITest;

// Long enough to need more than two lines at 240 points in the 15 point font, which the unlimited
// case below confirms.
const std::string longTitle =
    "How to greet a customer at the door, learn what they came for and walk them to the right shelf without a word too many";

std::shared_ptr<TextView> description(std::string text, double width = 240) {
    auto view = std::make_shared<TextView>();
    view->setEditable(false);
    view->setFont(Font::systemFont(15));
    view->setTextContainerInset({0, 0, 0, 0});
    view->setMaximumNumberOfLines(2);
    view->setLineBreakMode(LineBreakMode::TruncateTail);
    view->setText(std::move(text));
    view->setFrame({0, 0, width, 200});
    return view;
}

// A fragment carries a truncated range only when something is hidden behind its ellipsis, so one
// such fragment is enough.
bool anyTruncated(const TextView& view) {
    for (auto& fragment : view.lineFragments())
        if (fragment.truncatedGlyphRange) return true;
    return false;
}

TEST_F(TextViewLineLimitTest, TwoLinesAtMostAndWhatTheEllipsisHides) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;
        // Where the hidden part starts (none: nothing hidden); it always runs to the text's end.
        bool truncated;
    };
    // The cases cover one line, exactly the limit, overflow by wrapping, overflow by line breaks
    // and no text. The third paragraph never starts on a visible line, yet it counts as hidden.
    for (const auto& c : {Case{"short", "Greeting", 1, false},
                          Case{"two lines exactly", "Greeting customers\nat the door", 2, false},
                          Case{"long", longTitle, 2, true},
                          Case{"three paragraphs", "One\nTwo\nThree", 2, true},
                          Case{"empty", "", 0, false}}) {
        SCOPED_TRACE(c.name);
        auto view = description(c.text);
        auto fragments = view->lineFragments();
        ASSERT_EQ(fragments.size(), c.lines);
        EXPECT_EQ(anyTruncated(*view), c.truncated);
        std::size_t length = Text::utf16Length(c.text);
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            auto& f = fragments[i];
            if (!f.truncatedGlyphRange) continue;
            EXPECT_EQ(i + 1, fragments.size()) << "only the last line is truncated";
            // The hidden range runs to the end of the whole text, not of its paragraph: for
            // "One\nTwo\nThree" it ends at 13.
            EXPECT_EQ(f.truncatedGlyphRange->end(), length);
            EXPECT_GE(f.truncatedGlyphRange->location, f.characterRange.location);
            EXPECT_LE(f.usedRect.maxX(), 240 + 1e-9);
        }
        // Measured as drawn: no taller than its two lines.
        double height = view->sizeThatFits({240, 0}).height;
        // Empty text has no fragments, so back() may not be called and the expected height is 0.
        // The tolerance of one point leaves room for rounding.
        double twoLines = fragments.empty() ? 0 : fragments.back().usedRect.maxY();
        EXPECT_NEAR(height, twoLines, 1.0);
    }
    auto unlimited = description(longTitle);
    // Zero means no limit, so the same title takes more than two lines and hides nothing.
    unlimited->setMaximumNumberOfLines(0);
    EXPECT_GT(unlimited->lineFragments().size(), 2u);
    EXPECT_FALSE(anyTruncated(*unlimited));
    EXPECT_GT(unlimited->sizeThatFits({240, 0}).height, description(longTitle)->sizeThatFits({240, 0}).height);
}

TEST_F(TextViewLineLimitTest, TheEllipsisStandsForTheRestWithoutItsOwnLineBreakMode) {
    // Word wrap just stops at the limit: nothing says what is hidden.
    auto view = description(longTitle);
    view->setLineBreakMode(LineBreakMode::WordWrap);
    ASSERT_EQ(view->lineFragments().size(), 2u);
    EXPECT_FALSE(anyTruncated(*view));
    view->setLineBreakMode(LineBreakMode::TruncateTail);
    EXPECT_TRUE(anyTruncated(*view));
}

TEST_F(TextViewLineLimitTest, AnExclusionMakesRoomForAButtonOnTheLastLine) {
    auto view = description(longTitle);
    auto before = view->lineFragments();
    ASSERT_EQ(before.size(), 2u);
    double lineHeight = before[0].usedRect.height();
    // The rectangle reaches the right edge, 190 + 50 = 240, and keeps 5 points clear of the second
    // line's top and bottom, so it does not touch the first line.
    Rect more{190, lineHeight + 5, 50, lineHeight - 10};
    view->setExclusionRects({more});
    auto after = view->lineFragments();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].characterRange, before[0].characterRange) << "the first line is above the button";
    EXPECT_LE(after[1].usedRect.maxX(), more.minX() + 1e-9);
    ASSERT_TRUE(after[1].truncatedGlyphRange);
    EXPECT_LT(after[1].truncatedGlyphRange->location, before[1].truncatedGlyphRange->location)
        << "less of the title fits beside the button";

    // What is drawn keeps out of it too.
    view->setBackgroundColor(Color::white());
    view->setTextColor(Color::black());
    // At scale 1 a point is a pixel, so view rectangles can index the image directly.
    auto image = snapshot(*view, 1, true);
    ASSERT_TRUE(image);
    // Pixels are four bytes each, row after row. With black text on white the first byte alone
    // tells ink from background.
    auto dark = [&](Rect area) {
        int count = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x)
                if (image->rgba()[(std::size_t(y) * image->width() + std::size_t(x)) * 4] < 128) ++count;
        return count;
    };
    EXPECT_EQ(dark(more), 0);
    EXPECT_GT(dark({0, lineHeight, more.minX(), lineHeight}), 0) << "the second line is drawn beside it";
}

// Sets the rectangle its text flows around in every layout pass, as a cell laying a button over
// the last line does.
class ButtonOverLastLine : public View {
public:
    // Built before the constructor body runs, so it is ready for addSubview().
    std::shared_ptr<TextView> text = description(longTitle);
    int passes = 0;
    ButtonOverLastLine() { addSubview(text); }
    // The same values are set in each pass, at width 240 the rectangle {190, 20, 50, 10}. If a
    // setter asked for layout without a change, each pass would call for the next.
    void layoutSubviews() override {
        ++passes;
        View::layoutSubviews();
        text->setFrame(bounds());
        text->setMaximumNumberOfLines(2);
        text->setLineBreakMode(LineBreakMode::TruncateTail);
        text->setExclusionRects({{bounds().width() - 50, 20, 50, 10}});
    }
};

TEST_F(TextViewLineLimitTest, SettingWhatItHoldsAsksForNoLayout) {
    auto host = std::make_shared<ButtonOverLastLine>();
    host->setFrame({0, 100, 240, 60});
    window->addSubview(host);
    // Runs the first layout to its end, so `settled` holds the passes that adding the view needed
    // and later ones can be told apart.
    driver->runUntilIdle();
    int settled = host->passes;
    EXPECT_GE(settled, 1);
    EXPECT_FALSE(host->needsLayout());
    EXPECT_FALSE(host->text->needsLayout());
    driver->runUntilIdle();
    EXPECT_EQ(host->passes, settled) << "no pass of its own asks for another";
    // The opposite case: a value that does differ has to mark the text view, or it would keep the
    // old line breaks.
    host->text->setExclusionRects({{0, 0, 10, 10}});
    EXPECT_TRUE(host->text->needsLayout()) << "a new rectangle lays the text out again";
}

}  // namespace ui_textviewlinelimittest
