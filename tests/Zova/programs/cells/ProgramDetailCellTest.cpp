/*
 * Drives a task row through configuring, reuse and layout, and reads back its texts, badge,
 * picture and constraints. A test fills in a few facts, turns them into a stored task, hands that
 * to a row already shown in the window, and checks the result. The picture tests share the back
 * end and the image folder, so they give tasks their own ids and use the width of a picture to
 * tell where it came from. Several tests keep one cell across tasks, since what an earlier row
 * left behind is what they look for.
 */
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/programs/cells/ProgramDetailCellsTestSupport.hpp"

namespace programdetailcellstest {
namespace {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::StackView;
using zova::ProgramDetailCell;

// End dates are kept in milliseconds, so an offset of 7200 minutes becomes 432,000,000, five days.
constexpr std::int64_t MinuteMs = 60'000;

// The defaults describe a plain row: viewed, open, not featured, and due in 14,400 minutes, well
// past the 7200 up to which a task counts as due soon. It shows neither badge nor picture, so a
// test sets only the facts it is about.
struct TaskFacts {
    std::string title = "Walk the floor";
    std::optional<std::int64_t> dueInMinutes = 10 * 24 * 60;
    bool viewed = true;
    bool completed = false;
    // Unset differs from false: the flag is then never written to the task, and the row must still
    // treat it as not featured.
    std::optional<bool> featured;
    std::int64_t recommendationID = 0;
    std::optional<std::string> picture;  // a path on the back end
};

// Adds task building and row loading to the shared fixture, whose set-up must have registered the
// layout and opened the store before either helper is used.
class ProgramDetailCellTest : public ProgramRowsTest {
protected:
    // Inserts a fresh task into the store's main context. The end date counts from the clock at
    // the time of the call, and an empty optional leaves its property untouched, so no due date is
    // not the same as an offset of 0.
    std::shared_ptr<zova::NUVProgramTask> task(const TaskFacts& facts) {
        auto made = context()->insert<zova::NUVProgramTask>();
        made->setTitle(facts.title);
        if (facts.dueInMinutes) made->setEndDate(zova::NUVDateAdditions::currentTimeInMilliseconds() + *facts.dueInMinutes * MinuteMs);
        made->setIsViewed(facts.viewed);
        made->setCompleted(facts.completed);
        if (facts.featured) made->setFeatured(*facts.featured);
        made->setRecommendationID(facts.recommendationID);
        if (facts.picture) made->setPortraitImageURL(address(*facts.picture));
        return made;
    }
    // Gives null when the layout can't be loaded, which is why the tests assert the row before
    // using it.
    std::shared_ptr<ProgramDetailCell> row() { return shown(ProgramDetailCell::loadFromLayout()); }
    // Builds the expected badge text from the same key and localizer, in capitals, so the checks
    // don't depend on the wording. Both sides would agree on a wrong text too, so DUE SOON and
    // NEXT STEPS are also compared with literals.
    static std::string upper(const char* key) {
        return platform::Text::uppercased(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key));
    }
};

// The badge by the task's state, its colour and spoken text, the UTC date, and the row's spoken
// label; one cell reused down the table, so a badge or date of the row before never lingers.
// The clock stands at 2033-05-18 03:33:20.5 UTC.
TEST_F(ProgramDetailCellTest, TheBadgeDateAndSpokenLabelFollowTheTask) {
    // The rows bracket the due-soon span at both ends: 0 minutes gives no badge, 1 and 7200 do,
    // 7201 doesn't. Five days after May 18, 03:33 is May 23, and one minute more is still May 23,
    // so those two rows differ in the badge alone. Completing a task takes away due soon but not
    // new.
    struct Case {
        const char* name;
        std::optional<std::int64_t> dueInMinutes;
        bool viewed, completed;
        const char* badgeKey;  // none: no badge
        const char* colour;
        const char* date;
    } cases[] = {
        {"not viewed: new", 10 * 24 * 60, false, false, ProgramDetailCell::NewTitleKey, "Azul", "May 28, 2033"},
        {"a completed new task stays new", 10 * 24 * 60, false, true, ProgramDetailCell::NewTitleKey, "Azul", "May 28, 2033"},
        {"due in a minute", 1, true, false, ProgramDetailCell::DueSoonTitleKey, "Purply", "May 18, 2033"},
        {"due soon beats new", 60, false, false, ProgramDetailCell::DueSoonTitleKey, "Purply", "May 18, 2033"},
        {"due in 7 200 minutes", 7200, true, false, ProgramDetailCell::DueSoonTitleKey, "Purply", "May 23, 2033"},
        {"due in 7 201 minutes", 7201, true, false, nullptr, nullptr, "May 23, 2033"},
        {"due soon but completed", 30, true, true, nullptr, nullptr, "May 18, 2033"},
        {"due this minute", 0, true, false, nullptr, nullptr, "May 18, 2033"},
        {"overdue", -24 * 60, true, false, nullptr, nullptr, "May 17, 2033"},
        {"no end date", std::nullopt, true, false, nullptr, nullptr, nullptr},
    };
    auto cell = row();
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->prepareForReuse();
        TaskFacts facts;
        // A title of its own for each case makes a text left from the row before show up as a
        // mismatch.
        facts.title = std::string("Task: ") + c.name;
        facts.dueInMinutes = c.dueInMinutes;
        facts.viewed = c.viewed;
        facts.completed = c.completed;
        cell->configureWithTask(task(facts));
        auto badge = cell->statusButton();
        EXPECT_EQ(cell->titleLabel()->text(), facts.title);
        // Without an end date the label must hold no text at all; an empty string would fail here.
        EXPECT_EQ(cell->dateLabel()->text(), c.date ? std::optional<std::string>(c.date) : std::nullopt);
        // The parts are read in the order title, badge, date, and a missing one leaves no stray
        // comma: "Task: due in a minute, DUE SOON, May 18, 2033", but "Task: overdue, May 17,
        // 2033".
        std::vector<std::string> spoken{facts.title};
        if (c.badgeKey) {
            const std::string text = upper(c.badgeKey);
            EXPECT_FALSE(badge->isHidden());
            EXPECT_EQ(badge->titleForState(platform::ControlState::Normal), text);
            EXPECT_EQ(badge->accessibilityLabel(), text);
            EXPECT_EQ(badge->backgroundColor(), zova::NUVColorAdditions::namedColor(c.colour));
            spoken.push_back(text);
        } else {
            EXPECT_TRUE(badge->isHidden());
        }
        if (c.date) spoken.push_back(c.date);
        std::string expected;
        for (const auto& part : spoken) expected += (expected.empty() ? "" : ", ") + part;
        EXPECT_EQ(cell->accessibilityLabel(), expected);
        // Input by voice goes by the title alone, without the badge or the date that the spoken
        // label adds.
        EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{facts.title});
    }
    EXPECT_EQ(upper(ProgramDetailCell::DueSoonTitleKey), "DUE SOON");
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
    cell->setAccessibilityLabel("set from outside");
    EXPECT_NE(cell->accessibilityLabel(), "set from outside") << "the row answers its own texts";
}

