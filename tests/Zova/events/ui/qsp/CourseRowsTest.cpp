// The quiz, survey and poll row filled from stored items (status, score, spoken text, reuse) and
// the course-work row (its pieces' first state, reuse, spoken text), both from their layouts in a
// list that dequeues them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/SourceTree.hpp"

namespace events_qsprowstest {
namespace {

using platform::Dictionary;
using zova::CourseQSPListCell;
using zova::CourseWorkCell;

// Text that doesn't parse, or whose top level is not an object, becomes an empty dictionary
// instead of a failure. A typing slip in a test's JSON thus shows up as a row without its title.
Dictionary item(const char* json) {
    auto parsed = platform::JSON::parse(json);
    return parsed && parsed->dictionary() ? *parsed->dictionary() : Dictionary{};
}

// The app's shipped English texts, whatever bundle an earlier test left as the main one.
class CourseRowsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Kept so that TearDown can restore the path; the bundle is process-wide and other tests
        // rely on their own.
        bundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
        // Cleared after the bundle has changed, so that texts cached from the earlier bundle are
        // not served for this one. TearDown clears again for the same reason.
        zova::NUVLocalization::sharedLocalizer().clear();
        zova::registerQspLayouts();
    }
    void TearDown() override {
        zova::ContentScreenHooks::quizHook().reset();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(bundle_);
        UITest::TearDown();
    }

private:
    std::string bundle_;
};

// What a row shows and says for an item, each read fresh from its labels.
struct Shown {
    // An absent value stands for a label that is hidden, missing or without text. The spoken
    // status is kept apart from the shown one because the two differ for a passed quiz.
    std::optional<std::string> title, status, spokenStatus, score;
    std::string spoken;
};

Shown shownBy(const CourseQSPListCell& row) {
    // Hidden and textless labels both give no value, so the table below can't tell them apart; it
    // checks what a learner sees, not how the row hides it.
    auto visible = [](const std::shared_ptr<platform::Label>& label) -> std::optional<std::string> {
        if (!label || label->isHidden()) return std::nullopt;
        return label->text();
    };
    auto status = row.quizCompletionStatus();
    // The values are in the order of Shown's fields: title, status, spoken status, score, whole
    // row. The title is read even if its label is hidden, and its label must exist. A row without
    // an accessibility label counts as saying "".
    return {row.quizTitleLabel()->text(), visible(status),
            status && !status->isHidden() ? status->accessibilityLabel() : std::nullopt, visible(row.quizPercentageLabel()),
            row.accessibilityLabel().value_or("")};
}

