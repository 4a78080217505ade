/*
 * Checks styled text from its data up to its pixels: the runs of an AttributedString, the sizes of
 * labels and text views, their fonts and colours as settings change, and what buttons and text
 * views draw. Expected sizes come from a TextLayout given the same text, font and limits as the
 * view, rounded up to pixels where the view does so. The drawing tests count dark pixels in a
 * snapshot on a white window. Accessibility settings are shared by the whole process, so the test
 * that changes them resets them after each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "UITestFixture.hpp"

namespace ui_textviewtest {

using namespace platform;

using TextViewTest = UITest;

// Leaves the other attributes unset, which matters when the result is added to a text: unset ones
// do not overwrite what is there.
TextAttributes withFont(const Font& font) {
    TextAttributes a;
    a.font = font;
    return a;
}

TextAttributes withColor(const Color& color) {
    TextAttributes a;
    a.foregroundColor = color;
    return a;
}

// "ab" plain, "cd" red, "ef" blue, the last two underlined.
AttributedString sample() {
    // The runs are {0, 2}, {2, 2} and {4, 2}. The first has no colour at all, which is not the
    // same as having black.
    AttributedString s("ab");
    s.append(AttributedString("cd", withColor(Color::red())));
    auto blue = withColor(Color::blue());
    blue.underlineStyle = UnderlineStyle::Single;
    s.append(AttributedString("ef", blue));
    return s;
}

// The default of 99 is far above the three runs of the sample, so by default the walk is not
// stopped.
std::vector<TextRange> colourRanges(const AttributedString& s, TextRange range, bool reverse, std::size_t stopAfter = 99) {
    std::vector<TextRange> seen;
    s.enumerate(TextAttribute::ForegroundColor, range, reverse, [&](const TextAttributes&, TextRange r, bool& stop) {
        seen.push_back(r);
        // Set after the range is stored, so a limit of 1 still returns one range.
        stop = seen.size() >= stopAfter;
    });
    return seen;
}

TEST(AttributedStringTest, RangesAttributesAndEditsAreInUTF16Units) {
    auto s = sample();
    TextRange effective;
    // Index 3 is the "d", and the effective range is that of its whole run, not of the one
    // character.
    EXPECT_EQ(s.attributesAt(3, &effective).foregroundColor, Color::red());
    EXPECT_EQ(effective, (TextRange{2, 2}));
    EXPECT_EQ(s.attributesAt(40, &effective).foregroundColor, Color::blue()) << "past the end: the last character's";

    EXPECT_EQ(colourRanges(s, {0, 6}, false), (std::vector<TextRange>{{0, 2}, {2, 2}, {4, 2}}));
    EXPECT_EQ(colourRanges(s, {0, 6}, true), (std::vector<TextRange>{{4, 2}, {2, 2}, {0, 2}})) << "walked from the end";
    EXPECT_EQ(colourRanges(s, {1, 4}, false), (std::vector<TextRange>{{1, 1}, {2, 2}, {4, 1}})) << "cut to the range";
    EXPECT_EQ(colourRanges(s, {0, 6}, true, 1), (std::vector<TextRange>{{4, 2}})) << "stopped";
    // Underline differs between "cd" and "ef" but the walk over colours does not split on it; a
    // walk over underlines sees two ranges.
    std::vector<TextRange> underlines;
    // "ab" and "cd" differ in colour but both lack an underline, so they come back as one range of
    // four.
    s.enumerate(TextAttribute::UnderlineStyle, {0, 6}, false, [&](const TextAttributes&, TextRange r, bool&) { underlines.push_back(r); });
    EXPECT_EQ(underlines, (std::vector<TextRange>{{0, 4}, {4, 2}}));

    // Characters outside the basic plane take two units.
    AttributedString emoji("a\xF0\x9F\x98\x80" "b");
    // One unit for "a", two for the emoji and one for "b". The literal is split before the "b"
    // because that letter is a hex digit and would otherwise join the escape.
    EXPECT_EQ(emoji.length(), 4u);
    emoji.addAttributes(withColor(Color::green()), {1, 2});
    // Index 2 is the second half of the emoji's pair, so both halves carry the colour; index 3 is
    // the "b", just past the range.
    EXPECT_EQ(emoji.attributesAt(2).foregroundColor, Color::green());
    EXPECT_FALSE(emoji.attributesAt(3).foregroundColor);
    EXPECT_EQ(emoji.substring({1, 2}).string(), "\xF0\x9F\x98\x80");

    // These are the attribute sets the runs below should end up with, built apart from the edits
    // so that a mistake in merging shows.
    auto red = withColor(Color::red());
    auto blueUnderlined = withColor(Color::blue());
    blueUnderlined.underlineStyle = UnderlineStyle::Single;
    auto redBold = red;
    redBold.font = Font::boldSystemFont(20);
    auto redUnderlined = red;
    redUnderlined.underlineStyle = UnderlineStyle::Single;
    TextAttributes underlinedOnly;
    underlinedOnly.underlineStyle = UnderlineStyle::Single;
    // `apply` is a plain function pointer, so the lambdas cannot capture and build their
    // attributes themselves. A run is its length followed by its attributes, and the lengths add
    // up to the text's.
    struct Edit {
        const char* name;
        void (*apply)(AttributedString&);
        const char* text;
        std::vector<AttributedString::Run> runs;
    };
    // Equal neighbours have to merge: taking the colour away leaves "ab" and "cd" alike, so they
    // become one run of 4. The range {5, 50} is cut to the last character, where red replaces the
    // blue but the underline stays.
    const Edit edits[] = {
        {"add merges over what is there", [](AttributedString& t) { t.addAttributes(withFont(Font::boldSystemFont(20)), {2, 2}); },
         "abcdef", {{2, {}}, {2, redBold}, {2, blueUnderlined}}},
        {"set replaces it", [](AttributedString& t) { t.setAttributes(withColor(Color::red()), {0, 6}); }, "abcdef", {{6, red}}},
        {"remove takes one attribute away", [](AttributedString& t) { t.removeAttribute(TextAttribute::ForegroundColor, {0, 6}); },
         "abcdef", {{4, {}}, {2, underlinedOnly}}},
        {"replace with an attributed text keeps its attributes",
         [](AttributedString& t) { t.replace({2, 2}, AttributedString("XYZ", withColor(Color::blue()))); }, "abXYZef",
         {{2, {}}, {3, withColor(Color::blue())}, {2, blueUnderlined}}},
        {"replace with plain text takes the attributes where it starts", [](AttributedString& t) { t.replace({2, 2}, "Q"); },
         "abQef", {{2, {}}, {1, red}, {2, blueUnderlined}}},
        {"ranges past the end are clamped", [](AttributedString& t) { t.addAttributes(withColor(Color::red()), {5, 50}); },
         "abcdef", {{2, {}}, {2, red}, {1, blueUnderlined}, {1, redUnderlined}}},
        {"a substring keeps its runs", [](AttributedString& t) { t = t.substring({1, 4}); }, "bcde",
         {{1, {}}, {2, red}, {1, blueUnderlined}}},
        {"each run updated in place, equal neighbours merged",
         [](AttributedString& t) {
             // The uncoloured "ab" is skipped by the check and stays a run of its own. "cd" and
             // "ef" both end up red without an underline and merge into one run of 4.
             t.updateEachRun([](TextAttributes& a) {
                 if (a.foregroundColor) a.foregroundColor = Color::red();
                 a.underlineStyle.reset();
             });
         },
         "abcdef", {{2, {}}, {4, red}}},
    };
    for (const auto& edit : edits) {
        // A fresh sample for each edit, since the edits change the text in place.
        auto t = sample();
        edit.apply(t);
        EXPECT_EQ(t.string(), edit.text) << edit.name;
        EXPECT_EQ(t.runs(), edit.runs) << edit.name;
    }
    EXPECT_EQ(sample(), sample());
    auto other = sample();
    other.addAttributes(withFont(Font::systemFont(13)), {0, 1});
    EXPECT_NE(other, sample());

    // An explicit 0 underline is kept apart from none.
    TextAttributes zero;
    // None is a value that is present, while a missing underline leaves the choice to others; the
    // button test below depends on the difference.
    zero.underlineStyle = UnderlineStyle::None;
    AttributedString explicitZero("x", zero);
    ASSERT_TRUE(explicitZero.attributesAt(0).underlineStyle.has_value());
    EXPECT_NE(explicitZero, AttributedString("x"));
}

TEST_F(TextViewTest, ALabelsIntrinsicSizeIsTheEnginesRoundedUpToThePixelGrid) {
    const std::string text = "A label long enough to wrap onto a second line and then a third at this width";
    struct Case {
        int lines;
        double preferredWidth;
    };
    for (Case c : {Case{1, 0}, Case{2, 200}, Case{0, 200}, Case{0, 120}}) {
        auto label = add<Label>(window, {0, 0, 10, 10});
        label->setFont(Font::systemFont(17));
        label->setText(text);
        label->setNumberOfLines(c.lines);
        // The preferred width is what the label wraps at when it reports its intrinsic size. Its
        // frame of 10 by 10 plays no part in that.
        label->setPreferredMaxLayoutWidth(c.preferredWidth);
        // The label's own line-break mode, tail truncation: two lines end in "…".
        TextLayoutOptions options;
        options.maximumLines = c.lines;
        // A single line is measured unwrapped, so the width keeps its default in that case.
        if (c.lines != 1) options.width = c.preferredWidth;
        options.lineBreakMode = LineBreakMode::TruncateTail;
        TextLayout layout(AttributedString(text, withFont(Font::systemFont(17))), options);
        Size engine = layout.size();
        // Three pixels to the point: a width of 100.1 would become 100 1/3. The two checks after
        // the comparison hold the rounding to upwards and to less than one pixel.
        Size want = ceilToPixels(engine, 3);
        EXPECT_EQ(label->intrinsicContentSize(), want) << c.lines << " lines at " << c.preferredWidth;
        EXPECT_GE(want.width, engine.width);
        EXPECT_LT(want.width - engine.width, 1.0 / 3);
        // With no line limit there is no fixed number to expect, so the layout's own count is used
        // for the height and the check for at least three lines makes sure that the text really
        // wraps.
        std::size_t expectLines = c.lines == 1 ? 1 : c.lines == 2 ? 2 : layout.lines().size();
        EXPECT_EQ(layout.lines().size(), expectLines);
        if (c.lines == 0) {
            EXPECT_GE(layout.lines().size(), 3u);
        }
        // The height is whole lines of the font.
        EXPECT_NEAR(engine.height, double(expectLines) * Font::systemFont(17).lineHeight(), 1e-9);
        label->removeFromSuperview();
    }
}

// Whether `text` in `font` fits `width` in `lines` lines (1: unwrapped), nothing cut.
bool fitsIn(const std::string& text, const Font& font, double width, int lines) {
    TextLayoutOptions options;
    // A single line is laid out without a width limit, so that its full length can be compared
    // with the width below. Several lines wrap at the width, and didCut() tells whether some text
    // was left over.
    options.width = lines == 1 ? TextLayoutOptions::Unlimited : width;
    options.maximumLines = lines;
    options.lineBreakMode = LineBreakMode::WordWrap;
    TextLayout layout(AttributedString(text, withFont(font)), options);
    // The tiny tolerance keeps floating point error from turning an exact fit into a miss.
    return !layout.didCut() && layout.size().width <= width + 1e-9;
}

TEST_F(TextViewTest, ALabelThatFitsItsWidthShrinksInHalfPointStepsDownToItsMinimum) {
    const std::string text = "Sales training for every store";
    const Font font = Font::systemFont(20);
    // `minimumScale` is a fraction of the font's 20 points: 0.5 allows shrinking to 10 and 0.25 to
    // 5.
    struct Case {
        const char* name;
        bool adjusts;
        double minimumScale;
        double width;
        int lines;
        bool atMinimum;  // the text cannot fit: the smallest size allowed
    };
    const Case cases[] = {
        {"does not adjust", false, 0.5, 200, 1, false},
        {"shrinks until it fits", true, 0.25, 200, 1, false},
        {"two lines: shrinks until both hold it", true, 0.25, 110, 2, false},
        {"stops at the minimum scale", true, 0.5, 60, 1, true},
        {"no minimum: keeps its size", true, 0, 200, 1, true},
        {"already fits", true, 0.5, 1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = add<Label>(window, {0, 0, c.width, 40});
        label->setFont(font);
        label->setText(text);
        label->setNumberOfLines(c.lines);
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumScaleFactor(c.minimumScale);
        double size = label->fittingFont(c.width).pointSize();
        // A scale of 0 means that no minimum was given, and the label then may not shrink at all,
        // so the minimum is the full 20 points.
        double minimum = 20 * (c.minimumScale > 0 ? c.minimumScale : 1.0);
        // Text that fits at full size belongs here as well, whatever the label is allowed to do.
        if (!c.adjusts || fitsIn(text, font, c.width, c.lines)) {
            EXPECT_EQ(size, 20);
        } else if (c.atMinimum) {
            EXPECT_EQ(size, minimum);
            // The label stops at the minimum although the text is still too wide, which shows that
            // it was the limit that stopped it.
            EXPECT_FALSE(fitsIn(text, font.withSize(size), c.width, c.lines));
        } else {
            EXPECT_TRUE(fitsIn(text, font.withSize(size), c.width, c.lines));
            // One step larger must fail. If the answer is 14.5, then 15 may not fit; without this
            // check a label that shrank too far would pass.
            EXPECT_FALSE(fitsIn(text, font.withSize(size + Label::FontShrinkStep), c.width, c.lines))
                << "the largest half-point step that fits";
            EXPECT_GT(size, minimum);
            EXPECT_LT(size, 20);
            // The size has to lie on the grid of steps counted down from 20. Half points are exact
            // in binary, so the remainder can be compared with 0.
            EXPECT_DOUBLE_EQ(std::fmod(20 - size, Label::FontShrinkStep), 0);
        }
        EXPECT_EQ(label->font().pointSize(), 20) << "the label's own font is kept";
        label->removeFromSuperview();
    }
}

// Records the category its traits had before each change.
class CategoryLabel : public Label {
public:
    std::vector<ContentSizeCategory> previous;
    // By the time this runs traitCollection() is already the new one and `before` the old one.
    // Other traits change through the same call, so the category is compared first and those
    // changes leave no entry.
    void traitCollectionDidChange(const TraitCollection& before) override {
        Label::traitCollectionDidChange(before);
        if (before.preferredContentSizeCategory != traitCollection().preferredContentSizeCategory)
            previous.push_back(before.preferredContentSizeCategory);
    }
};

TEST_F(TextViewTest, ALabelThatAdjustsTakesTheNewCategorysSizeAndSeesTheOldOne) {
    // Three labels tell the cases apart: a preferred font that follows the category, the same font
    // that does not, and a custom font scaled by metrics that does.
    auto adjusting = add<CategoryLabel>(window, {0, 0, 300, 40});
    adjusting->setFont(Font::preferredFont(TextStyle::Body));
    adjusting->setAdjustsFontForContentSizeCategory(true);
    adjusting->setText("Body text");
    auto fixed = add<Label>(window, {0, 50, 300, 40});
    fixed->setFont(Font::preferredFont(TextStyle::Body));
    fixed->setText("Body text");
    auto scaled = add<Label>(window, {0, 100, 300, 40});
    scaled->setFont(FontMetrics(TextStyle::Title3).scaledFont(Font::systemFont(32)));
    scaled->setAdjustsFontForContentSizeCategory(true);
    scaled->setText("Scaled");
    EXPECT_EQ(adjusting->font().pointSize(), 17);
    adjusting->previous.clear();  // what coming into the window delivered
    double before = adjusting->intrinsicContentSize().height;

    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_EQ(adjusting->font().pointSize(), 53);
    EXPECT_GT(adjusting->intrinsicContentSize().height, before);
    // The height growing is not enough: the size must be that of the text measured in the new 53
    // point font, so no earlier measurement may be reused.
    EXPECT_EQ(adjusting->intrinsicContentSize(), ceilToPixels(boundingRect("Body text", Font::systemFont(53), {}).size, 3));
    // Exactly one entry, so the change was delivered once and the old category was still readable.
    EXPECT_EQ(adjusting->previous, std::vector<ContentSizeCategory>{ContentSizeCategory::Large});
    EXPECT_EQ(fixed->font().pointSize(), 17) << "a label that does not adjust keeps its font";
    EXPECT_DOUBLE_EQ(scaled->font().pointSize(), 88) << "32 x 55 / 20";

    driver->setContentSizeCategory(ContentSizeCategory::Small);
    // Going from the largest category down to Small gives 15, so the size is worked out from the
    // style again and not from the 53 points it had.
    EXPECT_EQ(adjusting->font().pointSize(), 15);
    EXPECT_EQ(adjusting->previous,
              (std::vector<ContentSizeCategory>{ContentSizeCategory::Large, ContentSizeCategory::AccessibilityExtraExtraExtraLarge}));
}

TEST_F(TextViewTest, AppearanceChangesReResolveDynamicColoursIntoLayers) {
    Color light{1, 1, 1, 1}, dark{0.1, 0.1, 0.1, 1};
    auto card = add<View>(window, {0, 0, 10, 10});
    card->setBackgroundColor(Color::dynamic(light, dark));
    // Reads the layer anew at each call. The layer holds a resolved colour, so it is right only if
    // the view writes it again when the appearance changes.
    auto inLayer = [&] { return card->layer()->backgroundColor(); };
    EXPECT_EQ(inLayer(), light);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(inLayer(), dark);
    // The view itself keeps the dynamic colour, and resolving it with the view's current traits
    // gives what the layer shows.
    EXPECT_EQ(card->backgroundColor()->resolved(card->traitCollection()), dark);
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(inLayer(), light);

    // A view that overrides its own style keeps its colours through the user's change.
    auto pinned = add<View>(window, {0, 20, 10, 10});
    // The override comes before the colour, so the background is resolved as dark from the start
    // although the window is light.
    pinned->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
    pinned->setBackgroundColor(SystemColor::systemBackground());
    auto pinnedColour = pinned->layer()->backgroundColor();
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(pinned->layer()->backgroundColor(), pinnedColour);
    EXPECT_EQ(pinnedColour, SystemColor::systemBackground().resolved(UserInterfaceStyle::Dark));

    auto tint = Color::named("GlobalTint");
    ASSERT_TRUE(tint);
    // Resolving both ways and comparing shows that the dark value was loaded; with a single value
    // the two would be equal.
    EXPECT_NE(tint->resolved(UserInterfaceStyle::Light), tint->resolved(UserInterfaceStyle::Dark)) << "it has a dark value";
    // The lookup is by string, so a misspelt or missing name shows at run time only. The name is
    // printed to tell which one failed.
    for (const char* name : {"GlobalTint", "GlobalTint-ReducedAlpha", "viewGradientColorOne", "viewGradientColorTwo",
                             "For You Background", "For You Secondary Background", "Cell Content Background", "imageBorder",
                             "GradientGreenDark", "GradientGreenLight", "GradientGoldDark", "GradientGoldLight",
                             "GradientBlueDark", "GradientBlueLight", "Bezel view image and label color"})
        EXPECT_TRUE(Color::named(name)) << name;
    EXPECT_FALSE(Color::named("No Such Colour"));
    EXPECT_FALSE(Color::named("globaltint")) << "names are exact";
}

// How many pixels in the band under the title are as dark as the title's colour.
int inkUnder(const Image& image, const View& title, double scale) {
    // Window coordinates, because the image is a snapshot of the window. The view passed in must
    // be a Label, whose layout gives the baseline.
    Rect r = title.convertRect(title.bounds(), nullptr);
    auto* label = dynamic_cast<const Label*>(&title);
    auto layout = label->layoutForWidth(r.width(), r.height());
    // The text is centred in the label's height: with a label 44 high and text 24 high it starts
    // 10 below the top. The first baseline is counted from there.
    double baseline = r.minY() + (r.height() - layout.size().height) / 2 + layout.firstBaseline();
    int ink = 0;
    // The band runs from half a point to 3 points below the baseline in steps of one pixel. At
    // scale 2 that makes five rows, at 0.5, 1, 1.5, 2 and 2.5.
    for (double y = baseline + 0.5; y < baseline + 3; y += 1 / scale)
        for (double x = r.minX(); x < r.maxX(); x += 1 / scale) {
            // Points times the scale give pixels, and each pixel is four bytes.
            const std::uint8_t* p = &image.rgba()[(std::size_t(y * scale) * image.width() + std::size_t(x * scale)) * 4];
            if (p[0] < 200) ++ink;  // ink on white
        }
    return ink;
}

TEST_F(TextViewTest, ButtonShapesUnderlineAPlainTitleButNotAnExplicitZero) {
    // Ink is told from background by darkness, so the window has to be white.
    window->setBackgroundColor(Color::white());
    struct Case {
        const char* name;
        bool attributedZero;
        bool withImage;
        bool underlinedWithShapes;
    };
    const Case cases[] = {
        {"plain title", false, false, true},
        {"plain title beside an image", false, true, true},
        {"explicit underline 0", true, false, false},
    };
    for (const auto& c : cases) {
        auto button = add<Button>(window, {20, 100, 300, 44}, Button::Type::Custom);
        if (c.attributedZero) {
            // The underline is set to None and not left out: this is how a title declines the
            // underline that button shapes would add.
            TextAttributes zero = withColor(Color::black());
            zero.underlineStyle = UnderlineStyle::None;
            button->setAttributedTitle(AttributedString("Mpqrs", zero));
        } else {
            button->setTitle(std::string("Mpqrs"));
            button->setTitleColor(Color::black());
        }
        if (c.withImage)
            button->setImage(ImageRenderer({20, 20}, 1).image([](GraphicsContext& g) {
                g.setFillColor(Color::black());
                g.fillRect({0, 0, 20, 20});
            }));
        // Indexed by `shapes`: 0 holds the ink with the setting off and 1 with it on.
        int ink[2] = {0, 0};
        for (bool shapes : {false, true}) {
            // `settings` is a copy, so changing it does nothing until setSettings() hands it back.
            auto settings = Accessibility::shared().settings();
            settings.buttonShapes = shapes;
            Accessibility::shared().setSettings(settings);
            // The button has to react to the setting and lay out again before its state and pixels
            // are read.
            driver->runUntilIdle();
            bool want = shapes && c.underlinedWithShapes;
            EXPECT_EQ(button->isTitleUnderlined(), want) << c.name << " shapes " << shapes;
            EXPECT_EQ(describe(*button).find("underlined") != std::string::npos, want) << c.name;
            ink[shapes] = inkUnder(*snapshot(*window, 2), *button->titleLabel(), 2);
        }
        // The descenders reach under the baseline either way; an underline adds a line of pixels
        // across the title.
        double titlePixels = button->titleLabel()->bounds().width() * 2;
        // An underline one pixel thick adds about one pixel for each pixel of the title's width.
        // The factor 0.8 leaves room for where the tails of "p" and "q" were dark already: a title
        // 120 pixels wide has to gain more than 96.
        if (c.underlinedWithShapes) {
            EXPECT_GT(ink[1] - ink[0], titlePixels * 0.8) << c.name;
        } else {
            // With the underline declined the two pictures must match to the pixel in the band,
            // since the title is the same in both.
            EXPECT_EQ(ink[1], ink[0]) << c.name;
        }
        button->removeFromSuperview();
        // Leaves the shared settings as the next case and the next test expect to find them.
        Accessibility::shared().reset();
    }
}

TEST_F(TextViewTest, ATextViewMeasuresAndDrawsItsTextInsideItsInsets) {
    window->setBackgroundColor(Color::white());
    auto view = add<TextView>(window, {20, 100, 200, 300});
    view->setFont(Font::systemFont(15));
    view->setTextColor(Color::black());
    view->setTextContainerInset({10, 12, 10, 12});
    const std::string text = "A text view shows its text on as many lines as it needs inside the insets";
    view->setText(text);
    TextLayoutOptions options;
    // The side insets take 12 points each, so lines break at 176.
    options.width = 200 - 24;
    TextLayout layout(AttributedString(text, withFont(Font::systemFont(15))), options);
    ASSERT_GE(layout.lines().size(), 3u);
    // The full width comes back as it was given, while the height is the text's plus 10 points of
    // inset above and below, rounded up to thirds of a point.
    EXPECT_EQ(view->sizeThatFits({200, 0}), ceilToPixels(Size{200, layout.size().height + 20}, 3));
    EXPECT_NE(describe(*window).find("TextView \"" + text + "\""), std::string::npos);
    // Ink only inside the insets.
    auto image = snapshot(*window, 1);
    int inside = 0, outside = 0;
    // The loops cover the view's frame, x from 20 to 220 and y from 100 to 400. At scale 1 these
    // are also the image's pixels.
    for (std::uint32_t y = 100; y < 400; ++y)
        for (std::uint32_t x = 20; x < 220; ++x) {
            if (image->rgba()[(y * image->width() + x) * 4] > 128) continue;
            // The insets leave x from 32 to 208 and a top edge at 110. The text's height sets the
            // bottom, with one more row for a last line that ends within a pixel.
            bool in = x >= 32 && x < 208 && y >= 110 && y <= 110 + layout.size().height + 1;
            // The conditional picks which counter to raise, so each dark pixel is counted once.
            ++(in ? inside : outside);
        }
    // Without a minimum of ink a view that drew nothing would pass the check on the outside.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace ui_textviewtest
