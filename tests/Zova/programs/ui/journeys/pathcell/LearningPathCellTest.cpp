// The learning path entry cell: a table of entries against what the description and the spoken
// label show (number or star, lock, key, dimming, kind, updated tag); a badge entry's fallbacks;
// the entries that change only the marks; a record of the wrong kind; the accessibility-size
// arrangement with and without a number; separators and backgrounds by style and size class;
// voice input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "tests/Zova/programs/ui/journeys/pathcell/PathCellTestSupport.hpp"

namespace pathcelltest {

using platform::ContentSizeCategory;

class LearningPathCellTest : public PathCellTest {
protected:
    static bool has(const std::string& line, const std::string& word) {
        return (" " + line + " ").find(" " + word + " ") != std::string::npos;
    }
    static bool endsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    static std::size_t indexIn(const platform::StackView& stack, const std::shared_ptr<platform::View>& view) {
        const auto& arranged = stack.arrangedSubviews();
        for (std::size_t i = 0; i < arranged.size(); ++i)
            if (arranged[i] == view) return i;
        return arranged.size();
    }
};

// One table over the state marks: what is drawn, what is spoken, and the dimming after layout.
TEST_F(LearningPathCellTest, EachEntryStateShowsAndSpeaksItsMarks) {
    struct Case {
        const char* name;
        EntryFlags flags;
        std::vector<std::string> words, absent;
        bool dimmed;
        bool spokenMilestone;
    } cases[] = {
        {"plain", {}, {"number=\"03\""}, {"star", "lock", "key", "dimmed"}, false, false},
        {"mandatory", {true, false, false}, {"star"}, {"number=\"03\"", "lock", "key"}, false, true},
        {"mandatory and locked", {true, true, false}, {"star=grey", "lock", "dimmed"}, {"key", "star"}, true, true},
        {"locked", {false, true, false}, {"number=\"03\"", "lock", "dimmed"}, {"key"}, true, false},
        {"open gate", {true, false, true}, {"star", "key"}, {"lock", "dimmed"}, false, true},
        {"locked gate", {true, true, true}, {"star=grey", "lock"}, {"key"}, true, true},
        {"flags absent", {std::nullopt, std::nullopt, std::nullopt}, {"number=\"03\""}, {"lock", "key", "star"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        auto record = asset(301, {.title = std::string("Opening the till")});
        number(*cell, 3);
        cell->configure(entry(AssetType::Resource, record, 301, c.flags));
        layOut(*cell);
        const auto line = described(*cell);
        for (const auto& word : c.words) EXPECT_TRUE(has(line, word)) << word << " in " << line;
        for (const auto& word : c.absent) EXPECT_FALSE(has(line, word)) << word << " in " << line;
        EXPECT_FLOAT_EQ(cell->primaryStackView()->alpha(), c.dimmed ? 0.6 : 1.0);
        EXPECT_FLOAT_EQ(cell->secondaryStackView()->alpha(), c.dimmed ? 0.6 : 1.0);
        EXPECT_EQ(cell->isLocked(), c.dimmed);
        const std::string spoken = cell->accessibilityLabel().value_or("");
        EXPECT_EQ(spoken.rfind(c.spokenMilestone ? "Milestone, Opening the till" : "03, Opening the till", 0), 0u) << spoken;
        EXPECT_EQ(endsWith(spoken, ", " + text(LearningPathCell::DimmedTitleKey)), c.dimmed) << spoken;
        if (!cell->keyImageView()->isHidden()) {
            const auto turn = cell->keyImageView()->transform();
            EXPECT_NEAR(std::atan2(turn.b, turn.a), -M_PI / 2, 1e-9) << "the key lies on its side (3π/2)";
            EXPECT_NE(spoken.find(text(LearningPathCell::KeyTitleKey)), std::string::npos);
        }
        cell->removeFromSuperview();
    }
}

// A locked cell configured again with an open entry is bright again after its next layout, and the
// star follows the entry's lock (grey while locked, label colour after).
TEST_F(LearningPathCellTest, AnUnlockedConfigurationRestoresFullAlphaAndTheStarColour) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto record = asset(302);
    cell->configure(entry(AssetType::Resource, record, 302, {true, true, false}));
    layOut(*cell);
    ASSERT_FLOAT_EQ(cell->primaryStackView()->alpha(), 0.6);
    auto starOf = [&] { return cell->numberLabel()->attributedText()->attributesAt(0).attachment->image; };
    auto greyStar = starOf();
    ASSERT_TRUE(greyStar);
    cell->configure(entry(AssetType::Resource, record, 302, {true, false, false}));
    layOut(*cell);
    EXPECT_DOUBLE_EQ(cell->primaryStackView()->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(cell->secondaryStackView()->alpha(), 1.0);
    auto star = starOf();
    ASSERT_TRUE(star);
    EXPECT_NE(greyStar->rgba(), star->rgba()) << "the star's tint follows the lock";
    EXPECT_TRUE(cell->lockImageView()->isHidden());
    EXPECT_EQ(cell->numberLabel()->accessibilityLabel(), "Milestone");
    // An entry that is not a milestone clears the spoken label so the number is read.
    number(*cell, 4);
    cell->configure(entry(AssetType::Resource, record, 302));
    EXPECT_EQ(cell->numberLabel()->accessibilityLabel(), "04");
    EXPECT_EQ(cell->accessibilityLabel().value_or("").rfind("04, ", 0), 0u);
}

// The updated tag: a collection not completed whose change lies within the next 30 days.
TEST_F(LearningPathCellTest, TheUpdatedTagShowsForACollectionChangedInTheComingMonth) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> changed;
        bool completed, shown;
    } cases[] = {
        {"10 days ahead", nowMs() + 10 * DayMs, false, true},
        {"now", nowMs(), false, true},
        {"30 days ahead", nowMs() + 30 * DayMs, false, true},
        {"31 days ahead", nowMs() + 31 * DayMs, false, false},
        {"yesterday", nowMs() - DayMs, false, false},
        {"zero", std::int64_t{0}, false, false},
        {"absent", std::nullopt, false, false},
        {"10 days ahead but completed", nowMs() + 10 * DayMs, true, false},
    };
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    std::int64_t id = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = collection(++id, {.completed = c.completed, .changed = c.changed});
        cell->configure(entry(AssetType::Collection, record, id));
        EXPECT_EQ(!cell->updatedStatusButton()->isHidden(), c.shown);
        EXPECT_EQ(has(described(*cell), "updated"), c.shown);
        EXPECT_EQ(cell->accessibilityLabel().value_or("").find(text(LearningPathCell::UpdatedTitleKey)) != std::string::npos, c.shown);
        EXPECT_EQ(cell->typeLabel()->text(), "COLLECTION");
        EXPECT_EQ(cell->guidedLearningID(), id);
    }
}