// Runs one item per case through configure and compares all five readings. The cases fix that
// passing matters only for the exact type "QUIZ", that a score shows without completion, and that
// a score of 72.5 or of text shows nothing at all.
TEST_F(CourseRowsTest, TheRowShowsCompletionResultAndScoreAsTheItemHasThem) {
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        const char* item;
        Shown expected;
    };
    // The bytes E2 80 A2 are the bullet in UTF-8, and the space after them ends the last hex
    // escape. The spoken form has a comma there, and the whole row is spoken as title, score,
    // status, with absent parts skipped: "Opening Quiz, 80%, Completed, Passed", but "Feedback,
    // 0%" when there is no status.
    const std::vector<Case> cases = {
        {"a passed quiz", R"({"title":"Opening Quiz","type":"QUIZ","isCompleted":true,"isPassed":true,"percentage":80})",
         {"Opening Quiz", "Completed \xE2\x80\xA2 Passed", "Completed, Passed", "80%", "Opening Quiz, 80%, Completed, Passed"}},
        {"a failed quiz", R"({"title":"Opening Quiz","type":"QUIZ","isCompleted":true,"isPassed":false,"percentage":40})",
         {"Opening Quiz", "Failed", "Failed", "40%", "Opening Quiz, 40%, Failed"}},
        {"a quiz without a result", R"({"title":"Opening Quiz","type":"QUIZ","isCompleted":true})",
         {"Opening Quiz", "Completed", "Completed", none, "Opening Quiz, Completed"}},
        {"a survey whatever it says of passing", R"({"title":"Feedback","type":"SURVEY","isCompleted":true,"isPassed":true})",
         {"Feedback", "Completed", "Completed", none, "Feedback, Completed"}},
        {"a poll's type in other letters is no quiz", R"({"title":"Pick","type":"quiz","isCompleted":true,"isPassed":false})",
         {"Pick", "Completed", "Completed", none, "Pick, Completed"}},
        {"not completed keeps its score", R"({"title":"Feedback","type":"SURVEY","isCompleted":false,"percentage":0})",
         {"Feedback", none, none, "0%", "Feedback, 0%"}},
        {"a fractional score", R"({"title":"Check","type":"QUIZ","isCompleted":false,"percentage":72.5})",
         {"Check", none, none, none, "Check"}},
        {"a score as text", R"({"title":"Check","type":"QUIZ","isCompleted":false,"percentage":"72"})",
         {"Check", none, none, none, "Check"}},
        {"no title", R"({"title":17,"type":"POLL","isCompleted":true})", {none, "Completed", "Completed", none, "Completed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row each time: the status an item without a flag keeps is another case.
        auto row = CourseQSPListCell::loadFromLayout();
        ASSERT_TRUE(row);
        row->configure(item(c.item));
        const Shown shown = shownBy(*row);
        EXPECT_EQ(shown.title, c.expected.title);
        EXPECT_EQ(shown.status, c.expected.status);
        EXPECT_EQ(shown.spokenStatus, c.expected.spokenStatus);
        EXPECT_EQ(shown.score, c.expected.score);
        EXPECT_EQ(shown.spoken, c.expected.spoken);
    }
}

// Checks the row as the layout makes it, before any item: the labels exist but have no text, and
// the row as a whole is the one element that assistive technology meets.
TEST_F(CourseRowsTest, ALoadedRowIsOneButtonWithEmptyTextsAndAScaledSemiboldTitle) {
    auto row = CourseQSPListCell::loadFromLayout();
    ASSERT_TRUE(row);
    for (const auto& label : {row->quizTitleLabel(), row->quizCompletionStatus(), row->quizPercentageLabel()}) {
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->text());
    }
    EXPECT_TRUE(row->isAccessibilityElement());
    EXPECT_TRUE(row->accessibilityTraits() & platform::AccessibilityTrait::Button);
    auto title = row->quizTitleLabel();
    EXPECT_EQ(title->font().weight(), platform::FontWeight::Semibold);
    EXPECT_TRUE(title->adjustsFontForContentSizeCategory());
    // A label set from outside does not replace what the row says.
    row->configure(item(R"({"title":"Opening Quiz","isCompleted":false})"));
    // The row works out its spoken text from its labels, so the assigned label must have no effect
    // on what is read back.
    row->setAccessibilityLabel("something else");
    EXPECT_EQ(row->accessibilityLabel(), "Opening Quiz");
}

// A list of quiz rows with one reused row: the item shown before must leave nothing behind.
class QuizRows : public platform::ListViewDataSource {
public:
    // The list reads this on demand and is not told of changes, so a test that replaces the items
    // must call reloadData afterwards.
    std::vector<Dictionary> items;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return items.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        auto row = std::dynamic_pointer_cast<CourseQSPListCell>(list.dequeueReusableCell(CourseQSPListCell::ReuseIdentifier, path));
        // The cast gives null if the registered layout yields another cell type; the test then
        // fails on its own check of the row instead of crashing here.
        if (row) row->configure(items[path.row]);
        return row;
    }
};

