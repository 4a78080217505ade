/*
 * Checks the footer under the spotlights, a hairline above a button whose title wraps, scales with
 * the text size and mirrors with the layout direction. Most tests add a footer to the fixture's
 * window, configure it for given traits or for the window's own, and read back frames, constraints
 * and title. The configure call is central: it places line and button for the width class and has
 * the title rebuilt when the text size changed, which the button's build count makes visible. The
 * later tests repeat this inside a host's layout pass and in a right-to-left app.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/discover/tab/MoreFromSpotlightButton.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace spotlightfootertest {
namespace {

using platform::ContentSizeCategory;
using platform::SizeClass;
using platform::TraitCollection;
using zova::MoreFromSpotlightButton;
using zova::SpotlightSupplementaryView;

// Sets just the two traits these tests vary; the rest keep the defaults of TraitCollection.
TraitCollection traitsOf(SizeClass width, ContentSizeCategory category = ContentSizeCategory::Large) {
    TraitCollection traits;
    traits.horizontalSizeClass = width;
    traits.preferredContentSizeCategory = category;
    return traits;
}

class SpotlightFooterTest : public UITest {
protected:
    // A footer of the given width in the window, configured for the traits and laid out.
    std::shared_ptr<SpotlightSupplementaryView> footer(double width, const std::optional<TraitCollection>& traits) {
        // The height of 200 is provisional. It is replaced once the content is measured, and
        // configure has to come before that, because the spacing and text size it applies decide
        // the height.
        auto view = add<SpotlightSupplementaryView>(window, {0, 100, width, 200});
        view->configure(traits);
        view->setFrame({0, 100, width, fittingHeight(*view, width)});
        driver->runUntilIdle();
        return view;
    }
    // Holds the width at priority 1000 and lets the height of 0 yield at 50, so the content
    // settles the height.
    static double fittingHeight(SpotlightSupplementaryView& view, double width) {
        return view.systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    }
    // A button without a title gives an empty string, so callers can compare text without a null
    // check.
    static std::u16string titleOf(const SpotlightSupplementaryView& view) {
        auto title = view.button()->attributedTitleForState(platform::ControlState::Normal);
        return title ? title->utf16() : u"";
    }
};

// Each distance is a multiple of the width class's spacing: the line at 10 and the button at 20 in
// compact width, 24 and 48 in regular width.
TEST_F(SpotlightFooterTest, SeparatorAndButtonSitOneAndTwoSpacingsBelowTheTopOfTheWidthClass) {
    struct Case {
        const char* name;
        SizeClass width;
        double spacing;
    };
    for (const Case& c : {Case{"compact", SizeClass::Compact, 10}, Case{"regular", SizeClass::Regular, 24}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same 375 points, so only the size class in the traits can cause the
        // difference.
        auto view = footer(375, traitsOf(c.width));
        auto line = view->lineView()->frame();
        EXPECT_DOUBLE_EQ(line.minY(), c.spacing);
        // A hairline: half a point, its edges on the 3× pixel grid.
        EXPECT_NEAR(line.height(), 0.5, 1.0 / 3);
        EXPECT_GT(line.height(), 0);
        EXPECT_DOUBLE_EQ(line.minX(), 0);
        EXPECT_DOUBLE_EQ(line.width(), 375);
        auto button = view->button()->frame();
        EXPECT_DOUBLE_EQ(button.minY(), 2 * c.spacing);
        EXPECT_DOUBLE_EQ(button.minX(), 0);
        // Two points past the trailing edge.
        EXPECT_DOUBLE_EQ(button.maxX(), 377);
        // The footer is 2 × s and the title tall; the title sits on one line here.
        auto title = view->button()->titleLabel();
        EXPECT_GT(title->frame().height(), 10);
        // Nothing lies beneath the title: the footer is 20 plus the title's height in compact
        // width and 48 plus it in regular width. The tolerance allows for floating-point error and
        // no more.
        EXPECT_NEAR(view->bounds().height(), 2 * c.spacing + title->frame().height(), 1e-9);
        EXPECT_NEAR(button.height(), title->frame().height(), 1e-9);
        // The title fills the button: it is drawn where the button is.
        EXPECT_NEAR(title->frame().minX(), 0, 1e-9);
        EXPECT_NEAR(title->frame().minY(), 0, 1e-9);
        EXPECT_NEAR(title->frame().width(), button.width(), 1e-9);
        // Taken out so that the next case has the window to itself.
        view->removeFromSuperview();
    }
}

// One footer is configured again and again: a new width class swaps the constraints and keeps the
// title, a new text size also builds a new title.
TEST_F(SpotlightFooterTest, ATextSizeChangeRebuildsTheTitleOnceAndEveryCallReplacesTheConstraints) {
    auto view = add<SpotlightSupplementaryView>(window, {0, 100, 375, 80});
    view->configure(traitsOf(SizeClass::Compact));
    auto button = view->button();
    auto line = view->lineView();
    ASSERT_TRUE(button && line);
    EXPECT_EQ(button->titleBuildCount(), 1);
    EXPECT_EQ(view->lastUsedSizeCategory(), ContentSizeCategory::Large);

    // These are copies of the lists, so they still name the old constraints after configure has
    // given the view new ones.
    auto oldButtonConstraints = view->buttonConstraints();
    auto oldLineConstraints = view->lineViewConstraints();
    view->configure(traitsOf(SizeClass::Regular));
    EXPECT_EQ(button->titleBuildCount(), 1) << "same text size, same title";
    // Button and line survive the change of constraints, so pointers taken earlier still refer to
    // the views on show.
    EXPECT_EQ(view->button(), button);
    EXPECT_EQ(view->lineView(), line);
    // The old set must be switched off. Left active, it would hold the line at 10 against the new
    // 24 and the two sets would conflict.
    for (auto& constraint : oldButtonConstraints) EXPECT_FALSE(constraint->isActive());
    for (auto& constraint : oldLineConstraints) EXPECT_FALSE(constraint->isActive());
    ASSERT_EQ(view->buttonConstraints().size(), 4u);
    ASSERT_EQ(view->lineViewConstraints().size(), 4u);
    for (auto& constraint : view->buttonConstraints()) EXPECT_TRUE(constraint->isActive());
    // New constraints show in the frames only after a layout pass, so one has to run before they
    // are read.
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(line->frame().minY(), 24);
    EXPECT_DOUBLE_EQ(button->frame().minY(), 48);
    EXPECT_DOUBLE_EQ(button->frame().minX(), 0);

    const double largePoints = button->titleLabel()->font().pointSize();
    view->configure(traitsOf(SizeClass::Regular, ContentSizeCategory::ExtraExtraLarge));
    EXPECT_EQ(button->titleBuildCount(), 2);
    EXPECT_EQ(view->lastUsedSizeCategory(), ContentSizeCategory::ExtraExtraLarge);
    EXPECT_GT(button->titleLabel()->font().pointSize(), largePoints) << "measured in the new size";
    // Only the width class changes here, so the count stays at 2. The next call goes back to Large
    // and makes the third build.
    view->configure(traitsOf(SizeClass::Compact, ContentSizeCategory::ExtraExtraLarge));
    view->configure(std::nullopt);  // the window's traits: Large again
    EXPECT_EQ(button->titleBuildCount(), 3);
    EXPECT_EQ(view->lastUsedSizeCategory(), ContentSizeCategory::Large);
}

// Configured without traits, the footer takes those of its window, which is how the driver's text
// size reaches it.
TEST_F(SpotlightFooterTest, TheFooterDrawnInTheWindowFollowsTheDriversTextSize) {
    auto view = add<SpotlightSupplementaryView>(window, {0, 100, 375, 80});
    view->configure();
    auto button = view->button();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    // The host configures again on every dequeue: once per change is rebuilt.
    view->configure();
    view->configure();
    // One build comes from the first configure and one from the new size; a call that finds the
    // size unchanged leaves the title alone.
    EXPECT_EQ(button->titleBuildCount(), 2);
    EXPECT_EQ(view->lastUsedSizeCategory(), ContentSizeCategory::AccessibilityLarge);
}

// The same large text is set in a narrow and a wide footer: the narrow one has to wrap, and the
// wide one supplies the height of a single line to compare with.
TEST_F(SpotlightFooterTest, ALongTitleWrapsOntoTwoLinesAtTheWidthTheLabelReallyHas) {
    auto narrow = footer(150, traitsOf(SizeClass::Compact, ContentSizeCategory::AccessibilityMedium));
    auto label = narrow->button()->titleLabel();
    // The label breaks its lines for this preferred width, so it must equal the real one, 150 + 2
    // = 152. Any other value could give a height that belongs to different line breaks.
    EXPECT_DOUBLE_EQ(label->preferredMaxLayoutWidth(), label->frame().width());
    EXPECT_DOUBLE_EQ(label->frame().width(), 152);
    auto wide = footer(600, traitsOf(SizeClass::Compact, ContentSizeCategory::AccessibilityMedium));
    auto wideLabel = wide->button()->titleLabel();
    // Two lines, not one squeezed or cut.
    EXPECT_GT(label->frame().height(), 1.6 * wideLabel->frame().height());
    // The 20 is twice the compact spacing of 10, so all the extra height of the second line
    // reaches the footer.
    EXPECT_NEAR(narrow->bounds().height(), 20 + label->frame().height(), 1e-9);
    EXPECT_EQ(narrow->button()->intrinsicContentSize(), label->intrinsicContentSize());
}

TEST_F(SpotlightFooterTest, TheTitleJoinsTheGreyLeadTheSectionInCapitalsAndTheArrowByLayoutDirection) {
    // arrowAt counts UTF-16 units and also tells the directions apart: at 0 the arrow comes first
    // and its image is mirrored.
    struct Case {
        const char* name;
        platform::SemanticContentAttribute direction;
        std::u16string title;
        std::size_t arrowAt;
        platform::TextAlignment alignment;
    };
    const std::u16string text = u"More from SPOTLIGHT";
    // The arrow is an image attachment, which takes up one placeholder character in the string.
    // The no-break space beside it keeps it on the line of the neighbouring word. Left to right
    // the text has 19 units, the space is at 19 and the arrow at 20.
    const std::u16string arrow(1, platform::AttributedString::AttachmentCharacter);
    const Case cases[] = {
        {"left to right", platform::SemanticContentAttribute::ForceLeftToRight, text + u"\u00A0" + arrow, text.size() + 1,
         platform::TextAlignment::Right},
        {"right to left", platform::SemanticContentAttribute::ForceRightToLeft, arrow + u"\u00A0" + text, 0,
         platform::TextAlignment::Left},
    };
    // The image as bundled is the reference for the pixel comparison at the end of each case.
    auto drawn = MoreFromSpotlightButton::arrowImage();
    ASSERT_TRUE(drawn && drawn->hasBitmap()) << "the bundled arrow";
    EXPECT_TRUE(drawn->isTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = add<SpotlightSupplementaryView>(window, {0, 100, 375, 80});
        view->configure();
        auto button = view->button();
        button->setSemanticContentAttribute(c.direction);
        // The direction is forced after configure has built a title, so the title is built again
        // here before it is read.
        button->updateTitle();
        driver->runUntilIdle();
        auto title = button->attributedTitleForState(platform::ControlState::Normal);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->utf16(), c.title);
        EXPECT_EQ(button->titleForState(platform::ControlState::Normal), title->string());
        EXPECT_EQ(button->titleLabel()->attributedText(), title);
        EXPECT_EQ(button->titleLabel()->textAlignment(), c.alignment) << "kept to the trailing edge";

        // With the arrow in front, the arrow and the no-break space take up positions 0 and 1, so
        // the lead text starts at 2.
        const auto leadAt = c.arrowAt == 0 ? 2 : 0;
        EXPECT_EQ(title->attributesAt(leadAt).foregroundColor, platform::SystemColor::systemGray()) << "the lead text";
        // The lead has 10 units with its trailing space, so the section name starts at 10, or at
        // 12 behind the arrow.
        const std::size_t sectionAt = leadAt + std::u16string(u"More from ").size();
        EXPECT_FALSE(title->attributesAt(sectionAt).foregroundColor) << "the section name has no colour of its own";

        auto attachment = title->attributesAt(c.arrowAt).attachment;
        ASSERT_TRUE(attachment && attachment->image);
        EXPECT_TRUE(attachment->image->isTemplate());
        const auto font = button->titleLabel()->font();
        const auto size = attachment->image->size();
        EXPECT_DOUBLE_EQ(attachment->bounds.minX(), 0);
        // Half the difference between the capitals' height and the image's: capitals of 9 and an
        // image of 7 give 1, and an image taller than the capitals gives a negative offset.
        EXPECT_DOUBLE_EQ(attachment->bounds.minY(), (font.capHeight() - size.height) / 2) << "centred on the capitals";
        EXPECT_EQ(attachment->bounds.size, size);

        // Mirrored right to left: each row's pixels in the opposite order.
        const auto& shown = *attachment->image;
        ASSERT_EQ(shown.width(), drawn->width());
        ASSERT_EQ(shown.height(), drawn->height());
        const bool mirrored = c.arrowAt == 0;
        bool asExpected = true;
        for (std::uint32_t y = 0; y < shown.height(); ++y)
            for (std::uint32_t x = 0; x < shown.width(); ++x) {
                // Mirroring reads column width − 1 − x: in a row of 8 pixels column 0 comes from 7
                // and column 7 from 0.
                const std::uint32_t from = mirrored ? shown.width() - 1 - x : x;
                // A pixel is four bytes and just the fourth, its alpha, is compared, since a
                // template image is drawn from its alpha in the tint colour. One flag gathers the
                // result, so a mismatch is reported once and not for each pixel.
                asExpected = asExpected && shown.rgba()[(y * shown.width() + x) * 4 + 3] == drawn->rgba()[(y * drawn->width() + from) * 4 + 3];
            }
        EXPECT_TRUE(asExpected);
        view->removeFromSuperview();
    }
}

TEST_F(SpotlightFooterTest, ATapOnTheButtonRunsTheHostsBlockAndWithoutOneNothingHappens) {
    auto view = add<SpotlightSupplementaryView>(window, {0, 100, 375, 80});
    view->configure();
    driver->runUntilIdle();
    // No block is set yet: the tap has to be delivered and do nothing further.
    ASSERT_TRUE(driver->tap(view->button()));
    int runs = 0;
    // The block counts through a reference to the local variable, so it is good only while this
    // test runs.
    view->setShowMoreSpotlightBlock([&runs] { ++runs; });
    ASSERT_TRUE(driver->tap(view->button()));
    ASSERT_TRUE(driver->tap(view->button()));
    EXPECT_EQ(runs, 2);
    // Reused for another footer: it keeps the block until the host replaces it.
    view->configure();
    ASSERT_TRUE(driver->tap(view->button()));
    EXPECT_EQ(runs, 3);
}

TEST_F(SpotlightFooterTest, TheTitleUsesTheTintAndTheSemiboldFootnoteSize) {
    auto view = footer(375, traitsOf(SizeClass::Compact));
    auto label = view->button()->titleLabel();
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_EQ(label->lineBreakMode(), platform::LineBreakMode::WordWrap);
    EXPECT_TRUE(label->adjustsFontForContentSizeCategory());
    // The expected size is asked of the platform's text styles at the same text size, so no point
    // size is written down here.
    EXPECT_DOUBLE_EQ(label->font().pointSize(), platform::textSize(platform::TextStyle::Footnote, ContentSizeCategory::Large));
    EXPECT_EQ(label->font().weight(), platform::FontWeight::Semibold);
    EXPECT_EQ(view->button()->buttonType(), platform::Button::Type::System);
}

using SpotlightFooterDeathTest = SpotlightFooterTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, and the alias supplies
// such a name for the same fixture. Registering only stores the function; the footer's
// initWithCoder runs when the file is loaded, inside EXPECT_DEATH, whose child process must stop
// with a message containing "coder".
TEST_F(SpotlightFooterDeathTest, ALayoutFileCannotMakeTheFooter) {
    platform::LayoutResource::registerLayout("SpotlightFooterFromFile", [](platform::LayoutBuilder& build) {
        (void)SpotlightSupplementaryView::initWithCoder(build);
    });
    EXPECT_DEATH((void)platform::LayoutResource::load("SpotlightFooterFromFile", nullptr), "coder");
}

}  // namespace
}  // namespace spotlightfootertest

namespace spotlightfootertest {
namespace {

// A host that configures and sizes the footer while its own view lays out, as a list's layout
// pass does.
class FooterInLayoutHost : public platform::ViewController {
public:
    // The footer gets no frame here; the layout callback below measures and places it.
    void viewDidLoad() override {
        footer = std::make_shared<SpotlightSupplementaryView>();
        view()->addSubview(footer);
    }
    // The order counts: configure applies the spacing and text size that the measurement reads,
    // and the frame takes the measured height. The button's constraints are thus made while a
    // layout pass is already running.
    void viewDidLayoutSubviews() override {
        footer->configure();
        const double height = footer->systemLayoutSizeFitting({335, 0}, 1000, 50).height;
        footer->setFrame({20, 120, 335, height});
    }
    std::shared_ptr<SpotlightSupplementaryView> footer;
};

// Frames of line and button are relative to the footer, so its own top of 120 does not enter into
// them: the line is at 10, the button at 20, and its width is 335 + 2 = 337.
TEST_F(SpotlightFooterTest, ConfiguredDuringALayoutPassTheButtonStillSitsInTheFooter) {
    auto host = std::make_shared<FooterInLayoutHost>();
    window->setRootViewController(host);
    driver->runUntilIdle();
    auto button = host->footer->button();
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(host->footer->frame().minY(), 120);
    EXPECT_DOUBLE_EQ(host->footer->lineView()->frame().minY(), 10);
    EXPECT_DOUBLE_EQ(button->frame().minY(), 20);
    EXPECT_DOUBLE_EQ(button->frame().minX(), 0);
    EXPECT_DOUBLE_EQ(button->frame().width(), 337);
    EXPECT_NEAR(button->titleLabel()->frame().minX(), 0, 1e-9);
    EXPECT_NEAR(button->titleLabel()->frame().minY(), 0, 1e-9);
}

}  // namespace
}  // namespace spotlightfootertest

namespace spotlightfootertest {
namespace {

TEST_F(SpotlightFooterTest, InARightToLeftAppTheArrowComesFirstFromTheFirstTitleAndMovesWithTheDirection) {
    auto rightToLeft = platform::DeviceProfile::phone();
    rightToLeft.layoutDirection = platform::TraitLayoutDirection::RightToLeft;
    // Applied before the footer exists, so its very first title must already have the arrow in
    // front. The build count of 1 shows that no left-to-right title was made and replaced.
    driver->applyProfile(rightToLeft);
    auto view = add<SpotlightSupplementaryView>(window, {0, 100, 375, 80});
    view->configure();
    const char16_t arrow = platform::AttributedString::AttachmentCharacter;
    EXPECT_EQ(titleOf(*view).front(), arrow);
    EXPECT_EQ(view->button()->titleBuildCount(), 1);

    auto leftToRight = platform::DeviceProfile::phone();
    // No configure call follows: the change of direction must rebuild the title by itself, which
    // takes the count from 1 to 2.
    driver->applyProfile(leftToRight);
    EXPECT_EQ(titleOf(*view).back(), arrow);
    EXPECT_EQ(view->button()->titleBuildCount(), 2);
}

}  // namespace
}  // namespace spotlightfootertest