// The next-steps row after a task row, with and without the reuse in between, and a task row
// after it: the date, the picture and the stack axis go back and forth.
TEST_F(ProgramDetailCellTest, TheNextStepsRowAndATaskRowReuseOneCell) {
    auto cell = row();
    ASSERT_TRUE(cell);
    auto sublevel = context()->insert<zova::NUVProgramSublevel>();
    sublevel->setTitle(std::string("Lead a team huddle"));
    const std::string nextSteps = upper(ProgramDetailCell::NextStepsTitleKey);
    EXPECT_EQ(nextSteps, "NEXT STEPS");

    // The second pass puts the next steps straight on top of a featured task, so configuring alone
    // has to hide the date and the picture and replace the badge.
    for (const bool reused : {true, false}) {
        SCOPED_TRACE(reused ? "reused" : "configured again");
        // On the second pass the cell still stands as a next-steps row, so this reuse and the task
        // after it must bring back the date and the picture.
        cell->prepareForReuse();
        TaskFacts featured;
        featured.viewed = false;
        featured.featured = true;
        featured.recommendationID = 801;
        cell->configureWithTask(task(featured));
        // These two hold the starting point: had the task shown no date or picture, the checks for
        // hidden views below would prove nothing.
        ASSERT_FALSE(cell->dateLabel()->text().value_or("").empty());
        ASSERT_FALSE(cell->featuredImagesView()->isHidden());
        if (reused) cell->prepareForReuse();
        cell->configureNextSteps(sublevel);
        EXPECT_TRUE(cell->dateLabel()->isHidden());
        EXPECT_EQ(cell->mainStackView()->axis(), LayoutAxis::Vertical);
        EXPECT_TRUE(cell->featuredImagesView()->isHidden());
        EXPECT_FALSE(cell->statusButton()->isHidden());
        EXPECT_EQ(cell->statusButton()->currentTitle(), nextSteps);
        EXPECT_EQ(cell->statusButton()->backgroundColor(), zova::NUVColorAdditions::namedColor("Azul"));
        EXPECT_EQ(cell->accessibilityLabel(), "Lead a team huddle, " + nextSteps) << "the hidden date is not read";
    }

    // Reuse shows the date and picture views again and empties the badge's title and spoken label.
    // Configuring then hides what the next task lacks, here both the badge and the picture.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->dateLabel()->isHidden());
    EXPECT_FALSE(cell->featuredImagesView()->isHidden());
    EXPECT_FALSE(cell->statusButton()->currentTitle());
    EXPECT_FALSE(cell->statusButton()->accessibilityLabel());
    cell->configureWithTask(task({}));
    EXPECT_TRUE(cell->statusButton()->isHidden());
    EXPECT_TRUE(cell->featuredImagesView()->isHidden());
    EXPECT_FALSE(cell->featuredImageAspectConstraint()->isActive());
    EXPECT_EQ(cell->accessibilityLabel(), "Walk the floor, May 28, 2033");
}