// Badge entries: a badge named by the record shows alone; none named falls back to the record's own
// display; a collection shown as its badge still gets its updated tag.
TEST_F(LearningPathCellTest, BadgeEntriesShowTheFirstBadgeOrFallBack) {
    badge(7001, true, std::nullopt, "Till master");
    struct Case {
        const char* name;
        AssetType type;
        bool named;
        std::string typeText, title, picture;
    } cases[] = {
        {"resource without badge", AssetType::Resource, false, "", "Greeting customers", "picture=resource"},
        {"resource with badge", AssetType::Resource, true, "BADGE", "Till master", "picture=badge(empty)"},
        {"course with badge", AssetType::Course, true, "BADGE", "Till master", "picture=badge(empty)"},
        {"course without badge", AssetType::Course, false, "COURSE", "Greeting customers", "picture=resource"},
        {"collection with badge", AssetType::Collection, true, "BADGE", "Till master", "picture=badge(empty)"},
        {"collection without badge", AssetType::Collection, false, "COLLECTION", "Store safety", "picture=collection"},
    };
    std::int64_t id = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        ++id;
        std::vector<std::int64_t> badges;
        if (c.named) badges = {7001};
        std::shared_ptr<platform::ManagedObject> record;
        if (c.type == AssetType::Collection)
            record = collection(id, {.changed = nowMs() + 5 * DayMs, .badges = badges});
        else
            record = asset(id, {.badges = badges});
        cell->configure(entry(c.type, record, id, {.showBadge = true}));
        EXPECT_EQ(cell->learningPathTitle()->text(), c.title);
        EXPECT_EQ(cell->typeLabel()->isHidden() ? std::string() : cell->typeLabel()->text().value_or(""), c.typeText);
        EXPECT_TRUE(has(described(*cell), c.picture)) << described(*cell);
        if (c.type == AssetType::Collection) {
            EXPECT_FALSE(cell->updatedStatusButton()->isHidden());
        }
        if (c.named) {
            EXPECT_EQ(cell->badgeID(), 7001);
        }
        cell->removeFromSuperview();
    }
}