// Shows a passed quiz, then a poll without completion or score in the same row object. The second
// item has no key that would overwrite the old status or score, so the row itself has to clear
// them.
TEST_F(CourseRowsTest, AReusedRowShowsNoStatusOfTheItemBeforeIt) {
    auto list = std::make_shared<platform::ListView>(platform::Rect{0, 0, 375, 80});
    list->registerCellResource(CourseQSPListCell::ReuseIdentifier, CourseQSPListCell::LayoutName);
    auto rows = std::make_shared<QuizRows>();
    rows->items = {item(R"({"title":"Opening Quiz","type":"QUIZ","isCompleted":true,"isPassed":true,"percentage":90})")};
    list->setDataSource(rows);
    window->addSubview(list);
    // Layout is what makes the list ask its data source for cells; without it cellForRow below
    // would have no row to return.
    list->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<CourseQSPListCell>(list->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    // Confirms that there is an old status to lose; otherwise the empty status checked later would
    // prove nothing.
    ASSERT_EQ(first->quizCompletionStatus()->text(), "Completed \xE2\x80\xA2 Passed");
    // Measured by its texts: a title over a status is taller than a plain row.
    EXPECT_GT(first->frame().height(), platform::ListCell::DefaultHeight);

    // The next item says nothing of completion: the reused row's status is empty, not the quiz's.
    rows->items = {item(R"({"title":"Store Tour Poll","type":"POLL"})")};
    list->reloadData();
    list->layoutIfNeeded();
    auto again = std::dynamic_pointer_cast<CourseQSPListCell>(list->cellForRow({0, 0}));
    // The checks after this are about reuse only if the list returned the very same object, so
    // this is asserted first. With a new row they would pass even if nothing were cleared.
    ASSERT_EQ(again, first) << "the list hands the same row out again";
    EXPECT_FALSE(again->quizCompletionStatus()->text());
    EXPECT_EQ(again->accessibilityLabel(), "Store Tour Poll");
    EXPECT_TRUE(again->quizPercentageLabel()->isHidden());
}

// First checks the state the layout gives, then switches the subtitle and the dot on and off to
// show that the spoken text follows what is visible at the time of reading.
TEST_F(CourseRowsTest, ACourseWorkRowStartsWithItsMarksAndLineHiddenAndSpeaksWhatIsShown) {
    auto cell = CourseWorkCell::loadFromLayout();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->titleLabel() && cell->subtitleLabel() && cell->pendingItemsIndicatorView() && cell->separatorLine() &&
                cell->itemCompletionIndicatorView());
    EXPECT_TRUE(cell->pendingItemsIndicatorView()->isHidden());
    EXPECT_TRUE(cell->separatorLine()->isHidden());
    EXPECT_TRUE(cell->itemCompletionIndicatorView()->isHidden());
    // The radius is compared with the cell's own constant, so the layout and the class are held to
    // the same value.
    EXPECT_EQ(cell->contentView()->layer()->cornerRadius(), CourseWorkCell::ContentCornerRadius);
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);

    struct Case {
        const char* name;
        bool subtitleShown, dotShown;
        const char* spoken;
    };
    // The subtitle's label differs from its text ("items" is added), so the cases prove that the
    // spoken label is used and not the visible text.
    cell->titleLabel()->setText("Prerequisites");
    cell->subtitleLabel()->setText("1 of 3 complete");
    cell->subtitleLabel()->setAccessibilityLabel("1 of 3 items complete");
    cell->pendingItemsIndicatorView()->setAccessibilityLabel("Work to do");
    // The four cases cover each combination of subtitle and dot. One cell serves them all, so each
    // case must set both views, and the last one leaves both shown for the check after the loop.
    for (const Case& c : {Case{"title only", false, false, "Prerequisites"},
                          Case{"title and subtitle", true, false, "Prerequisites, 1 of 3 items complete"},
                          Case{"title and dot", false, true, "Prerequisites, Work to do"},
                          Case{"all three", true, true, "Prerequisites, 1 of 3 items complete, Work to do"}}) {
        SCOPED_TRACE(c.name);
        cell->subtitleLabel()->setHidden(!c.subtitleShown);
        cell->pendingItemsIndicatorView()->setHidden(!c.dotShown);
        EXPECT_EQ(cell->accessibilityLabel(), c.spoken);
    }
    // Both parts are still shown from the last case, so the full text is expected again in spite
    // of the label set here.
    cell->setAccessibilityLabel("set from outside");
    EXPECT_EQ(cell->accessibilityLabel(), "Prerequisites, 1 of 3 items complete, Work to do");
}

// Unlike the test before it, this one sets no label on the dot, so "Work to do" has to come from
// the layout and the shipped texts.
TEST_F(CourseRowsTest, TheCourseWorkDotSpeaksItsOwnLabelFromTheLayout) {
    auto cell = CourseWorkCell::loadFromLayout();
    ASSERT_TRUE(cell);
    cell->titleLabel()->setText("Post Work");
    cell->subtitleLabel()->setHidden(true);
    cell->pendingItemsIndicatorView()->setHidden(false);
    EXPECT_EQ(cell->accessibilityLabel(), "Post Work, Work to do");
}

TEST_F(CourseRowsTest, AReusedCourseWorkRowHidesItsDotAndLineAgain) {
    auto cell = CourseWorkCell::loadFromLayout();
    ASSERT_TRUE(cell);
    // All three views are shown first, so that a hidden one after prepareForReuse can only be the
    // result of that call.
    cell->pendingItemsIndicatorView()->setHidden(false);
    cell->separatorLine()->setHidden(false);
    cell->itemCompletionIndicatorView()->setHidden(false);
    cell->prepareForReuse();
    EXPECT_TRUE(cell->pendingItemsIndicatorView()->isHidden());
    EXPECT_TRUE(cell->separatorLine()->isHidden());
    // The check is its owner's to set on every use.
    EXPECT_FALSE(cell->itemCompletionIndicatorView()->isHidden());
}

}  // namespace
}  // namespace events_qsprowstest
