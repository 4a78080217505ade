/*
 * Checks the boost card by storing a boost, expiring some of its assets and passing the boost to
 * configure, then reading the texts, capsule, ring and spoken label. With no unexpired asset the
 * card is paused; otherwise the completed share of the asset ids decides between not started, in
 * progress and completed. Expiries have to be set before configure, which works from the stored
 * data as it is at the call. The layout cases change text size or window width and look at which
 * stack holds the capsule.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"
#include "tests/Zova/streaks/ui/boost/BoostCardTestSupport.hpp"

namespace knowledgeboostcelltest {
namespace {

using platform::ContentSizeCategory;
using zova::KnowledgeBoostCell;
using State = zova::KnowledgeBoostCell::State;
using Ids = std::vector<std::int64_t>;

// Adds the card and its readers to the boost fixture. The cases expire assets 2001 to 2003 and no
// others, so those are the ones put back.
class KnowledgeBoostCellTest : public boostcardtest::BoostCardTest {
protected:
    // An expiry is a stored timestamp, so it is set back to 0 after each case. This comes before
    // the base TearDown because expire fetches records and saves the main context.
    void TearDown() override {
        for (std::int64_t id : {2001, 2002, 2003}) expire(id, false);
        BoostCardTest::TearDown();
    }
    // Loads the card from its layout and lays it out in the window. A failed load is reported with
    // EXPECT and a null return, since a fatal gtest check cannot be used in a function that
    // returns a value; callers assert on the pointer before using it.
    std::shared_ptr<KnowledgeBoostCell> shownCard(double width = 343) {
        auto cell = KnowledgeBoostCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({16, 100, width, 140});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    static std::string text(const std::shared_ptr<platform::Label>& label) { return label ? label->text().value_or("") : "<none>"; }
    // Compares pointers among the stack's direct arranged subviews. A view nested in an inner
    // stack does not count, which is how the cases tell the main stack from the full one.
    static bool holds(const platform::StackView& stack, const std::shared_ptr<platform::View>& view) {
        for (const auto& arranged : stack.arrangedSubviews())
            if (arranged == view) return true;
        return false;
    }
};

// One table over the four states and the data they come from: the texts, the ring's value, the
// capsule and chevron and what the card reads out.
TEST_F(KnowledgeBoostCellTest, EachBoostShowsItsStateTextsRingAndSpokenLabel) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // The description counts the listed assets less the expired ones; finished ones still count,
    // so two of two done says 2 to go. Progress is completed over all listed ids: 1 of 3 stays at
    // 33 percent when 2003 expires. The expected thirds are float values widened to double,
    // because EXPECT_DOUBLE_EQ would reject the double 1 / 3 against a progress reckoned in float.
    struct Case {
        const char* name;
        boostcardtest::BoostFields boost;
        std::vector<std::int64_t> expired;
        bool lostWeek;
        State state;
        std::string title, description, status, button;  // button: the capsule's title, "" hidden
        // The two differ in the lost-week row: a weekly count of 0 with a best of 3 empties the
        // ring, while the card's own progress stays at a third. Paused comes first, so with
        // nothing open the ring is full even in a lost week.
        double progress, ring;
        // Title, description, status and button text joined by a comma and a space, with empty
        // parts left out. The button is spoken as "Resume" though it shows "RESUME".
        std::string spoken;
        // The title, then the button text if there is one. Without a title the list is empty, even
        // where START shows, as in the row with no stored topic.
        std::vector<std::string> inputLabels;
    } cases[] = {
        {"all expired", {301, Ids{2001, 2002}, Ids{}, 2}, {2001, 2002}, false, State::paused, "",
         "0 resources open. Your boost is paused until next week.", "", "", 1.0, 1.0,
         "0 resources open. Your boost is paused until next week.", {}},
        {"three, one done", {301, Ids{2001, 2002, 2003}, Ids{2001}, 2}, {}, false, State::inProgress, "Opening the Store",
         "3 resources to go", "33 percent complete", "RESUME", 0.3333333432674408, 0.3333333432674408,
         "Opening the Store, 3 resources to go, 33 percent complete, Resume", {"Opening the Store", "Resume"}},
        {"one of three expired", {301, Ids{2001, 2002, 2003}, Ids{2001}, 2}, {2003}, false, State::inProgress, "Opening the Store",
         "2 resources to go", "33 percent complete", "RESUME", 0.3333333432674408, 0.3333333432674408,
         "Opening the Store, 2 resources to go, 33 percent complete, Resume", {"Opening the Store", "Resume"}},
        {"two of three done", {302, Ids{2001, 2002, 2003}, Ids{2001, 2002}, 2}, {}, false, State::inProgress, "Greeting Visitors",
         "3 resources to go", "67 percent complete", "RESUME", 2.0F / 3.0F, 2.0F / 3.0F,
         "Greeting Visitors, 3 resources to go, 67 percent complete, Resume", {"Greeting Visitors", "Resume"}},
        {"one open, none done", {303, Ids{2001}, std::nullopt, 2}, {}, false, State::notStarted, "Checkout", "1 resource to go",
         "Not started", "START", 0, 0, "Checkout, 1 resource to go, Not started, Start", {"Checkout", "Start"}},
        {"all done", {301, Ids{2001, 2002}, Ids{2001, 2002}, 2}, {}, false, State::completed, "Opening the Store",
         "2 resources to go", "Completed", "", 1.0, 1.0, "Opening the Store, 2 resources to go, Completed", {"Opening the Store"}},
        {"lost weekly streak", {301, Ids{2001, 2002, 2003}, Ids{2001}, 2}, {}, true, State::inProgress, "Opening the Store",
         "3 resources to go", "33 percent complete", "RESUME", 0.3333333432674408, 0,
         "Opening the Store, 3 resources to go, 33 percent complete, Resume", {"Opening the Store", "Resume"}},
        {"no resource ids", {301, std::nullopt, Ids{2001}, 2}, {}, false, State::paused, "",
         "0 resources open. Your boost is paused until next week.", "", "", 1.0, 1.0,
         "0 resources open. Your boost is paused until next week.", {}},
        {"an empty resource list", {301, Ids{}, Ids{2001}, 2}, {}, false, State::paused, "",
         "0 resources open. Your boost is paused until next week.", "", "", 1.0, 1.0,
         "0 resources open. Your boost is paused until next week.", {}},
        {"no stored topic", {999, Ids{2001, 2002}, Ids{}, 2}, {}, false, State::notStarted, "", "2 resources to go", "Not started",
         "START", 0, 0, "2 resources to go, Not started, Start", {}},
        {"no topic id, lost week, nothing open", {std::nullopt, Ids{2001}, Ids{}, 2}, {2001}, true, State::paused, "",
         "0 resources open. Your boost is paused until next week.", "", "", 1.0, 1.0,
         "0 resources open. Your boost is paused until next week.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the card and the stored assets, so expiries left by the row before are
        // lifted first. Then come this row's own, the stored boost, and last the configure that
        // counts what is open.
        for (std::int64_t id : {2001, 2002, 2003}) expire(id, false);
        for (std::int64_t id : c.expired) expire(id);
        auto boost = storeBoost(c.boost);
        ASSERT_TRUE(boost);
        cell->configure(boost, level(4), false, c.lostWeek ? weekly(0, 3) : weekly(2, 3));
        driver->runUntilIdle();

        EXPECT_EQ(cell->state(), c.state);
        EXPECT_EQ(text(cell->titleLabel()), c.title);
        EXPECT_EQ(text(cell->descriptionLabel()), c.description);
        EXPECT_EQ(cell->statusText(), c.status);
        EXPECT_DOUBLE_EQ(cell->progress(), c.progress);
        EXPECT_DOUBLE_EQ(cell->progressView()->progress(), c.ring);
        EXPECT_EQ(cell->button()->isHidden(), c.button.empty());
        if (!c.button.empty()) {
            EXPECT_EQ(cell->button()->titleForState(platform::ControlState::Normal), c.button);
            EXPECT_EQ(cell->button()->currentTitle(), c.button) << "the capsule's style shows the same title";
        }
        // The chevron belongs to a completed card and the capsule to one not started or in
        // progress; a paused card shows neither.
        EXPECT_EQ(cell->chevron()->isHidden(), c.state != State::completed);
        EXPECT_EQ(cell->fullStackView()->accessibilityLabel(), c.spoken);
        EXPECT_EQ(cell->fullStackView()->accessibilityUserInputLabels(), c.inputLabels);
        EXPECT_TRUE(cell->fullStackView()->accessibilityTraits() & platform::AccessibilityTrait::Button);
        EXPECT_TRUE(cell->fullStackView()->isAccessibilityElement());
        // The ring: the boost form without text, the flame, the boost's count and the level.
        auto ring = cell->progressView();
        EXPECT_EQ(ring->progressType(), zova::StreakProgressView::ProgressType::boostCell);
        EXPECT_EQ(ring->levelCount(), 4);
        EXPECT_FALSE(ring->imageView()->isHidden());
        // This is the boost's own count field, 2 in every row, not a number of assets.
        EXPECT_EQ(ring->numberLabel()->text(), std::optional<std::string>("2"));
        EXPECT_EQ(cell->knowledgeBoostHeaderView()->dateLabel()->text(), zova::NUVBoost::weekDateRangeText());
    }
}

// The paused card hides the capsule but leaves the title it had; the next state sets it again.
TEST_F(KnowledgeBoostCellTest, APausedCardKeepsTheCapsuleTitleAndTheNextCallSetsEverythingAgain) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // One of two done gives RESUME, the title that has to outlast the pause below.
    cell->configure(storeBoost({301, Ids{2001, 2002}, Ids{2001}, 5}), level(16), false, nullptr);
    ASSERT_EQ(cell->button()->titleForState(platform::ControlState::Normal), "RESUME");
    expire(2001);
    expire(2002);
    // Both assets have expired by now, so nothing is open and the card is paused, although one of
    // the two is completed. The optional count and the level are left out at the same time.
    cell->configure(storeBoost({301, Ids{2001, 2002}, Ids{2001}, std::nullopt}), nullptr, false, nullptr);
    EXPECT_EQ(cell->state(), State::paused);
    EXPECT_TRUE(cell->button()->isHidden());
    EXPECT_EQ(cell->button()->titleForState(platform::ControlState::Normal), "RESUME");
    // The text the card reads out goes by the state, not by the title the hidden button still
    // holds.
    EXPECT_EQ(cell->buttonText(), "") << "no button part while paused";
    // No count: the badge hides; no level: level 0 (the first level's look).
    EXPECT_TRUE(cell->progressView()->numberLabel()->isHidden());
    EXPECT_EQ(cell->progressView()->levelCount(), 0);

    // 2002 stays expired, so one of the two assets is open and the text turns to the singular.
    // Nothing is completed, which gives START.
    expire(2001, false);
    cell->configure(storeBoost({302, Ids{2001, 2002}, Ids{}, 1}), level(16), false, nullptr);
    EXPECT_EQ(cell->state(), State::notStarted);
    EXPECT_EQ(text(cell->titleLabel()), "Greeting Visitors");
    EXPECT_EQ(text(cell->descriptionLabel()), "1 resource to go");
    EXPECT_FALSE(cell->button()->isHidden());
    EXPECT_EQ(cell->button()->titleForState(platform::ControlState::Normal), "START");
    EXPECT_EQ(cell->progressView()->levelCount(), 16);
}

// Animated, the ring starts empty under one fill animation toward the progress; not animated it
// is drawn full at once.
TEST_F(KnowledgeBoostCellTest, TheCallersFlagDecidesWhetherTheRingAnimates) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // One of two completed, so the ring's target is 0.5 in both calls.
    auto boost = storeBoost({301, Ids{2001, 2002}, Ids{2001}, 2});
    cell->configure(boost, level(4), true, nullptr);
    auto layer = cell->progressView()->progressLayer();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->animations().animationForKey(zova::StreakProgressView::ProgressAnimationKey));
    EXPECT_DOUBLE_EQ(layer->strokeEnd, 0);
    cell->configure(boost, level(4), false, nullptr);
    // Asked for again because each animateProgress puts new layers in place; the pointer from
    // above would still show the old arc.
    layer = cell->progressView()->progressLayer();
    EXPECT_FALSE(layer->animations().animationForKey(zova::StreakProgressView::ProgressAnimationKey));
    EXPECT_DOUBLE_EQ(layer->strokeEnd, 0.5);
}

// The measures follow the text size and never fall below their base; an accessibility size
// stacks the main row and moves the capsule under the texts, the normal sizes move it back.
TEST_F(KnowledgeBoostCellTest, TheMainRowStacksAtAccessibilitySizesAndTheCapsuleMovesWithIt) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    auto boost = storeBoost({301, Ids{2001, 2002, 2003}, Ids{2001}, 2});
    // The order takes the card into the stacked form, keeps it there for a second size and brings
    // it back. ExtraExtraExtraLarge is above Large but is not an accessibility size, so there the
    // measures grow while the row stays.
    struct Case {
        ContentSizeCategory size;
        bool stacked;
    } cases[] = {
        {ContentSizeCategory::Large, false},
        {ContentSizeCategory::AccessibilityMedium, true},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true},
        {ContentSizeCategory::ExtraSmall, false},
        {ContentSizeCategory::ExtraExtraExtraLarge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.size));
        driver->setContentSizeCategory(c.size);
        cell->configure(boost, level(4), false, nullptr);
        driver->runUntilIdle();
        auto main = cell->mainStackView();
        EXPECT_EQ(main->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(main->alignment(), c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        EXPECT_EQ(cell->imageStackView()->alignment(),
                  c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
        // The capsule has to be in exactly one of the two stacks. The main stack holds two views
        // in the row and a third once the capsule has joined, so the count also catches one put in
        // twice or left behind.
        EXPECT_EQ(holds(*main, cell->button()), c.stacked);
        EXPECT_EQ(holds(*cell->fullStackView(), cell->button()), !c.stacked);
        EXPECT_EQ(main->arrangedSubviews().size(), c.stacked ? 3u : 2u);
        const double width = cell->progressViewWidthConstraint()->constant();
        if (c.size > ContentSizeCategory::Large) {
            EXPECT_GT(width, 44);
        } else {
            EXPECT_DOUBLE_EQ(width, 44);
        }
        const auto insets = cell->button()->configuration()->effectiveContentInsets();
        EXPECT_GE(insets.top, 4);
        EXPECT_GE(insets.left, 12);
        // Both sides are conditions: the top inset passes its base of 4 at the sizes above Large
        // and stays at it for the others.
        EXPECT_EQ(insets.top > 4, c.size > ContentSizeCategory::Large);
    }
    // A trait change alone adapts the card too.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    // The last row left the capsule in the full stack and no configure has run since, so finding
    // it here shows that the trait change moved it.
    EXPECT_TRUE(holds(*cell->mainStackView(), cell->button()));
}

// A completed card changes the axes only; nothing moves between the stacks.
TEST_F(KnowledgeBoostCellTest, ACompletedCardMovesNoSubview) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // Two of two done makes the card completed, the state in which the capsule is hidden.
    auto boost = storeBoost({301, Ids{2001, 2002}, Ids{2001, 2002}, 2});
    cell->configure(boost, level(4), false, nullptr);
    // Both lists are copied before the size changes, so the comparison below covers the order of
    // the views as well as which ones are there.
    const auto full = cell->fullStackView()->arrangedSubviews();
    const auto main = cell->mainStackView()->arrangedSubviews();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    cell->configure(boost, level(4), false, nullptr);
    driver->runUntilIdle();
    // The axis proves that the card reacted to the new size; without this, the two unchanged lists
    // would show little.
    EXPECT_EQ(cell->mainStackView()->axis(), platform::LayoutAxis::Vertical);
    EXPECT_EQ(cell->fullStackView()->arrangedSubviews(), full);
    EXPECT_EQ(cell->mainStackView()->arrangedSubviews(), main);
}

// On a tablet at compact width the card stacks from above Large; a regular tablet and a phone
// keep the row.
TEST_F(KnowledgeBoostCellTest, ACompactTabletStacksAboveLarge) {
    // Profile and narrow window are set before the card is made. A width of 320 has to give the
    // compact size class and 768 further down the regular one; both are asserted, since the
    // expected axis depends on them.
    app->applyProfile(platform::DeviceProfile::tablet());
    window->setFrame({0, 0, 320, 1024});
    driver->runUntilIdle();
    auto cell = shownCard(300);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->traitCollection().horizontalSizeClass, platform::SizeClass::Compact);
    auto boost = storeBoost({301, Ids{2001, 2002, 2003}, Ids{2001}, 2});
    // ExtraLarge is not an accessibility size, so the switch comes earlier here than in the table
    // case above, where ExtraExtraExtraLarge still keeps the row. Medium then brings the row back.
    for (auto [size, stacked] : {std::pair{ContentSizeCategory::Large, false}, std::pair{ContentSizeCategory::ExtraLarge, true},
                                 std::pair{ContentSizeCategory::Medium, false}}) {
        SCOPED_TRACE(platform::contentSizeCategoryName(size));
        driver->setContentSizeCategory(size);
        cell->configure(boost, level(4), false, nullptr);
        driver->runUntilIdle();
        EXPECT_EQ(cell->mainStackView()->axis(), stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(holds(*cell->mainStackView(), cell->button()), stacked);
    }
    // The loop ended at Medium, so ExtraLarge is set again: the size that stacked the card at 320
    // now has to keep the row, which leaves the width class as the deciding difference.
    window->setFrame({0, 0, 768, 1024});
    driver->setContentSizeCategory(ContentSizeCategory::ExtraLarge);
    driver->runUntilIdle();
    ASSERT_EQ(cell->traitCollection().horizontalSizeClass, platform::SizeClass::Regular);
    cell->configure(boost, level(4), false, nullptr);
    EXPECT_EQ(cell->mainStackView()->axis(), platform::LayoutAxis::Horizontal);
    EXPECT_FALSE(holds(*cell->mainStackView(), cell->button()));
}

}  // namespace
}  // namespace knowledgeboostcelltest