// Entries that are not shown as content, and records of the wrong kind for their entry, change only
// the updated tag, the kind label and the marks: the picture and title stay from before.
TEST_F(LearningPathCellTest, SectionAndShortVideoEntriesAndMismatchedRecordsKeepTheShownContent) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto shown = collection(601, {.title = std::string("Before"), .changed = nowMs() + 2 * DayMs});
    number(*cell, 2);
    cell->configure(entry(AssetType::Collection, shown, 601));
    ASSERT_FALSE(cell->updatedStatusButton()->isHidden());
    auto other = asset(602, {.title = std::string("Not shown")});
    struct Case {
        const char* name;
        std::shared_ptr<ZOVAEntity> entry;
    } cases[] = {
        {"section", entry(AssetType::CollectionSection, shown, 603, {true, true, false})},
        {"short video", entry(AssetType::ZovaPlus, other, 604, {true, true, false})},
        {"resource entry holding a collection", entry(AssetType::Resource, shown, 605, {true, true, false})},
        {"collection entry holding an asset", entry(AssetType::Collection, other, 606, {true, true, false})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->configure(c.entry);
        layOut(*cell);
        EXPECT_EQ(cell->learningPathTitle()->text(), "Before");
        EXPECT_FALSE(cell->collectionImageView()->isHidden());
        EXPECT_EQ(cell->guidedLearningID(), 601);
        EXPECT_TRUE(cell->updatedStatusButton()->isHidden());
        EXPECT_TRUE(cell->typeLabel()->isHidden());
        const auto line = described(*cell);
        EXPECT_TRUE(has(line, "star=grey") && has(line, "lock") && has(line, "dimmed")) << line;
    }
}

// The accessibility sizes put the picture above the texts (wider) and the number on the eyebrow
// line; back at large, both return. A cell without a number keeps it hidden either way.
TEST_F(LearningPathCellTest, AccessibilitySizesStackThePictureAboveAndMoveTheNumber) {
    for (bool hideNumber : {false, true}) {
        SCOPED_TRACE(hideNumber ? "no number" : "number");
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        cell->shouldHideNumberLabel = hideNumber;
        number(*cell, 7);
        cell->configure(entry(AssetType::Collection, collection(hideNumber ? 702 : 701), 701));
        const struct {
            ContentSizeCategory category;
            bool accessible;
        } steps[] = {{ContentSizeCategory::AccessibilityExtraLarge, true}, {ContentSizeCategory::Large, false},
                     {ContentSizeCategory::AccessibilityMedium, true}, {ContentSizeCategory::ExtraExtraExtraLarge, false}};
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(platform::contentSizeCategoryName(step.category)));
            driver->setContentSizeCategory(step.category);
            driver->runUntilIdle();
            auto primary = cell->primaryStackView();
            EXPECT_EQ(primary->axis(), step.accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
            EXPECT_EQ(indexIn(*primary, cell->imageView()), step.accessible ? 0u : 1u);
            EXPECT_DOUBLE_EQ(cell->imageViewWidthConstraint()->constant(), step.accessible ? 120 : 80);
            EXPECT_EQ(cell->numberLabel()->isHidden(), hideNumber);
            if (hideNumber) continue;
            auto eyebrow = cell->eyebrowLabelStackView();
            auto titleLine = cell->titleStackView();
            EXPECT_EQ(indexIn(*eyebrow, cell->numberLabel()), step.accessible ? 0u : eyebrow->arrangedSubviews().size());
            EXPECT_EQ(indexIn(*titleLine, cell->numberLabel()), step.accessible ? titleLine->arrangedSubviews().size() : 0u);
            EXPECT_EQ(indexIn(*eyebrow, cell->numberLabelSpacer()), step.accessible ? eyebrow->arrangedSubviews().size() : 0u);
            // The marks grow with the text, never below their size at large.
            EXPECT_GE(cell->lockHeightConstraint()->constant(), 20);
            EXPECT_GE(cell->keyWidthConstraint()->constant(), 30);
        }
        cell->removeFromSuperview();
        driver->setContentSizeCategory(ContentSizeCategory::Large);
    }
}

