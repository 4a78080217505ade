// The header row of an activity group: figures, status and title colour by the group, a reused
// header never keeping another group's numbers, the kind's background and icon, stacking at the
// largest text sizes, and what a screen reader and voice input get.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/programs/ui/dashboard/ProgramActivityHeaderCell.hpp"
#include "tests/Zova/programs/ui/dashboard/header/DashboardCellTestSupport.hpp"

namespace activityheadercelltest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using zova::NUVActivityType;
using zova::ProgramActivityHeaderCell;
using zova::ProgramLevelActivity;

// Checks one ProgramActivityHeaderCell in a window against activity groups built by a small
// helper. The fixture stores the display texts and then adds an unconfigured cell, which the tests
// configure again and again without replacing it. What they read back is the visible result
// (figure, status, title with its icon, background, stacking axis) and the spoken one (label,
// input labels, traits). Text size changes go through useTraits, with no new configure call, so
// the cell has to react to them by itself.
zova::ProgramLevelActivity group(std::optional<std::string> title, NUVActivityType type, std::int64_t required, std::int64_t total,
                                 std::int64_t completed) {
    ProgramLevelActivity activity;
    activity.title = std::move(title);
    activity.taskType = std::move(type);
    activity.requiredForCompletion = required;
    activity.totalCount = total;
    activity.completedCount = completed;
    return activity;
}

class ProgramActivityHeaderCellTest : public dashboardcelltest::DashboardCellTest {
protected:
    // The base SetUp has to run first: it makes the container and the en_US learner session, and
    // only then does useTexts save the texts. The cell comes last, so texts are in place before it
    // exists.
    void SetUp() override {
        DashboardCellTest::SetUp();
        // Singular and plural texts differ on purpose of the checks: a status of "done (one)" or
        // "done (many)" shows which key the cell picked, which equal texts would hide.
        useTexts({{ProgramActivityHeaderCell::CompletedFormatKey, "%@ of %@"},
                  {ProgramActivityHeaderCell::CompletedKey, "done (one)"},
                  {ProgramActivityHeaderCell::CompletedPluralKey, "done (many)"},
                  {ProgramActivityHeaderCell::AvailableKey, "available (one)"},
                  {ProgramActivityHeaderCell::AvailablePluralKey, "available (many)"},
                  {ProgramActivityHeaderCell::SpokenAvailableKey, "%@ left"},
                  {ProgramActivityHeaderCell::SpokenProgressKey, "%@ of %@ items completed"}});
        cell = std::make_shared<ProgramActivityHeaderCell>(platform::Rect{0, 0, 375, 80});
        // Left unconfigured here, because the spoken label test reads the cell before its first
        // configure call.
        window->addSubview(cell);
        driver->runUntilIdle();
    }
    std::shared_ptr<ProgramActivityHeaderCell> cell;
};

// The figure depends on what is required and on the kind. With a requirement it is completed of
// required, so 3 required, 5 in total and 1 done gives "1 of 3". With none, other tasks show what
// is left (5 - 4 = 1), calendar tasks show what is done, and the remaining kinds here show
// nothing. Singular or plural follows the leading number, so "0 of 2" takes the plural.
TEST_F(ProgramActivityHeaderCellTest, FiguresStatusColourBackgroundAndIconFollowEachGroupOnOneReusedCell) {
    const auto cyan = platform::SystemColor::systemCyan();
    const auto grey = platform::SystemColor::secondaryLabel();
    const auto grouped = platform::SystemColor::secondarySystemGroupedBackground();
    // An empty figure or status means the label must hold no text at all, which on a reused cell
    // also proves that the previous group's text was removed.
    struct Case {
        const char* what;
        ProgramLevelActivity activity;
        std::optional<std::string> figure, status;
        platform::Color titleColour, background;
        const char* icon;
    };
    // In this order on one cell: each row is shown by a header that showed the row before.
    const std::vector<Case> cases = {
        {"required list tasks", group("Checklists", NUVActivityType::listTasks(), 3, 5, 1), "1 of 3", "done (one)", cyan, grouped, "checklist"},
        {"other tasks, one left", group("Other tasks", NUVActivityType::otherTasks(), 0, 5, 4), "1", "available (one)", grey, grouped, "network"},
        {"required list tasks after grey other tasks", group("Checklists", NUVActivityType::listTasks(), 3, 3, 3), "3 of 3", "done (many)", cyan, grouped, "checklist"},
        {"other tasks, three left", group("Other tasks", NUVActivityType::otherTasks(), 0, 5, 2), "3", "available (many)", grey, grouped, "network"},
        {"calendar tasks, nothing required", group("Monthly", NUVActivityType::calendarTasks(), 0, 12, 2), "2", "done (many)", cyan, platform::Color::clear(), "dashboard_calendar"},
        {"calendar tasks, one done", group("Monthly", NUVActivityType::calendarTasks(), 0, 12, 1), "1", "done (one)", cyan, platform::Color::clear(), "dashboard_calendar"},
        {"list tasks, nothing required", group("Checklists", NUVActivityType::listTasks(), 0, 4, 1), std::nullopt, std::nullopt, cyan, grouped, "checklist"},
        {"required workshops", group("Workshops", NUVActivityType::workshops(), 2, 2, 0), "0 of 2", "done (many)", cyan, grouped, "dashboard_workshop"},
        {"resources, nothing required", group("Resources", NUVActivityType::resources(), 0, 3, 1), std::nullopt, std::nullopt, cyan, grouped, "doc.plaintext"},
        {"unknown kind", group("More", NUVActivityType::unknown(), 0, 0, 0), std::nullopt, std::nullopt, cyan, grouped, "text.book.closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cell->configure(c.activity);
        driver->runUntilIdle();
        EXPECT_EQ(cell->fractionLabel()->text(), c.figure);
        EXPECT_EQ(cell->fractionStatusLabel()->text(), c.status);
        EXPECT_EQ(cell->title()->textColor(), c.titleColour);
        EXPECT_EQ(cell->backgroundColor(), c.background);
        const auto line = platform::describeLine(*cell);
        EXPECT_NE(line.find(std::string("icon=") + c.icon), std::string::npos) << line;
        // The icon first, one space, then the title.
        auto text = cell->title()->attributedText();
        // These are ASSERTs because the lines after them dereference the text, its first two
        // positions and the attachment; a mere EXPECT would carry on into a missing value.
        ASSERT_TRUE(text);
        ASSERT_GE(text->length(), 2u);
        EXPECT_EQ(text->utf16()[0], platform::AttributedString::AttachmentCharacter);
        ASSERT_TRUE(text->attributesAt(0).attachment);
        ASSERT_TRUE(text->attributesAt(0).attachment->image);
        // A template image takes the tint of its surroundings instead of its own colours, so the
        // icon can follow the cyan or grey title.
        EXPECT_TRUE(text->attributesAt(0).attachment->image->isTemplate());
        // Compares only the tail of the string, as the attachment character in front may take
        // several bytes. For "Checklists" that is the last 10 + 1 = 11 bytes, " Checklists".
        EXPECT_EQ(text->string().substr(text->string().size() - c.activity.title->size() - 1), " " + *c.activity.title);
    }
}

// A group without a title must still give a valid attributed text; neither a placeholder nor the
// word for a missing value may follow the icon.
TEST_F(ProgramActivityHeaderCellTest, AnUntitledGroupShowsOnlyItsIcon) {
    cell->configure(group(std::nullopt, NUVActivityType::resources(), 0, 1, 0));
    auto text = cell->title()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->length(), 2u);  // the picture and its space
    EXPECT_TRUE(text->attributesAt(0).attachment->image);
}