// Where the featured picture comes from: the file of the task's kind and id without a request,
// else the task's address; without both the picture area stays shown and empty.
TEST_F(ProgramDetailCellTest, TheFeaturedPictureComesFromItsFileOrItsAddress) {
    // A width of 5 means the file on disk, 9 the back end, and 0 no picture.
    struct Case {
        const char* name;
        std::optional<bool> featured;
        bool onDisk;
        std::optional<std::string> picture;
        bool pictureShown;
        int width;  // of what shows; 0: nothing
        std::vector<std::string> requests;
    } cases[] = {
        {"on disk", true, true, "/img/t1.png", true, 5, {}},
        {"downloaded", true, false, "/img/t2.png", true, 9, {"/img/t2.png"}},
        {"neither file nor address", true, false, std::nullopt, true, 0, {}},
        {"not featured", false, true, "/img/t4.png", false, 0, {}},
        {"no featured flag", std::nullopt, true, "/img/t5.png", false, 0, {}},
    };
    // The ids run from 901 to 905, so a picture stored by one case can't serve as the file of the
    // next.
    std::int64_t id = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        if (c.onDisk) writePicture(TaskImage, id, 5);
        // The address is served even when the file exists, so a needless fetch would show in the
        // list of requests.
        if (c.picture) serve(*c.picture, 9);
        backend().clearRequests();
        auto cell = row();
        ASSERT_TRUE(cell);
        TaskFacts facts;
        facts.featured = c.featured;
        facts.recommendationID = id;
        facts.picture = c.picture;
        cell->configureWithTask(task(facts));
        // A picture that should come is waited for. Where none should, the pause gives an unwanted
        // one time to arrive before the checks.
        if (c.width)
            ASSERT_TRUE(apitest::waitFor([&] { return cell->featuredImagesView()->image() != nullptr; }));
        else
            settle();
        EXPECT_EQ(!cell->featuredImagesView()->isHidden(), c.pictureShown);
        EXPECT_EQ(cell->featuredImageAspectConstraint()->isActive(), c.pictureShown);
        // A hidden view isn't asked for its picture, so the width of 0 in the last two cases is
        // not compared.
        if (c.pictureShown) {
            EXPECT_EQ(widthOf(cell->featuredImagesView()->image()), c.width);
        }
        EXPECT_EQ(imageRequests(), c.requests);
        cell->removeFromSuperview();
    }
}