// A resource's eyebrow line only shows at the accessibility sizes (it has no kind to show).
TEST_F(LearningPathCellTest, AResourcesEyebrowLineShowsOnlyAtAccessibilitySizes) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(entry(AssetType::Resource, asset(801), 801));
    EXPECT_TRUE(cell->eyebrowLabelStackView()->isHidden());
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    EXPECT_FALSE(cell->eyebrowLabelStackView()->isHidden());
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    driver->runUntilIdle();
    EXPECT_TRUE(cell->eyebrowLabelStackView()->isHidden());
}

// The separator's inset and the background by style, size class and place in the section.
TEST_F(LearningPathCellTest, SeparatorInsetAndBackgroundFollowStyleAndSizeClass) {
    struct Case {
        const char* name;
        bool tablet;
        LearningPathCell::CellType type;
        bool last;
        double inset;
    } cases[] = {
        {"path, compact, last", false, LearningPathCell::CellType::LearningPath, true, 0},
        {"path, compact, not last", false, LearningPathCell::CellType::LearningPath, false, 20},
        {"path, regular, last", true, LearningPathCell::CellType::LearningPath, true, 20},
        {"for you, compact, last", false, LearningPathCell::CellType::ForYou, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        driver->runUntilIdle();
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        cell->cellType = c.type;
        cell->isLastItem = c.last;
        cell->configure(entry(AssetType::Resource, asset(901), 901));
        EXPECT_DOUBLE_EQ(cell->separatorLeadingConstraint()->constant(), c.inset);
        const auto background = cell->backgroundColor();
        if (c.type == LearningPathCell::CellType::ForYou)
            EXPECT_EQ(background, platform::Color::clear());
        else if (c.tablet)
            EXPECT_EQ(background, platform::Color::named("Cell Content Background"));
        else
            EXPECT_EQ(background, platform::SystemColor::systemBackground());
        cell->removeFromSuperview();
    }
}

// Voice input: the title, the number label's spoken label (its text, or the milestone's name
// in place of the star) and the number as said (7 for 07).
TEST_F(LearningPathCellTest, VoiceInputTakesTheTitleTheMilestoneAndTheNumberWithoutZeros) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto record = asset(1001, {.title = std::string("Cash handling")});
    number(*cell, 7);
    cell->configure(entry(AssetType::Resource, record, 1001));
    EXPECT_EQ(cell->accessibilityUserInputLabels(), (std::vector<std::string>{"Cash handling", "07", "7"}));
    cell->configure(entry(AssetType::Resource, record, 1001, {true, false, false}));
    EXPECT_EQ(cell->accessibilityUserInputLabels(), (std::vector<std::string>{"Cash handling", "Milestone"}));
    number(*cell, 12);
    cell->configure(entry(AssetType::Resource, asset(1002, {.title = std::string("   ")}), 1002));
    EXPECT_EQ(cell->accessibilityUserInputLabels(), (std::vector<std::string>{"12", "12"})) << "a blank title is left out";
}

// A cell made in code (no layout) takes the initial state and configures without outlets.
TEST_F(LearningPathCellTest, InitialStateIsTheSameForEitherInitializer) {
    for (auto cell : {std::make_shared<LearningPathCell>(), std::make_shared<LearningPathCell>(platform::Rect{0, 0, 320, 90})}) {
        EXPECT_EQ(cell->cellType, LearningPathCell::CellType::LearningPath);
        EXPECT_FALSE(cell->shouldHideNumberLabel);
        EXPECT_FALSE(cell->isLastItem);
        EXPECT_EQ(cell->assetID(), 0);
        EXPECT_EQ(cell->guidedLearningID(), 0);
        EXPECT_FALSE(cell->isSaved());
        EXPECT_FALSE(cell->entity());
        cell->configure(entry(AssetType::Resource, asset(1101), 1101, {true, true, true}));
        EXPECT_EQ(cell->assetID(), 1101);
        EXPECT_TRUE(cell->isLocked());
    }
}

}  // namespace pathcelltest
