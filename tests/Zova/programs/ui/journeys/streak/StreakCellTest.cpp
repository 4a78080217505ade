// The weekly streak card in each of its situations, with weekly streak and level records of a
// store of its own: the picture chosen, the badge and its shape, the footer, the bottom space,
// the texts and what the screen reader hears; the stacks at the large text sizes; the picture
// table.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/StreakCell.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace streakcelltest {
namespace {

using platform::ContentSizeCategory;
using zova::StreakCell;
using Image = StreakCell::StreakImage;

// Runs one weekly streak card through its situations and checks what it ends up showing. Each
// check starts from plain facts, which the fixture turns into records in its own store, hands to
// the card and lays out before anything is read. The card is kept for the length of a test and
// configured again for each case, so state left over from the case before shows up as a failure.
// Expected texts are built from the same localization keys and templates that the card exposes, so
// the checks hold whatever wording the keys resolve to.
std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
// Looks the key up first and then fills the template it finds, so a singular and a plural phrase
// differ only in the key passed.
std::string filled(const char* key, std::vector<std::string> texts) { return platform::TextTemplate::fill(text(key), texts); }

// Aggregate initialisation goes by position, so the order of the fields matters: {0, 5, 6, false}
// is a count of 0, a previous count of 5, a best of 6 and a week not completed. An empty optional
// is passed on to the record as it is, which is how a streak without any best is made.
struct StreakFacts {
    std::optional<std::int64_t> count;
    std::optional<std::int64_t> prevCount;
    std::optional<std::int64_t> maxCount;
    std::optional<bool> complete;
};
// The keys are plain pointers, so they must point at text that outlives the facts, as string
// literals do. They are copied into strings only when a record is made.
struct LevelFacts {
    std::optional<std::int64_t> level;
    const char* titleKey;
    const char* messageKey;
};

// Owns the store and the one card of a test. The main bundle path and the registered layouts reach
// beyond a single test, so they are set in SetUp and undone in TearDown.
class StreakCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Kept before the path is replaced and before the first ASSERT, so TearDown has the right
        // value to put back even when a registration fails and SetUp returns early.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities have to be in the builder before the store is constructed from it,
        // since the streak and level records are inserted by type later.
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // TearDown resets the layout registry, so the layout is registered anew for each test,
        // before shown() loads a card from it.
        StreakCell::registerLayout();
    }
    void TearDown() override {
        // The order counts: the card is let go while its records' store still exists, pending work
        // then runs while the driver is still there, and only after that do the store, the layouts
        // and the base fixture go.
        cell_.reset();
        driver->runUntilIdle();
        store_.reset();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // Inserts a new record at every call and does not save it; records of earlier cases stay in
    // the context, and the card is simply given the newest.
    std::shared_ptr<zova::NUVWeeklyStreak> streak(const StreakFacts& facts) {
        auto made = store_->mainObjectContext()->insert<zova::NUVWeeklyStreak>();
        made->setCount(facts.count);
        made->setPrevCount(facts.prevCount);
        made->setMaxCount(facts.maxCount);
        made->setComplete(facts.complete);
        return made;
    }
    std::shared_ptr<zova::NUVStreakLevel> level(const std::optional<LevelFacts>& facts) {
        // No facts means no record at all, which the card receives as a null level. That is a
        // different case from a record whose level is 0.
        if (!facts) return nullptr;
        auto made = store_->mainObjectContext()->insert<zova::NUVStreakLevel>();
        made->setLevel(facts->level);
        made->setTitleKey(std::string(facts->titleKey));
        made->setMessageKey(std::string(facts->messageKey));
        return made;
    }
    // A card in the window, filled and laid out; the same one each time, as a list reuses it.
    std::shared_ptr<StreakCell> shown(const StreakFacts& facts, const std::optional<LevelFacts>& levelFacts) {
        if (!cell_) {
            cell_ = StreakCell::loadFromLayout();
            // A null result lets the calling test stop at its own ASSERT_TRUE instead of failing
            // in here.
            if (!cell_) return nullptr;
            cell_->setFrame({16, 100, 343, 200});
            window->addSubview(cell_);
        }
        // Configuring comes before layout because the badge's shape and its shadow are checked
        // against laid-out bounds. Running the driver until idle then finishes whatever was put
        // off, so a test reads settled values.
        cell_->configure(streak(facts), level(levelFacts));
        cell_->layoutIfNeeded();
        driver->runUntilIdle();
        return cell_;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<StreakCell> cell_;

private:
    std::string savedBundle_;
};

// The two levels used throughout. Their numbers, 1 and 4, are also values of the picture table, so
// a card that follows its level shows level1 or level4 exactly.
const LevelFacts Starter{1, "STREAK.LEVEL.STARTER.TITLE", "STREAK.LEVEL.STARTER.MESSAGE"};
const LevelFacts Regular{4, "STREAK.LEVEL.REGULAR.TITLE", "STREAK.LEVEL.REGULAR.MESSAGE"};

// Each situation on one reused card, so a case also shows nothing of the one before stays.
TEST_F(StreakCellTest, EachSituationShowsItsPictureBadgeFooterAndTexts) {
    // The optional fields carry two expectations at once: whether the part is visible and, if it
    // is, the text it holds.
    struct Case {
        const char* name;
        StreakFacts streak;
        std::optional<LevelFacts> level;
        Image image;
        std::optional<std::string> badge;  // none: hidden
        std::optional<std::string> best;   // none: the footer hidden
        double bottom;
        std::string title;
        std::string message;  // as the label reads it
    };
    // The phrase as it stands inside the message, lower-cased. The footer uses the same template
    // without lower-casing, so the two forms are kept apart here.
    const std::string weeks12 = platform::Text::lowercased(filled(StreakCell::WeeksCompletedKey, {"12"}));
    const std::string week1 = platform::Text::lowercased(filled(StreakCell::WeekCompletedKey, {"1"}));
    // The picture is settled in steps. A count of 0 gives lost when there is a best and level0
    // when there is none; a running streak with its week still open gives pending whatever the
    // level; a completed week goes by the level. A level of 0 or none gives lost beside a best of
    // 12, but level0 without a best. The bottom space is 10 with the footer and 20 without it.
    const std::vector<Case> cases{
        {"not started", {0, 0, 0, false}, Starter, Image::level0, std::nullopt, std::nullopt, 20, text(Starter.titleKey),
         text(Starter.messageKey)},
        {"lost with a best of 6", {0, 5, 6, false}, std::nullopt, Image::lost, std::nullopt,
         filled(StreakCell::WeeksCompletedKey, {"6"}), 10, text(StreakCell::LostTitleKey), text(StreakCell::LostMessageKey)},
        {"active 1, this week pending", {1, 0, 1, false}, Starter, Image::pending, "1", filled(StreakCell::WeekCompletedKey, {"1"}),
         10, text(Starter.titleKey), platform::TextTemplate::fill(text(StreakCell::PendingMessageKey), {week1})},
        {"active 12 completed at level 4", {12, 11, 12, true}, Regular, Image::level4, "12",
         filled(StreakCell::WeeksCompletedKey, {"12"}), 10, text(Regular.titleKey),
         platform::TextTemplate::fill(text(Regular.messageKey), {weeks12})},
        {"level 20 takes the picture of 16", {12, 11, 12, true}, LevelFacts{20, Regular.titleKey, Regular.messageKey},
         Image::level16, "12", filled(StreakCell::WeeksCompletedKey, {"12"}), 10, text(Regular.titleKey),
         platform::TextTemplate::fill(text(Regular.messageKey), {weeks12})},
        {"level 0 with a best: the lost picture", {12, 11, 12, true}, LevelFacts{0, Regular.titleKey, Regular.messageKey},
         Image::lost, "12", filled(StreakCell::WeeksCompletedKey, {"12"}), 10, text(Regular.titleKey),
         platform::TextTemplate::fill(text(Regular.messageKey), {weeks12})},
        {"no level: empty keys, the lost picture", {12, 11, 12, true}, std::nullopt, Image::lost, "12",
         filled(StreakCell::WeeksCompletedKey, {"12"}), 10, text(""), platform::TextTemplate::fill(text(""), {weeks12})},
        {"active without any best", {2, 1, std::nullopt, true}, std::nullopt, Image::level0, "2", std::nullopt, 20, text(""),
         text("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = shown(c.streak, c.level);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->shownImage(), std::optional<Image>(c.image));
        EXPECT_EQ(cell->numberLabel()->isHidden(), !c.badge.has_value());
        // The shadow is a view of its own, so it has to be hidden along with the badge or it would
        // remain behind an absent number.
        EXPECT_EQ(cell->numberLabelShadowView()->isHidden(), !c.badge.has_value());
        if (c.badge) {
            EXPECT_EQ(cell->numberLabel()->text(), c.badge);
        }
        EXPECT_EQ(cell->fullFooterStackView()->isHidden(), !c.best.has_value());
        if (c.best) {
            EXPECT_EQ(cell->maxStreakWeeksLabel()->text(), c.best) << "the footer is not lower-cased";
        }
        EXPECT_DOUBLE_EQ(cell->stackViewBottomConstraint()->constant(), c.bottom);
        // A missing text and an empty one count as the same here.
        EXPECT_EQ(cell->titleLabel()->text().value_or(""), c.title);
        EXPECT_EQ(cell->descriptionLabel()->text().value_or(""), c.message);
        // A margin has an effect only while the stack arranges its views relative to its margins,
        // so the flag is checked together with the 20 points.
        for (auto stack : {cell->labelStackView(), cell->footerContentStackView()}) {
            EXPECT_TRUE(stack->isLayoutMarginsRelativeArrangement());
            EXPECT_DOUBLE_EQ(stack->layoutMargins().right, 20);
        }
    }
}

// The count is bold in the message, which keeps the label's own look around it.
TEST_F(StreakCellTest, TheCountIsBoldInsideTheMessage) {
    auto cell = shown({3, 2, 3, true}, Regular);
    ASSERT_TRUE(cell);
    const auto& message = cell->descriptionLabel()->attributedText();
    ASSERT_TRUE(message);
    const std::string weeks = platform::Text::lowercased(filled(StreakCell::WeeksCompletedKey, {"3"}));
    // The search is done in UTF-16 units because the run lengths added up below are compared with
    // this offset; a byte offset would drift after the first non-ASCII character.
    const auto at = platform::Text::toUTF16(message->string()).find(platform::Text::toUTF16(weeks));
    ASSERT_NE(at, std::u16string::npos);
    // Holds the start of the current run. With 8 units before the phrase, the runs must start at 0
    // and at 8, and the second has to be the bold one. A bold run that started earlier or later
    // than the phrase would leave boldCount false.
    std::size_t position = 0;
    bool boldCount = false, plainBefore = false;
    for (const auto& run : message->runs()) {
        const bool bold = run.attributes.font && run.attributes.font->weight() == platform::FontWeight::Bold;
        if (position == at) boldCount = bold;
        // Needs some text before the phrase: if the message opened with the count, this would stay
        // false and the last check would fail.
        if (position == 0 && at > 0) plainBefore = !run.attributes.font;
        position += run.length;
    }
    EXPECT_TRUE(boldCount);
    EXPECT_TRUE(plainBefore) << "the message text takes the label's font";
}

// The ratio changes between 99 and 100, that is, with the number of digits.
TEST_F(StreakCellTest, TheBadgeIsRoundBelowThreeDigitsAndWideFromThreeOnWithItsShadow) {
    struct Case {
        std::int64_t count;
        double ratio;
    };
    // 7 comes after 100 on purpose of the check: the reused card has to go back from the wide
    // badge to the round one.
    for (const auto& c : {Case{99, 1.0}, Case{100, 16.0 / 9.0}, Case{7, 1.0}}) {
        SCOPED_TRACE(c.count);
        auto cell = shown({c.count, c.count - 1, c.count, true}, Regular);
        ASSERT_TRUE(cell);
        auto ratio = cell->aspectRatioConstraint();
        ASSERT_TRUE(ratio);
        EXPECT_TRUE(ratio->isActive());
        EXPECT_DOUBLE_EQ(ratio->multiplier(), c.ratio);
        const auto bounds = cell->numberLabel()->bounds();
        // At 16:9 a badge 18 points high has to be 32 wide, give or take half a point for rounding
        // in layout.
        EXPECT_NEAR(bounds.size.width, bounds.size.height * c.ratio, 0.5) << "laid out at that ratio";
        auto layer = cell->numberLabelShadowView()->layer();
        EXPECT_EQ(layer->shadowOffset(), (platform::Size{1, 1}));
        EXPECT_DOUBLE_EQ(layer->shadowRadius(), 3);
        EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.1f);
        ASSERT_TRUE(layer->shadowPath());
        // A path left from the round badge of 99 would be too narrow for 100, so the path has to
        // be renewed whenever the badge's bounds change.
        EXPECT_EQ(layer->shadowPath()->bounds(), bounds) << "the shadow follows the badge as laid out";
    }
}

TEST_F(StreakCellTest, SpokenLabelsSayTheCurrentAndBestStreaksInTheirNumber) {
    struct Case {
        const char* name;
        StreakFacts streak;
        std::string current;  // empty: not spoken
        std::string best;
    };
    // A count of 1 uses a key of its own with no number to fill in, while 5 and 9 go into the
    // plural templates. The current streak and the best choose their form separately, and a value
    // of 0 leaves its part out.
    const std::vector<Case> cases{
        {"a week of a best week", {1, 0, 1, false}, filled(StreakCell::CurrentWeekAccessibilityKey, {}),
         filled(StreakCell::BestWeekAccessibilityKey, {})},
        {"weeks", {5, 4, 9, true}, filled(StreakCell::CurrentWeeksAccessibilityKey, {"5"}),
         filled(StreakCell::BestWeeksAccessibilityKey, {"9"})},
        {"lost: the best only", {0, 3, 4, false}, "", filled(StreakCell::BestWeeksAccessibilityKey, {"4"})},
        {"not started: neither", {0, 0, 0, false}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = shown(c.streak, Starter);
        ASSERT_TRUE(cell);
        // Read from the labels themselves, so this test is about how the parts are joined and
        // leaves their wording to the test of the situations.
        const std::string heading = cell->titleLabel()->text().value_or("") + " " + cell->descriptionLabel()->text().value_or("");
        std::string expected = heading;
        if (!c.current.empty()) expected += ", " + c.current;
        if (!c.best.empty()) expected += ", " + c.best;
        EXPECT_EQ(cell->accessibilityLabel(), expected);
        EXPECT_TRUE(cell->isAccessibilityElement());
        // The label stack joins title and message with a comma, whereas the whole card joins them
        // with a space and keeps commas for the streak parts.
        EXPECT_EQ(cell->labelStackView()->accessibilityLabel(),
                  cell->titleLabel()->text().value_or("") + ", " + cell->descriptionLabel()->text().value_or(""));
        // Without a best the footer is hidden, so its spoken label is looked at only when there is
        // one.
        if (!c.best.empty()) {
            EXPECT_EQ(cell->fullFooterStackView()->accessibilityLabel(),
                      text(StreakCell::AllTimeBestKey) + ", " + cell->maxStreakWeeksLabel()->text().value_or(""));
        }
    }
}

TEST_F(StreakCellTest, FromExtraExtraExtraLargeThePictureStandsAboveAndTheFooterStacks) {
    struct Case {
        ContentSizeCategory category;
        platform::LayoutAxis axis;
        platform::StackView::Alignment alignment;
    };
    // ExtraExtraLarge is the last size with the picture beside the texts and ExtraExtraExtraLarge
    // the first with it above. Medium comes last to show that the stacks return to a row.
    const Case cases[] = {
        {ContentSizeCategory::Large, platform::LayoutAxis::Horizontal, platform::StackView::Alignment::Center},
        {ContentSizeCategory::ExtraExtraLarge, platform::LayoutAxis::Horizontal, platform::StackView::Alignment::Center},
        {ContentSizeCategory::ExtraExtraExtraLarge, platform::LayoutAxis::Vertical, platform::StackView::Alignment::Leading},
        {ContentSizeCategory::AccessibilityExtraLarge, platform::LayoutAxis::Vertical, platform::StackView::Alignment::Leading},
        {ContentSizeCategory::Medium, platform::LayoutAxis::Horizontal, platform::StackView::Alignment::Center},
    };
    // Configured only once. After that just the text size changes, so the card has to follow the
    // new size without being filled again.
    auto cell = shown({3, 2, 5, true}, Regular);
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        driver->setContentSizeCategory(c.category);
        driver->runUntilIdle();
        EXPECT_EQ(cell->mainStackView()->axis(), c.axis);
        EXPECT_EQ(cell->mainStackView()->alignment(), c.alignment);
        EXPECT_EQ(cell->footerContentStackView()->axis(), c.axis);
        // The picture's width grows with the Body style but never drops under 60: a scaled value
        // of 56 would still give 60.
        const double body = std::max(platform::FontMetrics(platform::TextStyle::Body).scaledValue(60, c.category), 60.0);
        EXPECT_DOUBLE_EQ(cell->imageContainerWidthConstraint()->constant(), body);
        // The badge's inset follows the same rule with a floor of 3.
        const double inset = std::max(platform::FontMetrics(platform::TextStyle::Body).scaledValue(3, c.category), 3.0);
        EXPECT_DOUBLE_EQ(cell->numberLabel()->insets().top, inset);
    }
}

TEST_F(StreakCellTest, APictureIsTheCaseOfTheLargestValueNotAboveTheNumber) {
    struct Case {
        std::int64_t value;
        std::optional<Image> image;
    };
    // Pending and lost share the table with the levels as -2 and -1, and below -2 there is no
    // case. A number between two entries takes the lower one, so 15 is still level4 and 16 is the
    // first level16; from 32 up the picture stays the same.
    const Case cases[] = {{-3, std::nullopt}, {-2, Image::pending}, {-1, Image::lost}, {0, Image::level0}, {1, Image::level1},
                          {3, Image::level1}, {4, Image::level4}, {15, Image::level4}, {16, Image::level16},
                          {31, Image::level16}, {32, Image::level32}, {1000, Image::level32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(StreakCell::streakImageCase(c.value), c.image);
    }
    // This lookup wants an exact value, unlike the one above: 5 falls under level4 there and gives
    // nothing here.
    EXPECT_EQ(StreakCell::streakImageFromRawValue(4), Image::level4);
    EXPECT_FALSE(StreakCell::streakImageFromRawValue(5)) << "only the table's values make a case";
    // The names are C strings, so their characters are compared and not their addresses.
    EXPECT_STREQ(StreakCell::imageName(Image::pending), "streak_pending");
    EXPECT_STREQ(StreakCell::imageName(Image::level16), "streak16");
}

}  // namespace
}  // namespace streakcelltest