TEST_F(ProgramActivityHeaderCellTest, FigureAndStatusStackAboveAccessibilityLargeAndGoBack) {
    cell->configure(group("Checklists", NUVActivityType::listTasks(), 3, 5, 1));
    struct Case {
        ContentSizeCategory category;
        LayoutAxis axis;
    };
    // The order alternates the expected axis, so each step has to flip the stack and a cell that
    // only ever switches one way fails. AccessibilityLarge is the last size that stays horizontal;
    // AccessibilityExtraLarge is the first to stack.
    for (const Case& c : {Case{ContentSizeCategory::AccessibilityExtraLarge, LayoutAxis::Vertical},
                          Case{ContentSizeCategory::AccessibilityLarge, LayoutAxis::Horizontal},
                          Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, LayoutAxis::Vertical},
                          Case{ContentSizeCategory::Large, LayoutAxis::Horizontal}}) {
        useTraits(c.category);
        EXPECT_EQ(cell->progressStackView()->axis(), c.axis) << int(c.category);
    }
    // The title is drawn again at the new size: the icon follows the title's font.
    useTraits(ContentSizeCategory::ExtraSmall);
    const double small = cell->title()->attributedText()->attributesAt(0).attachment->bounds.height();
    useTraits(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    const double large = cell->title()->attributedText()->attributesAt(0).attachment->bounds.height();
    // The factor rules out a mere rounding difference: an icon 12 points high at the smallest size
    // would have to exceed 18 at the largest.
    EXPECT_GT(large, small * 1.5);
}

TEST_F(ProgramActivityHeaderCellTest, SpokenLabelAndInputLabelsForAStoredAndAnAbsentGroup) {
    // Nothing stored yet: the progress figure of nothing, and no title to say.
    EXPECT_EQ(cell->accessibilityLabel(), "0 of 0 items completed");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{""});
    EXPECT_TRUE(cell->isAccessibilityElement());
    // Tests the one bit, so further traits on the cell do not matter.
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);

    cell->configure(group("Checklists", NUVActivityType::listTasks(), 3, 5, 1));
    // The spoken progress counts against the 3 required, not the 5 in total, and joins the title
    // with a comma.
    EXPECT_EQ(cell->accessibilityLabel(), "Checklists, 1 of 3 items completed");
    const auto inputs = cell->accessibilityUserInputLabels();
    ASSERT_EQ(inputs.size(), 1u);
    // What voice input accepts has to match the title as shown, icon character included, which is
    // why the next check searches for the name instead of comparing whole strings.
    EXPECT_EQ(inputs[0], cell->title()->text().value_or("?"));
    EXPECT_NE(inputs[0].find("Checklists"), std::string::npos);

    // Nothing required: what is left, whatever the kind.
    cell->configure(group("Other tasks", NUVActivityType::otherTasks(), 0, 5, 4));
    EXPECT_EQ(cell->accessibilityLabel(), "Other tasks, 1 left");
    // A title of blanks counts as no title, so neither it nor the comma is spoken. The spoken
    // figure is 12 - 2 = 10 left, although the visible one for calendar tasks is the 2 done.
    cell->configure(group("   ", NUVActivityType::calendarTasks(), 0, 12, 2));
    EXPECT_EQ(cell->accessibilityLabel(), "10 left");
    // A label set from outside does not replace the computed one.
    cell->setAccessibilityLabel(std::string("set"));
    EXPECT_EQ(cell->accessibilityLabel(), "10 left");
}

}  // namespace activityheadercelltest
