/*
 * Shows small node trees in the test window and checks the views they turn into. Shapes and
 * backgrounds are judged by pixels of a window snapshot, while texts, pictures and buttons are
 * found by label or text and asked for their properties. Changes made after a tree is shown, such
 * as a highlight, need a run of the driver before the result is read. Tests that need files write
 * them to a temporary folder and point the main bundle at it, and their fixture undoes both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeclarativeHost.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace ui_declarativecontenttest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;
using Log = std::vector<std::string>;

// Ints and not bytes, because a stream would print an 8-bit value as a character in a failure
// message.
struct Rgba {
    int r, g, b, a;
};

// Takes a point in window coordinates and cuts fractions off: at scale 1, (53.5, 3) reads pixel
// (53, 3). The index is not checked, so the point must lie inside the picture and may not be
// negative.
Rgba pixel(const Image& image, double x, double y) {
    auto px = std::size_t(x * image.scale()), py = std::size_t(y * image.scale());
    const std::uint8_t* p = &image.rgba()[(py * image.width() + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult looksLike(const Rgba& got, const Color& want) {
    // Allows six steps of 255 for blending and rounding. A wanted 0.5 becomes 128, so 122 to 134
    // pass.
    auto near = [](int a, double b) { return std::abs(a - int(std::lround(b * 255))) <= 6; };
    // Alpha is not compared, so a match speaks for the three colour channels only.
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r * 255 << ","
                                         << want.g * 255 << "," << want.b * 255 << ")";
}

class DeclarativeContentTest : public declarative_test::DeclarativeHost {
protected:
    // The labelled view's frame in the window.
    Rect windowFrameOf(const std::string& label) {
        auto view = driver->findByLabel(label);
        // Converting to no particular view gives window coordinates, which match the snapshot's. A
        // missing view gives a rectangle of size -1, which no real frame equals; check the size
        // before using it to pick pixels.
        return view ? view->convertRect(view->bounds(), nullptr) : Rect{-1, -1, -1, -1};
    }
    // At scale 1 a point is a pixel, so frames can be used for picking pixels without conversion.
    std::shared_ptr<Image> picture() { return snapshot(*window, 1, true); }
    // The label showing `text` inside the button labelled `button`.
    std::shared_ptr<Label> titleOf(const std::string& button) {
        auto found = driver->findByLabel(button);
        // Null covers both a missing button and a button without such a label, so callers test the
        // result once.
        return found ? labelIn(*found, button) : nullptr;
    }
    static std::shared_ptr<Label> labelIn(const View& view, const std::string& text) {
        // Searches depth first and wants the exact text. The view passed in is not looked at
        // itself, only what lies below it, and a label with another text is still searched inside.
        for (auto& subview : view.subviews()) {
            if (auto label = std::dynamic_pointer_cast<Label>(subview); label && label->text() == text) return label;
            if (auto found = labelIn(*subview, text)) return found;
        }
        return nullptr;
    }
};

// ---- Shapes, drawn through their views.

TEST_F(DeclarativeContentTest, ShapesFillStrokeAndTrimWhereTheyArePlaced) {
    const Color red(1, 0, 0), green(0, 0.5, 0), grey(0.6, 0.6, 0.6), white(1, 1, 1);
    // The white fill lies behind the whole row, so a place where no shape is drawn reads as white
    // and not as whatever the window shows.
    show(Row({Shape::circle().fill(red).frame(100, 100).accessibilityLabel("circle"),
              Shape::roundedRectangle(20).strokeBorder(green, {.lineWidth = 10}).frame(100, 100).accessibilityLabel("border"),
              Layers({Shape::circle().stroke(grey, {.lineWidth = 10}),
                      Shape::circle().trim(0, 0.25).stroke(green, {.lineWidth = 10, .cap = LineCap::Round}).rotation(-90)})
                  .frame(100, 100)
                  .accessibilityLabel("ring")},
             {.spacing = 10})
             .background(Fill(white)));
    auto image = picture();
    Rect circle = windowFrameOf("circle"), border = windowFrameOf("border"), ring = windowFrameOf("ring");
    // Stops the test if the circle was not found or has the wrong size, before its frame is used
    // to read pixels.
    ASSERT_EQ(circle.size, (Size{100, 100})) << text();

    EXPECT_TRUE(looksLike(pixel(*image, circle.midX(), circle.midY()), red));
    // Three points in from the corner is 47 * 1.41, about 66, from the centre, well beyond the
    // radius of 50.
    EXPECT_TRUE(looksLike(pixel(*image, circle.minX() + 3, circle.minY() + 3), white)) << "outside the circle";

    // The border is 10 wide and drawn inwards, so it covers the first 10 points from the left edge
    // and 3 lies within it.
    EXPECT_TRUE(looksLike(pixel(*image, border.minX() + 3, border.midY()), green)) << "the border inside the frame";
    EXPECT_TRUE(looksLike(pixel(*image, border.midX(), border.midY()), white)) << "a stroke, not a fill";
    // The corner's arc has its centre at (20, 20). From there (2, 2) is about 25 away, more than
    // the radius of 20.
    EXPECT_TRUE(looksLike(pixel(*image, border.minX() + 2, border.minY() + 2), white)) << "outside the rounded corner";

    // Rotated a quarter back, the trimmed quarter runs from the top to the right.
    double r = 50, c = std::sqrt(0.5) * r;  // on the stroke's middle
    // c is about 35.4, which puts this point on the circle halfway between top and right. The
    // stroke covers radii 45 to 55, so the pixel is well inside it.
    EXPECT_TRUE(looksLike(pixel(*image, ring.midX() + c, ring.midY() - c), green));
    // The opposite point is outside the trimmed quarter, so the full grey ring beneath shows
    // through.
    EXPECT_TRUE(looksLike(pixel(*image, ring.midX() - c, ring.midY() + c), grey));
    EXPECT_TRUE(looksLike(pixel(*image, ring.midX(), ring.midY()), white));
}

TEST_F(DeclarativeContentTest, TheForegroundColourReachesTextsAndShapesWithoutOneOfTheirOwn) {
    const Color blue(0, 0, 1), red(1, 0, 0);
    // "plain" has no fill and must take the colour from the column. "own" has a red fill, which
    // has to win over the blue from above.
    show(Column({Text("Tinted"), Node(Shape::rectangle()).frame(40, 40).accessibilityLabel("plain"),
                 Shape::rectangle().fill(red).frame(40, 40).accessibilityLabel("own")})
             .foregroundColor(blue)
             .background(Fill(Color::white())));
    auto label = std::dynamic_pointer_cast<Label>(driver->findByText("Tinted"));
    ASSERT_TRUE(label) << text();
    EXPECT_EQ(label->textColor(), blue);
    auto image = picture();
    Rect plain = windowFrameOf("plain"), own = windowFrameOf("own");
    EXPECT_TRUE(looksLike(pixel(*image, plain.midX(), plain.midY()), blue));
    EXPECT_TRUE(looksLike(pixel(*image, own.midX(), own.midY()), red));
}

TEST_F(DeclarativeContentTest, ABackgroundReachesIntoTheSafeAreaOnlyOnTheEdgesAsked) {
    // White under everything makes an inset the background did not reach tell itself apart from
    // the red.
    window->setBackgroundColor(Color::white());
    // The infinite limits stretch the column over all the space it is offered, so any white left
    // at an edge comes from the edges asked for and not from a small column.
    show(Column({Text("Top"), Spacer(), Text("Bottom")})
             .frame(FrameLimits{.maxWidth = Infinity, .maxHeight = Infinity})
             .background(Color(1, 0, 0), Edges::top()));
    auto image = picture();
    double top = window->safeAreaInsets().top, bottom = window->safeAreaInsets().bottom;
    // With insets of zero the pixel checks below would prove nothing about the safe area.
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);
    EXPECT_TRUE(looksLike(pixel(*image, 10, 2), Color(1, 0, 0))) << "into the top inset";
    // Samples the middle of the bottom inset, away from the line where the red ends.
    EXPECT_TRUE(looksLike(pixel(*image, 10, window->bounds().height() - bottom / 2), Color::white())) << "not into the bottom one";
}

// ---- Texts.

class DeclarativeTextTest : public declarative_test::DeclarativeHost {
protected:
    // The main path is static and would carry over into later tests, so it is set again before the
    // folder it named is deleted. Tests that write no files leave `folder` empty and skip the
    // removal.
    void TearDown() override {
        Bundle::setMainPath("");
        if (!folder.empty()) std::filesystem::remove_all(folder);
        DeclarativeHost::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(DeclarativeTextTest, ALocalizedTextLooksItsKeyUpAndFallsBackToTheKey) {
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // each other's folder.
    folder = std::filesystem::temp_directory_path() / ("zova-declarative-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "en.lproj");
    // One entry in the strings format: quoted key, equals sign, quoted value, semicolon. The
    // second key shown below is left out on purpose, to reach the fallback.
    std::string table = "\"badge.title\" = \"Your badges\";\n";
    ASSERT_TRUE(writeFileAtomically((folder / "en.lproj" / "Localizable.strings").string(), Data(table.begin(), table.end())));
    // Has to come before show, so that the lookup finds the table when the texts are built.
    Bundle::setMainPath(folder.string());
    show(Column({LocalizedText("badge.title"), LocalizedText("badge.missing")}));
    EXPECT_TRUE(driver->findByText("Your badges")) << text();
    EXPECT_TRUE(driver->findByText("badge.missing")) << text();
}

TEST_F(DeclarativeTextTest, ATextTakesItsStyleWeightAndAlignmentFromAbove) {
    show(Column({Text("Heading").font(TextStyle::Title1, FontWeight::Bold),
                 Text("Body one\nand two").multilineTextAlignment(TextAlignment::Center), Text("Bold body").bold()}));
    auto heading = std::dynamic_pointer_cast<Label>(driver->findByText("Heading"));
    auto body = std::dynamic_pointer_cast<Label>(driver->findByText("Body one\nand two"));
    auto bold = std::dynamic_pointer_cast<Label>(driver->findByText("Bold body"));
    ASSERT_TRUE(heading && body && bold) << text();
    // The expected size comes from the same style table at the Large category, which the driver is
    // taken to start in, so no point size is written down here.
    EXPECT_EQ(heading->font().pointSize(), textSize(TextStyle::Title1, ContentSizeCategory::Large));
    EXPECT_EQ(heading->font().weight(), FontWeight::Bold);
    EXPECT_EQ(body->textAlignment(), TextAlignment::Center);
    // This text names no font, so the body style is the default it falls back to.
    EXPECT_EQ(body->font().pointSize(), textSize(TextStyle::Body, ContentSizeCategory::Large));
    EXPECT_EQ(bold->font().weight(), FontWeight::Bold);

    // The tree is not shown again: the label found earlier has to take the larger font itself when
    // the category changes.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_EQ(heading->font().pointSize(), textSize(TextStyle::Title1, ContentSizeCategory::AccessibilityExtraExtraExtraLarge));
    EXPECT_GT(heading->bounds().height(), 0);
}

TEST_F(DeclarativeTextTest, ALongTextWrapsAtTheWidthOffered) {
    std::string line = "A message long enough to take more than one line in a narrow frame";
    show(Text(line).frame(FrameLimits{.maxWidth = 120}));
    auto label = driver->findByText(line);
    ASSERT_TRUE(label) << text();
    EXPECT_LE(label->bounds().width(), 120);
    // More than three line heights shows that the text was wrapped and given room, not cut off at
    // the width limit.
    EXPECT_GT(label->bounds().height(), 3 * Font::systemFont(textSize(TextStyle::Body, ContentSizeCategory::Large)).lineHeight());
}

// ---- Pictures.

TEST_F(DeclarativeTextTest, APictureIsAsLargeAsItsImageOrResizedToFit) {
    folder = std::filesystem::temp_directory_path() / ("zova-declarative-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Four bytes for each of 40 by 20 pixels, all the same value. Only the two-to-one shape
    // matters, since the sizes expected below follow from it.
    auto png = Image::withPixels(40, 20, Data(std::size_t(40) * 20 * 4, 200))->pngData();
    ASSERT_TRUE(png && writeFileAtomically((folder / "wide.png").string(), *png));
    std::string path = (folder / "wide.png").string();
    Bundle::setMainPath(folder.string());
    // The same file is shown in five ways: found by name in the main bundle, tinted, at its own
    // size, fitted, and stretched. The label on each is what tells the views apart.
    show(Column({Picture::named("wide").accessibilityLabel("named"), Picture::file(path).tinted().accessibilityLabel("tinted"),
                 Picture::file(path).accessibilityLabel("natural"),
                 Picture::file(path).resizable().aspectFit().frame(100, 100).accessibilityLabel("fitted"),
                 Picture::file(path).resizable().frame(30, 60).accessibilityLabel("filled")}));
    auto natural = std::dynamic_pointer_cast<ImageView>(driver->findByLabel("natural"));
    auto fitted = driver->findByLabel("fitted");
    auto filled = driver->findByLabel("filled");
    ASSERT_TRUE(natural && fitted && filled) << text();
    ASSERT_TRUE(natural->image());
    EXPECT_EQ(natural->bounds().size, natural->image()->size());
    // Fitting 40 by 20 into 100 by 100 scales by the smaller of 2.5 and 5, which gives 100 by 50.
    // The labelled view has the picture's size, not that of the frame around it.
    EXPECT_EQ(fitted->bounds().size, (Size{100, 50}));
    // Resizable without an aspect rule fills the frame, so the proportions are given up.
    EXPECT_EQ(filled->bounds().size, (Size{30, 60}));
    auto named = std::dynamic_pointer_cast<ImageView>(driver->findByLabel("named"));
    ASSERT_TRUE(named && named->image()) << "from the main bundle\n" << text();
    EXPECT_EQ(named->image()->size(), (Size{40, 20}));
    auto tinted = std::dynamic_pointer_cast<ImageView>(driver->findByLabel("tinted"));
    ASSERT_TRUE(tinted && tinted->image());
    // Both pictures come from one file, and only the tinted one may be a template; the next check
    // guards against the mark spreading to the other.
    EXPECT_TRUE(tinted->image()->isTemplate()) << "drawn in the foreground colour";
    EXPECT_FALSE(natural->image()->isTemplate());
}

TEST_F(DeclarativeTextTest, ASymbolFollowsTheTextStyleAndTheForegroundColour) {
    const Color green(0, 0.5, 0);
    show(Column({Picture::symbol("star.circle").accessibilityLabel("small").font(TextStyle::Caption1),
                 Picture::symbol("star.circle").accessibilityLabel("large").font(TextStyle::LargeTitle).foregroundColor(green)}));
    auto small = std::dynamic_pointer_cast<ImageView>(driver->findByLabel("small"));
    auto large = std::dynamic_pointer_cast<ImageView>(driver->findByLabel("large"));
    ASSERT_TRUE(small && large && small->image() && large->image()) << text();
    // The symbol is the same in both, so the difference in height can only come from the text
    // style.
    EXPECT_GT(large->bounds().height(), small->bounds().height());
    EXPECT_EQ(large->tintColor(), green);
}

// ---- Buttons.

struct PressReport {
    // Adds a word for the pressed state beside the label, so that a test can read the state the
    // style was last built with as plain text.
    Node makeBody(const ButtonStyleConfiguration& configuration) const {
        return Column({configuration.label, Text(configuration.isPressed ? "pressed" : "idle")});
    }
};

TEST_F(DeclarativeContentTest, ACustomButtonStyleIsMadeFromTheLabelAndThePressedState) {
    Log log;
    show(Button("Capture", [&] { log.push_back("tapped"); }).buttonStyle(ButtonStyle::custom(PressReport{})));
    // The button's label joins the texts inside it with a comma, so the style's own word is part
    // of the name to search for.
    auto button = std::dynamic_pointer_cast<platform::Button>(driver->findByLabel("Capture, idle"));
    ASSERT_TRUE(button) << text();
    // Highlighting stands in for a finger held down. The body is built again when the driver runs,
    // so the text must not be looked for before that.
    button->setHighlighted(true);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("pressed")) << text();
    button->setHighlighted(false);
    driver->runUntilIdle();
    EXPECT_TRUE(driver->findByText("idle")) << text();
    // Taps through the pointer found at the start: rebuilding the content twice has to leave the
    // button itself, and its action, in place.
    ASSERT_TRUE(driver->tap(button));
    EXPECT_EQ(log, (Log{"tapped"}));
}

TEST_F(DeclarativeContentTest, ButtonStylesRolesAndDisabledButtons) {
    Log log;
    show(Column({Button("Save", [&] { log.push_back("save"); }),
                 Button("Delete", [&] { log.push_back("delete"); }, ButtonRole::Destructive),
                 Button("Join", [&] { log.push_back("join"); }).buttonStyle(ButtonStyle::borderedCapsule()),
                 Button("Later", [&] { log.push_back("later"); }).disabled()}));
    auto colourOf = [&](const std::string& title) {
        auto label = titleOf(title);
        // Clear equals none of the colours expected below, so a missing title fails the comparison
        // and does not crash.
        return label ? label->textColor() : Color::clear();
    };
    EXPECT_EQ(colourOf("Save"), SystemColor::tint());
    EXPECT_EQ(colourOf("Delete"), SystemColor::systemRed());
    EXPECT_EQ(colourOf("Join"), SystemColor::tint());
    // The bordered one sits on its capsule: wider than its title.
    auto join = driver->findByLabel("Join");
    auto joinTitle = titleOf("Join");
    ASSERT_TRUE(join && joinTitle) << text();
    // The capsule needs 28 points beyond the title in all, which is 14 on each side when the title
    // is centred.
    EXPECT_GE(join->bounds().width(), joinTitle->bounds().width() + 28);
    EXPECT_TRUE(driver->findByClass("Shape")) << "the capsule";

    // The disabled button is tapped as well, and the tap has to find it; that it does nothing is
    // seen from the log alone.
    for (const char* title : {"Save", "Delete", "Join", "Later"}) ASSERT_TRUE(tapLabel(title)) << title;
    EXPECT_EQ(log, (Log{"save", "delete", "join"})) << "a disabled button runs nothing";
    auto later = std::dynamic_pointer_cast<platform::Button>(driver->findByLabel("Later"));
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->isEnabled());
}

TEST_F(DeclarativeContentTest, AButtonsWholeRectangleTakesTheTapAndItsLabelIsItsTexts) {
    Log log;
    // The row is far wider than its contents, and the spacer between the texts draws nothing. The
    // rectangular content shape is what makes that gap take touches.
    show(Button(Row({Picture::symbol("compass"), Text("Take"), Spacer(), Text("photo")}).frame(300, 60).contentShape(Shape::rectangle()),
                [&] { log.push_back("tapped"); }));
    // The label is made of the two texts in order; the symbol and the spacer add nothing to it.
    auto button = driver->findByLabel("Take, photo");
    ASSERT_TRUE(button) << text();
    Rect frame = button->convertRect(button->bounds(), nullptr);
    driver->tapAt({frame.midX(), frame.midY()});  // on the spacer
    EXPECT_EQ(log, (Log{"tapped"}));
    EXPECT_NE(text().find("Button \"Take, photo\""), std::string::npos) << text();
}

TEST_F(DeclarativeContentTest, AccessibilityModifiersReachTheNodesView) {
    show(Column({Picture::symbol("star.circle").accessibilityLabel("Favourite").accessibilityInputLabels({"Star", "Favourite"}),
                 Text("Decoration").accessibilityHidden()}));
    auto star = driver->findByLabel("Favourite");
    ASSERT_TRUE(star) << text();
    // The spoken-input names are kept apart from the label and in the order given, even where one
    // repeats it.
    EXPECT_EQ(star->accessibilityUserInputLabels(), (std::vector<std::string>{"Star", "Favourite"}));
    auto decoration = driver->findByText("Decoration");
    // Hiding concerns accessibility only: the view is still there and the driver still finds it by
    // its text.
    ASSERT_TRUE(decoration);
    EXPECT_TRUE(decoration->accessibilityElementsHidden());
}

}  // namespace ui_declarativecontenttest