// A picture that arrives after the row was reused for another task is not shown there; a row
// that is gone is simply not updated.
TEST_F(ProgramDetailCellTest, ALatePictureOfAnotherTaskIsDropped) {
    // The gate keeps the reply back until it is released, which puts the picture's arrival after
    // the reuse in every run.
    zovatest::HoldGate gate;
    auto bytes = zovatest::testPNG(7, 7, 3);
    backend().setHandler("GET", "/img/late.png", gate.holding([bytes](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }));
    auto cell = row();
    ASSERT_TRUE(cell);
    TaskFacts late;
    late.featured = true;
    late.recommendationID = 611;
    late.picture = "/img/late.png";
    cell->configureWithTask(task(late));
    // The request must have reached the back end before the cell is reused, or there would be no
    // late picture to drop.
    ASSERT_TRUE(gate.waitForArrivals(1));

    // Reused for a featured task whose picture is on disk.
    writePicture(TaskImage, 612, 4);
    cell->prepareForReuse();
    TaskFacts onDisk;
    onDisk.featured = true;
    onDisk.recommendationID = 612;
    cell->configureWithTask(task(onDisk));
    // Read without waiting: a picture on disk is in place when configuring returns.
    ASSERT_EQ(widthOf(cell->featuredImagesView()->image()), 4);
    gate.releaseAll();
    // The stored file shows that the late download has finished; only then does the pause test
    // whether its 7-wide picture reaches the row in place of the 4-wide one.
    ASSERT_TRUE(apitest::waitFor([] { return platform::FileManager::defaultManager().fileExists(stored(TaskImage, 611)); }));
    settle();
    EXPECT_EQ(widthOf(cell->featuredImagesView()->image()), 4) << "the other task's picture reached the row";

    // Configured again without a reuse: the earlier task's picture goes at once.
    TaskFacts empty;
    // Task 613 has neither a file nor an address, so nothing can replace the old picture and the
    // row has to clear it itself.
    empty.featured = true;
    empty.recommendationID = 613;
    cell->configureWithTask(task(empty));
    EXPECT_FALSE(cell->featuredImagesView()->image());

    // The row goes before its picture arrives.
    zovatest::HoldGate second;
    backend().setHandler("GET", "/img/gone.png", second.holding([bytes](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }));
    TaskFacts gone;
    gone.featured = true;
    gone.recommendationID = 614;
    gone.picture = "/img/gone.png";
    cell->prepareForReuse();
    cell->configureWithTask(task(gone));
    ASSERT_TRUE(second.waitForArrivals(1));
    // Takes the row out of the window and drops the test's own pointer while the reply is still
    // held. The download must still store its file for 614, with no row left to update.
    cell->removeFromSuperview();
    cell.reset();
    second.releaseAll();
    EXPECT_TRUE(apitest::waitFor([] { return platform::FileManager::defaultManager().fileExists(stored(TaskImage, 614)); }));
    settle();
}

