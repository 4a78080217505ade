/*
 * Measures text with real font faces and checks the metrics, line breaking, truncation, text size
 * scaling and the mapping between characters and points. Expected widths are mostly built by
 * adding up the font's own advances, so a test can choose a box that just fits or just misses a
 * given string. The small helpers make attributed text and layout options, which a TextLayout
 * turns into lines with ranges, widths and tops. A golden table then pins many combinations at
 * once, to catch small changes that the hand-written cases would let through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "tests/support/SourceTree.hpp"

namespace ui_textlayouttest {

using namespace platform;

AttributedString inFont(std::string_view text, const Font& font) {
    TextAttributes attributes;
    attributes.font = font;
    return AttributedString(text, attributes);
}

// The defaults lift the limits: 0 lines and an Unlimited height let the text run on, so a call
// names just the limit it is about.
TextLayoutOptions box(double width, int lines = 0, std::optional<LineBreakMode> mode = std::nullopt,
                      double height = TextLayoutOptions::Unlimited) {
    TextLayoutOptions options;
    options.width = width;
    options.maximumLines = lines;
    options.lineBreakMode = mode;
    options.height = height;
    return options;
}

// Adds up the advance of each UTF-16 unit. A character outside the basic plane would be measured
// as two halves, so this fits only texts within it, such as the ones used here, the ellipsis
// included.
double widthOf(std::string_view text, const Font& font) {
    double w = 0;
    for (char32_t c : Text::toUTF16(text)) w += font.advance(c);
    return w;
}

TEST(TextMeasureTest, FacesGiveTheirOwnMetrics) {
    Font body = Font::systemFont(17);
    // DejaVu Sans: 2048 units per em, ascender 1901, descender -483, no line gap.
    EXPECT_DOUBLE_EQ(body.ascender(), 1901.0 * 17 / 2048);
    // The descender is negative, below the baseline, so the line height is ascender minus
    // descender: 1901 + 483 = 2384 units, about 19.79 points at size 17.
    EXPECT_DOUBLE_EQ(body.descender(), -483.0 * 17 / 2048);
    EXPECT_DOUBLE_EQ(body.leading(), 0);
    EXPECT_DOUBLE_EQ(body.lineHeight(), 2384.0 * 17 / 2048);
    EXPECT_GT(body.capHeight(), body.xHeight());
    EXPECT_GT(body.xHeight(), 0);
    EXPECT_NE(Font::boldSystemFont(17).advance('m'), body.advance('m')) << "the bold face is its own";
    // There are fewer faces than weights, so several weights share one: Medium falls back to Book
    // and Semibold goes up to Bold.
    EXPECT_EQ(Font::systemFont(17, FontWeight::Light).face(), FontFaceID::ExtraLight);
    EXPECT_EQ(Font::systemFont(17, FontWeight::Medium).face(), FontFaceID::Book);
    EXPECT_EQ(Font::systemFont(17, FontWeight::Semibold).face(), FontFaceID::Bold);
    EXPECT_EQ(Font::italicSystemFont(17).face(), FontFaceID::Oblique);
    EXPECT_EQ(body.withSymbolicTraits(FontTrait::Bold | FontTrait::Italic).face(), FontFaceID::BoldOblique);
    EXPECT_EQ(Font::roundedSystemFont(20).face(), FontFaceID::Bold) << "the bold system font stands in";
    // Asserted because the lines below dereference the result.
    ASSERT_TRUE(Font::named("HelveticaNeue-Bold", 14));
    EXPECT_EQ(Font::named("HelveticaNeue-Bold", 14)->face(), FontFaceID::Bold);
    EXPECT_EQ(Font::named("HelveticaNeue-Bold", 14)->fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(Font::named("HelveticaNeue", 14)->face(), FontFaceID::Book);
    EXPECT_FALSE(Font::named("Papyrus", 14)) << "a name outside the table gives none";
    // A character the face lacks measures as its missing-glyph box.
    EXPECT_FALSE(body.hasGlyph(0x4E2D));
    // Neither character has a glyph, so both must come out at the same width, and one greater than
    // 0.
    EXPECT_DOUBLE_EQ(body.advance(0x4E2D), body.advance(0x10FFFD));
    EXPECT_GT(body.advance(0x4E2D), 0);

    // The setting is global to Font. It is switched off again below, or later tests would measure
    // with the bold face. Light keeps its own face while it is on.
    Font::setBoldTextEnabled(true);
    EXPECT_EQ(Font::systemFont(17).face(), FontFaceID::Bold) << "bold text makes regular bold";
    EXPECT_EQ(Font::systemFont(17, FontWeight::Light).face(), FontFaceID::ExtraLight);
    Font::setBoldTextEnabled(false);
}

TEST(TextMeasureTest, OneLineIsALineHighAndWrappingAddsWholeLines) {
    Font font = Font::systemFont(17);
    auto one = boundingRect("Hello", font, {TextLayoutOptions::Unlimited, TextLayoutOptions::Unlimited});
    EXPECT_DOUBLE_EQ(one.height(), font.lineHeight());
    EXPECT_DOUBLE_EQ(one.width(), widthOf("Hello", font)) << "plain advances, no kerning";

    // Three words that each fill most of the width: three lines.
    std::string text = "aaaaaaaa bbbbbbbb cccccccc";
    double wordWidth = widthOf("aaaaaaaa", font);
    // At one and a half words no two words fit side by side, so each takes a line. The width
    // reported is that of the widest line, the one of "b".
    auto three = boundingRect(text, font, {wordWidth * 1.5, TextLayoutOptions::Unlimited});
    EXPECT_DOUBLE_EQ(three.height(), 3 * font.lineHeight());
    EXPECT_DOUBLE_EQ(three.width(), widthOf("bbbbbbbb", font)) << "trailing spaces do not count";
    TextLayout layout(inFont(text, font), box(wordWidth * 1.5));
    ASSERT_EQ(layout.lines().size(), 3u);
    // The line's text keeps its trailing space, although its width leaves it out; ranges and text
    // stay complete that way.
    EXPECT_EQ(layout.lines()[1].text.string(), "bbbbbbbb ");
    EXPECT_DOUBLE_EQ(layout.lines()[2].top, 2 * font.lineHeight());

    // With the leading asked for, and from the baseline.
    auto baseline = boundingRect("Hello", font, {100, 100}, false);
    // Measured from the baseline, y is 0 at the baseline, so the top of the text lies at minus the
    // ascender.
    EXPECT_DOUBLE_EQ(baseline.minY(), -font.ascender());
    EXPECT_DOUBLE_EQ(baseline.height(), font.ascender() - font.descender());
    auto lines = boundingRect("a\nb\n\nc", font, {100, 100});
    EXPECT_DOUBLE_EQ(lines.height(), 4 * font.lineHeight()) << "hard breaks end lines; an empty one counts";
    EXPECT_DOUBLE_EQ(boundingRect("a\r\nb", font, {100, 100}).height(), 2 * font.lineHeight()) << "CR LF is one break";
    EXPECT_EQ(boundingRect("", font, {100, 100}), Rect{}) << "nothing to lay out";
}

TEST(TextMeasureTest, ModesWrapClipAndTruncate) {
    Font font = Font::systemFont(14);
    std::string text = "The quick brown fox jumps over the lazy dog";
    // One point wider than "The quick brown". The space after it does not count, so the words fit
    // on a line, but there is no room left for an ellipsis.
    double width = widthOf("The quick brown", font) + 1;
    // The shown strings include the space a line was broken at, as the layout keeps it in the
    // line's text.
    struct Case {
        LineBreakMode mode;
        int lines;
        std::vector<std::string> shown;
        bool truncated;
    };
    const Case cases[] = {
        {LineBreakMode::WordWrap, 0, {"The quick brown ", "fox jumps over ", "the lazy dog"}, false},
        {LineBreakMode::WordWrap, 2, {"The quick brown ", "fox jumps over "}, false},
        {LineBreakMode::TruncateTail, 1, {"The quick bro\u2026"}, true},
        {LineBreakMode::TruncateTail, 2, {"The quick brown ", "fox jumps ove\u2026"}, true},
        {LineBreakMode::TruncateHead, 1, {"\u2026r the lazy dog"}, true},
        {LineBreakMode::Clip, 1, {"The quick brown fox jumps over the lazy dog"}, false},
    };
    for (auto& c : cases) {
        TextLayout layout(inFont(text, font), box(width, c.lines, c.mode));
        std::vector<std::string> shown;
        for (auto& line : layout.lines()) {
            shown.push_back(line.text.string());
            // Clipping keeps the entire text in its single line, which is then wider than the box,
            // so the width check does not apply to it.
            if (c.mode != LineBreakMode::Clip) {
                EXPECT_LE(line.width, width) << "every line keeps within the width";
            }
        }
        EXPECT_EQ(shown, c.shown) << int(c.mode) << " " << c.lines;
        // Truncated means that an ellipsis was put in. Word wrap limited to two lines leaves text
        // out without one, so there didCut is true while isTruncated is false.
        EXPECT_EQ(layout.isTruncated(), c.truncated);
        EXPECT_TRUE(layout.didCut() || c.lines == 0);
    }
    // Truncation keeps as much as fits: one more character would not.
    EXPECT_GT(widthOf("The quick brow\u2026", font), width);
    EXPECT_GT(widthOf("\u2026er the lazy dog", font), width);
    EXPECT_LE(widthOf("The quick bro\u2026", font), width);

    // The box holds ten letters' worth out of 26, so the middle goes. Only the outer letters are
    // checked, not how the room is shared between the two sides.
    TextLayout middle(inFont("abcdefghijklmnopqrstuvwxyz", font), box(widthOf("abcdefghij", font), 1, LineBreakMode::TruncateMiddle));
    ASSERT_EQ(middle.lines().size(), 1u);
    auto shownMiddle = middle.lines()[0].text.string();
    EXPECT_EQ(shownMiddle.substr(0, 3), "abc");
    EXPECT_NE(shownMiddle.find("\u2026"), std::string::npos);
    EXPECT_EQ(shownMiddle.substr(shownMiddle.size() - 2), "yz");

    // A word wider than the line breaks between characters; char wrap breaks anywhere.
    TextLayout longWord(inFont("mmmmmmmmmmmmmmmmmm", font), box(widthOf("mmmmm", font)));
    ASSERT_EQ(longWord.lines().size(), 4u);
    EXPECT_EQ(longWord.lines()[0].text.string(), "mmmmm");
    EXPECT_EQ(longWord.lines()[3].text.string(), "mmm");
    // Word wrap would break after "ab " and keep "cdefg" whole; here the first line is filled up
    // to "cd" and "efg" goes to the second.
    TextLayout chars(inFont("ab cdefg", font), box(widthOf("ab cd", font), 0, LineBreakMode::CharWrap));
    ASSERT_EQ(chars.lines().size(), 2u);
    EXPECT_EQ(chars.lines()[0].text.string(), "ab cd");
    // A height limit keeps the lines that fit (at least one).
    TextLayout boxed(inFont(text, font), box(width, 0, LineBreakMode::TruncateTail, font.lineHeight() * 2.5));
    EXPECT_EQ(boxed.lines().size(), 2u);
    EXPECT_TRUE(boxed.isTruncated());
}

TEST(TextMeasureTest, RunsOfFontsAndAttachmentsSetTheLineHeight) {
    Font small = Font::systemFont(12), big = Font::boldSystemFont(30);
    AttributedString text = inFont("small ", small);
    text.append(inFont("BIG", big));
    TextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    // The tallest run decides: the 30-point ascender holds for the whole line, the 12-point text
    // included.
    EXPECT_DOUBLE_EQ(layout.lines()[0].ascent, big.ascender());
    EXPECT_DOUBLE_EQ(layout.size().width, widthOf("small ", small) + widthOf("BIG", big));

    AttributedString withImage = inFont("x", small);
    // The attachment is 20 wide and 40 high and starts 5 below the baseline, which leaves 40 - 5 =
    // 35 above it. Both exceed what the 12-point font needs, so the image sets ascent and descent.
    withImage.append(AttributedString::withAttachment({nullptr, {0, -5, 20, 40}}));
    TextLayout attached(withImage, {});
    EXPECT_DOUBLE_EQ(attached.lines()[0].ascent, 35);
    EXPECT_DOUBLE_EQ(attached.lines()[0].descent, 5);
    EXPECT_DOUBLE_EQ(attached.size().width, small.advance('x') + 20);
    EXPECT_DOUBLE_EQ(TextLayout(AttributedString("no font"), {}).lines()[0].ascent, Font::systemFont(12).ascender())
        << "no font attribute: the 12-point system font";
}

TEST(TextMeasureTest, TextSizesFollowTheTableAndTheMetricsScale) {
    using C = ContentSizeCategory;
    // In ascending order, since the size tables below are read by the same index, and the
    // accessibility categories must start at index 7.
    const C all[] = {C::ExtraSmall, C::Small, C::Medium, C::Large, C::ExtraLarge, C::ExtraExtraLarge,
                     C::ExtraExtraExtraLarge, C::AccessibilityMedium, C::AccessibilityLarge,
                     C::AccessibilityExtraLarge, C::AccessibilityExtraExtraLarge, C::AccessibilityExtraExtraExtraLarge};
    const double body[] = {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
    const double title1[] = {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Font::preferredFont(TextStyle::Body, all[i]).pointSize(), body[i]);
        EXPECT_EQ(Font::preferredFont(TextStyle::Title1, all[i]).pointSize(), title1[i]);
        EXPECT_EQ(isAccessibilityCategory(all[i]), i >= 7);
    }
    EXPECT_EQ(Font::preferredFont(TextStyle::Headline, C::Large).face(), FontFaceID::Bold) << "headline is semibold";
    EXPECT_EQ(Font::preferredFont(TextStyle::Body, C::Large, true).face(), FontFaceID::Bold) << "bold text";
    EXPECT_TRUE(C::AccessibilityExtraLarge >= C::AccessibilityExtraLarge);
    EXPECT_TRUE(C::ExtraExtraExtraLarge < C::AccessibilityMedium);

    FontMetrics title3(TextStyle::Title3);
    EXPECT_DOUBLE_EQ(title3.scaledValue(32, C::AccessibilityExtraExtraExtraLarge), 88) << "32 x 55 / 20";
    auto scaled = title3.scaledFont(Font::systemFont(32), C::AccessibilityExtraExtraExtraLarge);
    EXPECT_DOUBLE_EQ(scaled.pointSize(), 88);
    // The last argument caps the result: 88 would come out, 60 is returned.
    EXPECT_DOUBLE_EQ(title3.scaledFont(Font::systemFont(32), C::AccessibilityExtraExtraExtraLarge, 60).pointSize(), 60);
    // Going back to Large gives 32, the size the font had before scaling; scaling the 88 points
    // again would not end there.
    EXPECT_DOUBLE_EQ(scaled.forContentSizeCategory(C::Large).pointSize(), 32) << "it remembers how it scales";
    EXPECT_DOUBLE_EQ(Font::preferredFont(TextStyle::Body, C::Large).forContentSizeCategory(C::AccessibilityMedium).pointSize(), 28);
    EXPECT_DOUBLE_EQ(FontMetrics(TextStyle::Subheadline).scaledFont(Font::italicSystemFont(15), C::ExtraLarge).pointSize(), 17);
}

// The golden table: texts x widths x the twelve categories, each line's range and width and the
// layout's size, as the engine measured them when the file was written. ZOVA_WRITE_GOLDEN=1
// writes it anew.
std::string measuringTable() {
    const char* texts[] = {
        "OK",
        "Sign in with your store account to continue learning",
        "Crème brûlée, naïve façade — déjà vu",
        "Emoji 😀 in a line 👍🏽 with a flag 🇫🇷",
        "مرحبا بكم في التطبيق",
        "First line\nSecond line after a hard break",
        "Supercalifragilisticexpialidocious words wrap anyway",
    };
    const double widths[] = {80, 160, 320};
    using C = ContentSizeCategory;
    std::ostringstream out;
    // Seventeen significant digits are enough to tell any two doubles apart, so even a change in
    // the last bit of a width shows up as a different row.
    out.precision(17);
    // Steps through the categories by their integer values, so these must follow one another
    // without gaps from the smallest to the largest.
    for (int category = int(C::ExtraSmall); category <= int(C::AccessibilityExtraExtraExtraLarge); ++category) {
        for (int weight = 0; weight < 2; ++weight) {
            Font font = Font::preferredFont(weight ? TextStyle::Headline : TextStyle::Body, C(category));
            for (auto* text : texts)
                for (double width : widths) {
                    AttributedString s = inFont(text, font);
                    TextAttributes regular;
                    regular.font = Font::systemFont(font.pointSize());
                    // Puts the first four units in the regular face and leaves the rest as
                    // headline, so the second pass measures lines with two runs. "OK" is shorter
                    // than the range, so that one becomes regular throughout.
                    if (weight == 1) s.addAttributes(regular, {0, 4});
                    TextLayout layout(s, box(width));
                    std::string shown = text;
                    // A real line break would split the row in two and upset the comparison line
                    // by line. The replacement holds a backslash and an "n" but no break, so the
                    // search moves on and ends.
                    for (auto at = shown.find('\n'); at != std::string::npos; at = shown.find('\n')) shown.replace(at, 1, "\\n");
                    out << contentSizeCategoryName(C(category)) << " " << weight << " " << width << " |" << shown << "|";
                    for (auto& line : layout.lines()) out << " [" << line.range.location << "," << line.range.length << " " << line.width << "]";
                    out << " = " << layout.size().width << " x " << layout.size().height << "\n";
                }
        }
    }
    return out.str();
}

TEST(TextMeasureTest, TheGoldenTableReproducesExactly) {
    std::string path = zovatest::sourcePath("tests/Platform/ui/data/measuring.golden");
    std::string table = measuringTable();
    // Any value other than "1" runs the comparison as usual. A writing run ends as skipped, so it
    // cannot be taken for a passed comparison.
    if (const char* write = std::getenv("ZOVA_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(path) << table;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    std::istringstream want(golden.str()), got(table);
    std::string a, b;
    int line = 0;
    while (std::getline(want, a)) {
        // Counts from 1, so that the number in a failure message matches the line in the golden
        // file.
        ++line;
        ASSERT_TRUE(std::getline(got, b)) << "line " << line << " missing";
        ASSERT_EQ(b, a) << "line " << line;
    }
    // The loop ends with the golden rows; this catches rows that the table has beyond them.
    EXPECT_FALSE(std::getline(got, b)) << "more lines than the golden table";
}

// Where a range's characters stand, and which character a point falls on, in every layout kind:
// one line, centred, wrapped over two lines, and truncated at the tail and in the middle (the
// hidden part has no place).
TEST(TextMeasureTest, RangesHaveTheirCharactersPlacesAndPointsFindTheirCharacter) {
    Font font = Font::systemFont(17);
    const std::string text = "Read the terms of use";
    // "Read the " takes units 0 to 8, so "terms" covers 9 to 13; further on, "use" covers 18 to
    // 20.
    const TextRange terms{9, 5};  // "terms"
    double before = widthOf("Read the ", font), termsWidth = widthOf("terms", font);
    double all = widthOf(text, font);
    // One row per layout kind, with the place worked out by hand. Centred, half the free width is
    // added in front; wrapped, the box holds "Read the" and 2 points more, so "terms" opens the
    // second line at x = 0.
    struct Case {
        const char* name;
        TextLayoutOptions options;
        double x;     // where "terms" starts
        double line;  // on which line (0 or 1)
    } cases[] = {
        {"one line", box(400), before, 0},
        {"centred", [] { auto o = box(400); o.alignment = TextAlignment::Center; return o; }(), (400 - all) / 2 + before, 0},
        {"wrapped", box(widthOf("Read the", font) + 2), 0, 1},
        {"tail cut after it", box(before + termsWidth + widthOf(" …", font) + 1, 1, LineBreakMode::TruncateTail), before, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(inFont(text, font), c.options);
        ASSERT_GT(layout.lines().size(), std::size_t(c.line));
        const auto& line = layout.lines()[std::size_t(c.line)];
        auto rects = layout.rectsForRange(terms);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_NEAR(rects[0].minX(), c.x, 1e-9);
        EXPECT_NEAR(rects[0].width(), termsWidth, 1e-9);
        EXPECT_DOUBLE_EQ(rects[0].minY(), line.top);
        EXPECT_DOUBLE_EQ(rects[0].height(), line.height());
        double y = line.top + line.height() / 2;
        // Half a point inside either edge of the word, so that rounding cannot tip the point into
        // a neighbouring character.
        EXPECT_EQ(layout.characterIndexAt({c.x + 0.5, y}), std::optional<std::size_t>(9)) << "the t";
        EXPECT_EQ(layout.characterIndexAt({c.x + termsWidth - 0.5, y}), std::optional<std::size_t>(13)) << "the s";
        // Just above the second line is still the first one, where x = 0.5 falls on the "R" at
        // index 0; above the first line there is no text.
        EXPECT_EQ(layout.characterIndexAt({c.x + 0.5, line.top - 1}), c.line ? std::optional<std::size_t>(0) : std::nullopt)
            << "above the line";
    }
    EXPECT_EQ(TextLayout(inFont(text, font), box(400)).characterIndexAt({all + 1, 5}), std::nullopt) << "past the end";

    // Truncated away: no place, and the ellipsis is no character.
    TextLayout tail(inFont(text, font), box(widthOf("Read th…", font) + 1, 1, LineBreakMode::TruncateTail));
    EXPECT_TRUE(tail.rectsForRange(terms).empty());
    // The middle of the ellipsis, which ends the line: its right edge less half its own width.
    double ellipsisX = tail.lines()[0].width - widthOf("…", font) / 2;
    EXPECT_EQ(tail.characterIndexAt({ellipsisX, 5}), std::nullopt);
    // In the middle: what follows the ellipsis stands after it, with its own source index.
    TextLayout middle(inFont(text, font), box(widthOf("Read…of use", font) + 1, 1, LineBreakMode::TruncateMiddle));
    ASSERT_TRUE(middle.isTruncated());
    // "use" is the end of the source and of the shown line. Its last letter must still answer with
    // source index 20, not with its position in the shortened text.
    auto use = middle.rectsForRange({18, 3});
    ASSERT_EQ(use.size(), 1u);
    EXPECT_NEAR(use[0].maxX(), middle.lines()[0].width, 1e-9) << "the end of the line";
    EXPECT_EQ(middle.characterIndexAt({use[0].maxX() - 0.5, 5}), std::optional<std::size_t>(20));
    EXPECT_TRUE(middle.rectsForRange(terms).empty());
}

}  // namespace ui_textlayouttest
