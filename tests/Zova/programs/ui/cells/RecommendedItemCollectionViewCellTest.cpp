/*
 * Checks the recommended item card by loading it from its registered layout, placing it in a test
 * window and reading its views after layout. Tests get a laid-out card from shownCard, then change
 * the device profile, the text size, the texts or the reuse state, and compare what the card
 * shows. Checks on size and position need a layout pass after each change, because they read
 * frames and not just settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/programs/ui/RecommendedItemCollectionViewCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace recommendeditemcelltest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using zova::RecommendedItemCollectionViewCell;

class RecommendedItemCollectionViewCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The layout has to be registered before shownCard can load a card from it; TearDown
        // resets the layout resources so that later tests do not inherit it.
        RecommendedItemCollectionViewCell::registerLayout();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        UITest::TearDown();
    }

    // Gives a card with both texts set, laid out in the window, or null after a recorded failure
    // when the layout does not load. The width is the caller's; the height is fixed at 160.
    std::shared_ptr<RecommendedItemCollectionViewCell> shownCard(double width = 375) {
        auto card = RecommendedItemCollectionViewCell::loadFromLayout();
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame({0, 100, width, 160});
        window->addSubview(card);
        card->headerTitleLabel()->setText(std::string("RECOMMENDED FOR YOU"));
        card->titleLabel()->setText(std::string("Coaching conversations that stick"));
        // Pending work is run first and the layout is then forced, so the frames a test reads
        // already reflect the texts set above.
        driver->runUntilIdle();
        card->layoutIfNeeded();
        return card;
    }
    static std::size_t pictureIndex(const RecommendedItemCollectionViewCell& card) {
        const auto& arranged = card.rootStackView()->arrangedSubviews();
        for (std::size_t i = 0; i < arranged.size(); ++i)
            if (arranged[i] == card.collectionImageView()) return i;
        // A picture missing from the stack gives the number of arranged views, one past the last
        // index, so it cannot be mistaken for the last position.
        return arranged.size();
    }
};

// Waking makes one button of the card and a common collection picture that ignores colour
// inversion.
TEST_F(RecommendedItemCollectionViewCellTest, WakingMakesOneButtonWithACommonPicture) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isAccessibilityElement());
    EXPECT_TRUE(card->accessibilityTraits() & platform::AccessibilityTrait::Button);
    auto picture = card->collectionImageView();
    EXPECT_TRUE(picture->accessibilityIgnoresInvertColors());
    EXPECT_EQ(picture->collectionImageType(), zova::CollectionImageType::Common);
    // The value 0 stands for no collection, the same value that reuse has to restore.
    EXPECT_EQ(card->collectionID, 0);
}

// The width class decides the rounded corners (at waking) and the separator's trailing inset.
TEST_F(RecommendedItemCollectionViewCellTest, OnlyARegularWidthRoundsTheCardAndInsetsTheSeparator) {
    const struct {
        const char* name;
        platform::DeviceProfile profile;
        double radius;
        bool clips;
        double inset;
    } cases[] = {
        {"phone", platform::DeviceProfile::phone(), 0, false, 0},
        {"tablet", platform::DeviceProfile::tablet(), 10, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is applied before the card is loaded because the corners are settled at
        // waking; a card made earlier would keep those of the previous profile.
        driver->applyProfile(c.profile);
        // Both cases use the same 500 point width, so the differences come from the profile's
        // width class and not from the card's size.
        auto card = shownCard(500);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->layer()->cornerRadius(), c.radius);
        EXPECT_EQ(card->clipsToBounds(), c.clips);
        EXPECT_EQ(card->separatorTrailingConstraint()->constant(), c.inset);
        // The constant alone would not show that the constraint takes effect, so the frame is
        // measured too: the separator ends at 500 on the phone and at 500 - 20 = 480 on the
        // tablet.
        EXPECT_NEAR(card->separatorView()->frame().maxX(), 500 - c.inset, 0.5) << "the separator runs to the trailing edge less the inset";
        // Each case leaves the window without its card, so the next one is laid out alone.
        card->removeFromSuperview();
    }
}

// Across the accessibility boundary and back: the picture goes above the labels at 114 points and
// back after them at 76; the title's lines and its height constraint follow the text size.
TEST_F(RecommendedItemCollectionViewCellTest, ThePictureMovesAboveTheLabelsAtAccessibilitySizes) {
    // One card goes through all the cases, so each step tests a change on a living card, including
    // the way back from the accessibility sizes.
    auto card = shownCard();
    ASSERT_TRUE(card);
    struct Case {
        ContentSizeCategory category;
        bool above;
    } cases[] = {
        {ContentSizeCategory::Large, false},
        {ContentSizeCategory::ExtraExtraExtraLarge, false},
        {ContentSizeCategory::AccessibilityMedium, true},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true},
        {ContentSizeCategory::ExtraExtraExtraLarge, false},
        {ContentSizeCategory::Small, false},
    };
    // Starting from 0 lets the first case pass with any real height; from then on each size is
    // compared with the one before it.
    double previousTitleHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        card->layoutIfNeeded();
        auto root = card->rootStackView();
        auto picture = card->collectionImageView();
        auto title = card->titleLabel();
        EXPECT_EQ(root->axis(), c.above ? LayoutAxis::Vertical : LayoutAxis::Horizontal);
        EXPECT_EQ(root->alignment(), c.above ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        // With two arranged views the picture is at index 0 when above and at index 1 when beside
        // the labels.
        EXPECT_EQ(pictureIndex(*card), c.above ? 0u : root->arrangedSubviews().size() - 1);
        EXPECT_EQ(root->arrangedSubviews().size(), 2u) << "the picture moved, it was not added twice";
        const double side = c.above ? 114 : 76;
        EXPECT_NEAR(picture->frame().width(), side, 0.5);
        EXPECT_NEAR(picture->frame().height(), side, 0.5);
        // The title's own frame is in its superview's coordinates, so the superview's frame is the
        // one that can be compared with the picture's.
        const auto labelsFrame = title->superview()->frame();
        if (c.above) {
            EXPECT_LE(picture->frame().maxY(), labelsFrame.minY());
        } else {
            EXPECT_GE(picture->frame().minX(), labelsFrame.maxX());
        }

        EXPECT_EQ(title->numberOfLines(), c.above ? 4 : 3);
        // The title's font for this size (not the one it had before the change) sets the height.
        EXPECT_NEAR(title->font().pointSize(), platform::Font::preferredFont(platform::TextStyle::Subheadline, c.category).pointSize(), 0.5);
        auto height = card->titleHeightConstraint();
        // Rounding up keeps a fractional line height from cutting into the last line: a line
        // height of 20.3 over 3 lines is 60.9, so the constraint holds 61.
        EXPECT_EQ(height->constant(), std::ceil(title->font().lineHeight() * title->numberOfLines()));
        // At accessibility sizes the height may yield to other constraints, which is why the
        // title's actual frame is compared with it only at the smaller sizes.
        EXPECT_EQ(height->priority(), c.above ? platform::LayoutPriority::DefaultLow : platform::LayoutPriority::Required);
        if (!c.above) {
            EXPECT_NEAR(title->frame().height(), height->constant(), 0.5);
        }
        // Neighbouring cases differ in text size, so an unchanged height would mean that the
        // constraint was not updated for the new one.
        EXPECT_NE(height->constant(), previousTitleHeight);
        previousTitleHeight = height->constant();
    }
}

// A title long enough for every line it may take shows them all: the height given to it is never
// a fraction of a line short.
TEST_F(RecommendedItemCollectionViewCellTest, ALongTitleShowsEveryLineItMayTake) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    // The text has to overflow the lines allowed even at the smallest size tested; a shorter one
    // would leave lines unused and fail the measurement below for the wrong reason.
    card->titleLabel()->setText(std::string(
        "Opening and closing the store safely: the full checklist for every shift, with the alarm codes and the cash office routine"));
    // Only sizes below the accessibility range are used, where the title has three lines and its
    // height constraint is required.
    for (auto category : {ContentSizeCategory::Small, ContentSizeCategory::Large, ContentSizeCategory::ExtraLarge,
                          ContentSizeCategory::ExtraExtraExtraLarge}) {
        SCOPED_TRACE(platform::contentSizeCategoryName(category));
        driver->setContentSizeCategory(category);
        card->layoutIfNeeded();
        auto title = card->titleLabel();
        const double shown = title->textRectForBounds(title->bounds(), title->numberOfLines()).height();
        // The half line of tolerance still tells a missing line apart: with 3 lines of 20 points
        // the text must measure more than 50, so two lines (40) fail and three (60) pass.
        EXPECT_GT(shown, (title->numberOfLines() - 0.5) * title->font().lineHeight()) << "a line of the title was cut off";
    }
}

// The spoken label is the title, then the header, blanks left out; the spoken input label the title.
TEST_F(RecommendedItemCollectionViewCellTest, SpeaksTheTitleThenTheHeader) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    // Covers missing, empty and blank texts, so that no separator is spoken without something on
    // both sides of it.
    const struct {
        std::optional<std::string> title, header;
        std::string label;
        std::string input;
    } cases[] = {
        {std::string(""), std::string(""), "", ""},
        {std::nullopt, std::nullopt, "", ""},
        {std::string("Handling returns"), std::nullopt, "Handling returns", "Handling returns"},
        {std::string("Handling returns"), std::string(" "), "Handling returns", "Handling returns"},
        {std::string("Handling returns"), std::string("CONTINUE"), "Handling returns, CONTINUE", "Handling returns"},
        {std::nullopt, std::string("CONTINUE"), "CONTINUE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        card->titleLabel()->setText(c.title);
        card->headerTitleLabel()->setText(c.header);
        EXPECT_EQ(card->accessibilityLabel(), c.label);
        // The list always has one entry: without a title it holds an empty string and is not
        // itself empty, even when a header is spoken.
        EXPECT_EQ(card->accessibilityUserInputLabels(), std::vector<std::string>{c.input});
    }
}

// Reuse shows the separator and gives back a blank picture: no image, marks and progress bar gone,
// the placeholder grey, no collection.
TEST_F(RecommendedItemCollectionViewCellTest, ReuseResetsThePictureMarksAndBackground) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    auto picture = card->collectionImageView();
    // Everything that reuse must undo is first set to something other than its blank state, so
    // that no check below passes on a value that was never changed.
    picture->setImage(zovatest::testImage(40, 40, 3));
    picture->setSaved(true);
    picture->setCompleted(true);
    picture->setProgress(0.4f);
    picture->setShouldShowProgress(true);
    picture->setBackgroundColor(platform::Color::white());
    card->separatorView()->setHidden(true);
    card->collectionID = 7401;
    // These two assertions prove that the progress bar and the saved mark were really showing;
    // otherwise finding them gone after reuse would mean nothing.
    ASSERT_TRUE(picture->progressView());
    ASSERT_FALSE(picture->savedImageView()->isHidden());

    card->prepareForReuse();
    EXPECT_FALSE(card->separatorView()->isHidden());
    EXPECT_FALSE(picture->image());
    EXPECT_FALSE(picture->saved());
    // The saved and completed marks remain as hidden views, whereas the progress bar's view has to
    // be gone altogether.
    EXPECT_TRUE(picture->savedImageView()->isHidden());
    EXPECT_FALSE(picture->completed());
    EXPECT_TRUE(picture->completedImageView()->isHidden());
    EXPECT_FALSE(picture->shouldShowProgress());
    EXPECT_FALSE(picture->progressView()) << "the progress bar of the earlier collection stayed";
    EXPECT_EQ(picture->backgroundColor(), std::optional(platform::SystemColor::systemGray5()));
    EXPECT_EQ(card->collectionID, 0);

    // The next collection's picture shows in full on the reused card.
    picture->setImage(zovatest::testImage(40, 40, 9));
    // Clearing the image must not leave the picture unable to show a new one, so the front view
    // has to exist again and hold the image just set.
    EXPECT_TRUE(picture->frontImageView());
    EXPECT_EQ(picture->frontImageView()->image(), picture->image());
}

}  // namespace recommendeditemcelltest