// The chevron widens with the text size and the status stack turns vertical at the accessibility
// sizes, on the next layout pass; the date font grows with the text.
TEST_F(ProgramDetailCellTest, TheChevronAndTheStatusStackFollowTheTextSize) {
    auto cell = row();
    ASSERT_TRUE(cell);
    cell->configureWithTask(task({}));
    // The order matters: ending on Small after the largest size shows that the stack turns back to
    // horizontal and the chevron narrows again.
    struct Case {
        ContentSizeCategory category;
        double chevron;
        LayoutAxis axis;
        StackView::Alignment alignment;
    } cases[] = {
        {ContentSizeCategory::Large, 7, LayoutAxis::Horizontal, StackView::Alignment::Center},
        {ContentSizeCategory::ExtraExtraExtraLarge, 11, LayoutAxis::Horizontal, StackView::Alignment::Center},
        {ContentSizeCategory::AccessibilityMedium, 13, LayoutAxis::Vertical, StackView::Alignment::Leading},
        {ContentSizeCategory::AccessibilityExtraLarge, 15.5, LayoutAxis::Vertical, StackView::Alignment::Leading},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 16.5, LayoutAxis::Vertical, StackView::Alignment::Leading},
        {ContentSizeCategory::Small, 5, LayoutAxis::Horizontal, StackView::Alignment::Center},
    };
    // Starts at a size no font has, so the first case passes too; each later one is compared with
    // the case before it.
    double dateSize = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        // Forces the pass at once, as the width and the axis are read right after it.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(cell->chevronWidthConstraint()->constant(), c.chevron);
        EXPECT_EQ(cell->statusStackView()->axis(), c.axis);
        EXPECT_EQ(cell->statusStackView()->alignment(), c.alignment);
        EXPECT_NE(cell->dateLabel()->font().pointSize(), dateSize) << "the date font follows the text size";
        dateSize = cell->dateLabel()->font().pointSize();
    }
}

// A short row is still 80 high; a long one takes what it needs.
TEST_F(ProgramDetailCellTest, ARowIsAtLeastEightyHigh) {
    auto cell = row();
    ASSERT_TRUE(cell);
    TaskFacts shortRow;
    shortRow.title = "Go";
    shortRow.dueInMinutes.reset();
    cell->configureWithTask(task(shortRow));
    // The width of 375 is asked with priority 1000 and the height of 0 with only 50, so the
    // content and the minimum decide the height.
    EXPECT_EQ(cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height, ProgramDetailCell::MinimumHeight);

    cell->prepareForReuse();
    TaskFacts tall;
    tall.title = "Check the front shelves and restock every display before opening, then walk the floor with the team";
    tall.featured = true;
    tall.recommendationID = 920;
    // Written before configuring, so the picture comes from disk and no download has to be awaited
    // before measuring.
    writePicture(TaskImage, 920, 6);
    cell->configureWithTask(task(tall));
    EXPECT_GT(cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height, 200) << "the picture and three lines of title";
}

// In a regular width a reused row lays its picture beside the texts and the texts fill; in a
// compact width the picture stands above them.
TEST_F(ProgramDetailCellTest, TheMainStackFollowsTheWidthOnReuse) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        LayoutAxis axis;
        StackView::Alignment labels;
    } cases[] = {
        {"phone", platform::DeviceProfile::phone(), LayoutAxis::Vertical, StackView::Alignment::Leading},
        {"tablet", platform::DeviceProfile::tablet(), LayoutAxis::Horizontal, StackView::Alignment::Fill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is set before the row is made, so the row is loaded and shown in that width
        // from the start.
        driver->applyProfile(c.profile);
        auto cell = row();
        ASSERT_TRUE(cell);
        // The axis is read right after the reuse, before a task is set, while the alignment of the
        // labels is read once a featured task is in place.
        cell->prepareForReuse();
        EXPECT_EQ(cell->mainStackView()->axis(), c.axis);
        TaskFacts facts;
        facts.featured = true;
        facts.recommendationID = 930;
        cell->configureWithTask(task(facts));
        EXPECT_EQ(cell->labelsStackView()->alignment(), c.labels);
        cell->removeFromSuperview();
    }
}

}  // namespace
}  // namespace programdetailcellstest
