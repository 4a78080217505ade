// For You's task card and program progress card as their layouts make them, over records of a
// signed-in learner's store, pictures answered by the local back end: the tag by the task's state,
// the program line by the learner's program count, a picture from disk or downloaded, a late
// picture meeting a reused card, the arrangement by size class and text size; the progress card's
// counters, message and bar colour from the dashboard's figures, its rows by width and text size,
// its dark picture, and a card given nothing after a program.

#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"

namespace programcardstest {
namespace {

using zova::NUVProgramTask;
using zova::ProgramLevelActivity;
using zova::ProgramsProgressCell;
using zova::ProgramTaskCollectionViewCell;
using zova::ProgramWithDetails;
// A day in milliseconds, 86,400,000, the unit of the current time that task() adds it to. The
// 64-bit type leaves room for multiples of it.
constexpr std::int64_t Day = 24 * 60 * 60 * 1000;
using zova::NUVImageTypeProgramLevelDark;
using zova::NUVImageTypeProgramTask;

// The expected tag is made from the localized text, so the tests check which key is used and that
// it is upper-cased, not the wording itself.
std::string upper(const char* key) {
    return platform::Text::uppercased(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

// All tasks made by task() hang on the one program made in SetUp(), so "Customer Care" is the
// program name wherever a card shows one. The progress card's tests build on this class and give
// the same program its levels.
class ProgramCardsTest : public programrowstest::ProgramRowsTest {
protected:
    void SetUp() override {
        // The base class is set up first, because the program is inserted into the store's main
        // context right after it.
        ProgramRowsTest::SetUp();
        program = main()->insert<zova::NUVProgram>();
        program->setTitle(std::string("Customer Care"));
    }
    void setProgramCount(std::optional<std::size_t> count) {
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        // The list holds that many null pointers: only its size matters here, and no entry may be
        // dereferenced. A count of 0 gives an empty list, while nullopt takes the list away, and
        // the two are tested apart.
        if (count) details->learnerPrograms = std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>(*count);
        else details->learnerPrograms.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // The end is given as a distance from now, so cases do not age: 3 * Day is three days ahead
    // and -2 * Day two days ago. Without a value the task keeps no end date at all.
    std::shared_ptr<NUVProgramTask> task(std::int64_t id, std::optional<std::int64_t> endFromNow, bool viewed = false, bool completed = false,
                                         bool featured = false) {
        auto made = main()->insert<NUVProgramTask>();
        made->setProgram(program);
        made->setRecommendationID(id);
        made->setTitle("Task " + std::to_string(id));
        if (endFromNow) made->setEndDate(zova::NUVDateAdditions::currentTimeInMilliseconds() + *endFromNow);
        made->setIsViewed(viewed);
        made->setCompleted(completed);
        made->setFeatured(featured);
        return made;
    }
    // The picture is written to the path under which the card looks for this kind and ID, so it
    // must be stored before the card is configured. Different seeds are used for different
    // pictures.
    void storePicture(std::int64_t kind, std::int64_t id, std::uint8_t seed) {
        auto bytes = zovatest::testPNG(seed, 16, 9);
        ASSERT_TRUE(platform::writeFileAtomically(*stored(kind, id), platform::Data(bytes.begin(), bytes.end())));
    }
    // The load is checked with EXPECT because the method returns a value. Callers use the card
    // without checking it again.
    static std::shared_ptr<ProgramTaskCollectionViewCell> card() {
        auto made = ProgramTaskCollectionViewCell::loadFromLayout();
        EXPECT_TRUE(made);
        return made;
    }
    std::shared_ptr<zova::NUVProgram> program;
};

TEST_F(ProgramCardsTest, TheTagFollowsTheTasksStateAndTheProgramLineTheLearnersProgramCount) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> end;
        bool viewed, completed;
        const char* key;       // nullptr: no tag
        const char* colour;
    };
    // At 3 days a task is due soon, at 6 days it is merely new, so the limit lies between them.
    // Completed or viewed tasks have no tag here. An end in the past does not count as soon, and
    // such a task is new, as is one without an end.
    const std::vector<Case> cases = {
        {"3 days, not viewed", 3 * Day, false, false, ProgramTaskCollectionViewCell::DueSoonTitleKey, "Purply"},
        {"6 days, not viewed", 6 * Day, false, false, ProgramTaskCollectionViewCell::NewTitleKey, "Azul"},
        {"3 days, completed", 3 * Day, false, true, nullptr, nullptr},
        {"6 days, viewed", 6 * Day, true, false, nullptr, nullptr},
        {"past, not viewed", -2 * Day, false, false, ProgramTaskCollectionViewCell::NewTitleKey, "Azul"},
        {"no end date", std::nullopt, false, false, ProgramTaskCollectionViewCell::NewTitleKey, "Azul"},
    };
    // One card reused through every case: no tag or date of the case before may stay.
    auto cell = card();
    // The ID is raised before each use, so the first task is 101. Each title is then unique, and a
    // text left from the case before cannot pass for the present one.
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = task(++id, c.end, c.viewed, c.completed);
        cell->configureTask(made);
        auto tag = cell->statusLabel();
        EXPECT_EQ(tag->isHidden(), c.key == nullptr);
        if (c.key) {
            EXPECT_EQ(tag->text(), upper(c.key));
            EXPECT_EQ(tag->backgroundColor(), zova::NUVColorAdditions::namedColor(c.colour));
        }
        // Only the presence of a date is compared here, so the case without an end also proves
        // that the date of the case before it was removed.
        EXPECT_EQ(cell->dateLabel()->text().has_value(), c.end.has_value());
        if (c.end) {
            EXPECT_EQ(cell->dateLabel()->text(), made->dueDateText());
        }
        // None of these tasks is featured, which alone keeps the picture hidden.
        EXPECT_TRUE(cell->imageView()->isHidden());
        // Spoken: title, program, tag and date, blanks left out.
        std::string spoken = "Task " + std::to_string(id) + ", Customer Care";
        // For the first case this gives "Task 101, Customer Care", then the due-soon tag and the
        // date. For the third, with no tag, the date follows the program directly, without an
        // empty place between commas.
        if (c.key) spoken += ", " + upper(c.key);
        if (c.end) spoken += ", " + *made->dueDateText();
        EXPECT_EQ(cell->accessibilityLabel(), spoken);
        // The names for voice input hold the title alone, without program, tag or date.
        EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Task " + std::to_string(id)});
    }

    // Exactly one program hides the line, since there is nothing to tell apart. An empty list and
    // no list both leave it visible.
    const std::vector<std::pair<std::optional<std::size_t>, bool>> counts = {{1, true}, {2, false}, {0, false}, {std::nullopt, false}};
    for (const auto& [count, hidden] : counts) {
        SCOPED_TRACE(count ? std::to_string(*count) : "no list");
        setProgramCount(count);
        // The count is changed before the card is configured, because the card is not told of a
        // change in the session by itself in this test.
        cell->configureTask(task(++id, 6 * Day));
        EXPECT_EQ(cell->programLabel()->isHidden(), hidden);
        // The text is set even when the line is hidden, so hiding is a matter of the view and not
        // of a blank text.
        EXPECT_EQ(cell->programLabel()->text(), "Customer Care");
    }
}

TEST_F(ProgramCardsTest, ASublevelCardShowsTitleAndProgramOnlyAndSpeaksItsHiddenTag) {
    auto cell = card();
    // The card first shows a task with a tag and a date, so that there is something to be left
    // behind when the sublevel takes its place.
    cell->configureTask(task(7, 3 * Day));
    auto level = main()->insert<zova::NUVProgramLevel>();
    level->setProgram(program);
    auto sublevel = main()->insert<zova::NUVProgramSublevel>();
    sublevel->setTitle(std::string("Coach a new starter"));
    // The sublevel gets no program of its own. The card can reach "Customer Care" only through the
    // level set here.
    sublevel->setLevel(level);
    cell->configureDueSoon(sublevel);
    EXPECT_EQ(cell->titleLabel()->text(), "Coach a new starter");
    EXPECT_EQ(cell->programLabel()->text(), "Customer Care");
    EXPECT_TRUE(cell->dateLabel()->isHidden());
    EXPECT_TRUE(cell->statusLabel()->isHidden());
    EXPECT_TRUE(cell->imageView()->isHidden());
    EXPECT_TRUE(cell->spacerView()->isHidden());
    // The task's date does not linger in what the card speaks.
    EXPECT_EQ(cell->accessibilityLabel(), "Coach a new starter, Customer Care, " + upper(ProgramTaskCollectionViewCell::NextStepsTitleKey));
    // The card measures its texts, though its status line shows nothing.
    EXPECT_GT(cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height, 40);
}

TEST_F(ProgramCardsTest, AFeaturedPictureComesFromDiskOrOnceFromTheBackEndAndNeverIntoAnotherTasksCard) {
    // On disk: shown at once, nothing asked; again: kept; not featured: hidden.
    storePicture(NUVImageTypeProgramTask, 11, 1);
    auto onDisk = task(11, 6 * Day, false, false, true);
    // The task has an address as well, so a request would be possible. That none is made shows in
    // the counts further down, which include the requests of the whole test.
    onDisk->setPortraitImageURL(url("/img/task-11.png"));
    auto cell = card();
    cell->configureTask(onDisk);
    ASSERT_TRUE(cell->imageView()->image());
    EXPECT_FALSE(cell->imageView()->isHidden());
    const auto shown = cell->imageView()->image();
    cell->configureTask(onDisk);
    // The same image object is expected, not just an equal one, so configuring the same task again
    // does not load the picture anew.
    EXPECT_EQ(cell->imageView()->image(), shown);
    EXPECT_EQ(cell->imagePath(), stored(NUVImageTypeProgramTask, 11));
    cell->configureTask(task(12, 6 * Day));
    EXPECT_TRUE(cell->imageView()->isHidden());

    // A download that fails starts no second one for its task, but another task starts its own.
    backend().setReply("GET", "/img/task-13.png", zova::backend::BackendReply::text("gone", "text/plain", 404));
    auto failing = task(13, 6 * Day, false, false, true);
    failing->setPortraitImageURL(url("/img/task-13.png"));
    cell->configureTask(failing);
    // The first request must have gone out, and settle() gives its 404 time to arrive, before the
    // card is configured again. Otherwise the second call would only meet a download still under
    // way.
    ASSERT_TRUE(waitFor([&] { return imageRequests().size() == 1; }));
    settle();
    cell->configureTask(failing);
    settle();
    EXPECT_EQ(imageRequests().size(), 1u);
    EXPECT_FALSE(cell->imageView()->image());

    // Task 14's answer arrives after the card moved on to task 11: task 11's picture stays.
    backend().setReply("GET", "/img/task-14.png", png(2, 16, 9));
    auto late = task(14, 6 * Day, false, false, true);
    late->setPortraitImageURL(url("/img/task-14.png"));
    // Nothing runs between this call and the next, so the card has moved on to task 11 before the
    // answer for task 14 can be delivered.
    cell->configureTask(late);
    cell->configureTask(onDisk);
    // A file that can be decoded means the download is complete and saved, even though the card no
    // longer wants it. settle() then leaves time for a late change to the card, which must not
    // come.
    ASSERT_TRUE(waitFor([&] { return stored(NUVImageTypeProgramTask, 14) && platform::Image::imageWithContentsOfFile(*stored(NUVImageTypeProgramTask, 14)); }));
    settle();
    // The two requests are those of task 13, asked once, and task 14. Task 11 has added none.
    EXPECT_EQ(imageRequests().size(), 2u);
    EXPECT_EQ(cell->imagePath(), stored(NUVImageTypeProgramTask, 11));
    // Task 13's failed download never answers: it still counts as outstanding.
    EXPECT_TRUE(cell->imageFetchStarted());
    // And shown in a card that shows task 14 when it lands.
    backend().setReply("GET", "/img/task-15.png", png(3, 16, 9));
    auto arriving = task(15, 6 * Day, false, false, true);
    arriving->setPortraitImageURL(url("/img/task-15.png"));
    cell->configureTask(arriving);
    // The picture of task 11 is gone at once, so the card does not show another task's picture
    // while it waits.
    EXPECT_FALSE(cell->imageView()->image());
    // Waiting on the path instead of on the file tells that the card itself has taken the picture
    // over, not only that it was saved.
    ASSERT_TRUE(waitFor([&] { return cell->imagePath() == stored(NUVImageTypeProgramTask, 15); }));
    EXPECT_TRUE(cell->imageView()->image());
}

TEST_F(ProgramCardsTest, TheStacksFollowTheWidthAndTheTextSize) {
    using platform::ContentSizeCategory;
    using platform::SizeClass;
    struct Case {
        SizeClass width;
        ContentSizeCategory category;
        platform::LayoutAxis content, status;
        platform::StackView::Alignment contentAlignment, statusAlignment;
    };
    using A = platform::StackView::Alignment;
    using X = platform::LayoutAxis;
    // The content goes by width alone: compact is vertical and filled, regular is horizontal and
    // centred. The status line turns vertical only when a compact width meets an accessibility
    // size, so the largest size on a regular width stays horizontal.
    const std::vector<Case> cases = {
        {SizeClass::Compact, ContentSizeCategory::AccessibilityMedium, X::Vertical, X::Vertical, A::Fill, A::Leading},
        {SizeClass::Compact, ContentSizeCategory::ExtraExtraExtraLarge, X::Vertical, X::Horizontal, A::Fill, A::LastBaseline},
        {SizeClass::Regular, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, X::Horizontal, X::Horizontal, A::Center, A::LastBaseline},
        {SizeClass::Regular, ContentSizeCategory::Large, X::Horizontal, X::Horizontal, A::Center, A::LastBaseline},
    };
    auto cell = card();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)));
        // The traits are made by hand and passed in, so the card needs neither a window nor a
        // change of device. As one card runs through all cases, each call must also undo the
        // arrangement before it.
        platform::TraitCollection traits;
        traits.horizontalSizeClass = c.width;
        traits.preferredContentSizeCategory = c.category;
        cell->updateLayout(traits);
        EXPECT_EQ(cell->contentStackView()->axis(), c.content);
        EXPECT_EQ(cell->contentStackView()->alignment(), c.contentAlignment);
        EXPECT_EQ(cell->statusStackView()->axis(), c.status);
        EXPECT_EQ(cell->statusStackView()->alignment(), c.statusAlignment);
        EXPECT_TRUE(cell->chevronImageView()->image());
    }
}

// ---- Progress card -----------------------------------------------------------------------------

class ProgramsProgressCellTest : public ProgramCardsTest {
protected:
    // A current level with a list module and workshops, done so far; optionally a visible next level.
    ProgramWithDetails details(std::int64_t listRequired, std::int64_t listDone, std::int64_t workshops, std::int64_t workshopsDone,
                               bool nextLevel) {
        // The bar's progress follows from the four numbers: details(2, 1, 2, 1, ...) has 1 + 1
        // done out of 2 + 2 required, which is 0.5, and details(1, 1, 1, 1, ...) has 2 out of 2,
        // which is 1.
        auto level = main()->insert<zova::NUVProgramLevel>();
        level->setLevelID(501);
        level->setTitle(std::string("Bronze"));
        level->setImageURL(url("/img/level-501.png"));
        level->setLevelCompletionMessage(std::string("Level done"));
        level->setLevelMessageDashboard(std::string("Keep going"));
        // The module asks for a number of "LIST" tasks, and the journey's completed tasks below
        // carry the same word as their type, which is how they belong together.
        level->setTaskModules(platform::Value(platform::Array{platform::Value(
            platform::Dictionary{{"moduleType", "LIST"}, {"requiredCount", listRequired}, {"moduleCategoryTitle", "Tasks"}})}));
        level->setWorkshopCount(workshops);
        level->setProgram(program);
        program->setCurrentLevel(level);
        // The program is shared by all calls in a test, so a next level from an earlier call must
        // be cleared. Otherwise the card for the last level would still find Silver.
        program->setNextLevel(nullptr);
        if (nextLevel) {
            auto next = main()->insert<zova::NUVProgramLevel>();
            next->setTitle(std::string("Silver"));
            program->setNextLevel(next);
        }
        auto journey = main()->insert<zova::NUVProgramLevelJourney>();
        platform::Array lists, done;
        // What is done is given by the length of the lists, one entry for each completed task or
        // workshop, so a count of 0 leaves an empty list.
        for (std::int64_t i = 0; i < listDone; ++i) lists.push_back(platform::Value(platform::Dictionary{{"taskType", "LIST"}}));
        for (std::int64_t i = 0; i < workshopsDone; ++i) done.push_back(platform::Value(platform::Dictionary{{"courseTitle", "W"}}));
        journey->setTasksCompletions(platform::Value(std::move(lists)));
        journey->setWorkshopCompletions(platform::Value(std::move(done)));
        ProgramWithDetails made;
        made.program = program;
        made.currentLevelJourney = journey;
        // The task list is present but empty, so no other task is open that would stand in the way
        // of the completion message.
        made.tasks = std::vector<std::shared_ptr<NUVProgramTask>>{};
        return made;
    }
    static std::shared_ptr<ProgramsProgressCell> progressCard() {
        auto made = ProgramsProgressCell::loadFromLayout();
        EXPECT_TRUE(made);
        return made;
    }
    // A required count of 0 makes the activity optional. The total and completed counts decide
    // whether its tasks are done.
    static ProgramLevelActivity activity(const char* title, std::int64_t required, std::int64_t total, std::int64_t done) {
        ProgramLevelActivity made;
        made.title = std::string(title);
        made.requiredForCompletion = required;
        made.totalCount = total;
        made.completedCount = done;
        return made;
    }
    // Reads the grid back from the views: a place that is itself a stack holds an activity, and
    // any other view only fills up the row. Sizes are returned afresh, but padding is appended to,
    // so a caller who uses the same vector twice must clear it.
    static std::vector<std::size_t> rowSizes(const ProgramsProgressCell& cell, std::vector<std::size_t>* padding = nullptr) {
        std::vector<std::size_t> sizes;
        for (const auto& row : cell.parentActivityStackView()->arrangedSubviews()) {
            auto stack = std::dynamic_pointer_cast<platform::StackView>(row);
            std::size_t filled = 0, empty = 0;
            for (const auto& place : stack->arrangedSubviews()) (std::dynamic_pointer_cast<platform::StackView>(place) ? filled : empty)++;
            sizes.push_back(filled);
            if (padding) padding->push_back(empty);
        }
        return sizes;
    }
};

TEST_F(ProgramsProgressCellTest, CountersMessageAndBarFollowTheLevelsProgress) {
    auto cell = progressCard();
    // Half done, two required activities: both counters, no message, next level light grey, blue.
    cell->configure(details(2, 1, 2, 1, true));
    EXPECT_EQ(cell->programNameLabel()->text(), "Customer Care");
    EXPECT_EQ(cell->currentLevelTitleLabel()->text(), "Bronze");
    EXPECT_EQ(cell->nextLevelTitleLabel()->text(), "Silver");
    EXPECT_FLOAT_EQ(cell->levelProgressBar()->progress(), 0.5f);
    EXPECT_FALSE(cell->parentActivityStackView()->isHidden());
    EXPECT_TRUE(cell->levelCompletionLabel()->isHidden());
    EXPECT_EQ(cell->nextLevelTitleLabel()->textColor(), platform::Color::lightGray());
    EXPECT_EQ(cell->levelProgressBar()->gradientTintColor(), zova::GradientProgressView::blueGradientColors());
    // Tasks and workshops are two activities and share a single row.
    EXPECT_EQ(rowSizes(*cell), std::vector<std::size_t>{2});
    ASSERT_EQ(cell->activitiesAccessibilityStringArray().size(), 2u);
    // rfind() with position 0 can match at the start only, so this checks that the spoken text
    // begins with the module's title.
    EXPECT_EQ(cell->activitiesAccessibilityStringArray()[0].rfind("Tasks ", 0), 0u);
    EXPECT_NE(cell->activitiesAccessibilityStringArray()[0].find('1'), std::string::npos);
    EXPECT_NE(cell->completionTowardsAccessibilityString().find("50"), std::string::npos);
    EXPECT_NE(cell->completionTowardsAccessibilityString().find("Silver"), std::string::npos);
    // The card's own label includes the activities' texts, so the counters are spoken although
    // they are separate views.
    EXPECT_NE(cell->accessibilityLabel()->find(cell->activitiesAccessibilityStringArray()[1]), std::string::npos);

    // The last level complete, no open other tasks: the message, no counters, gold.
    auto last = progressCard();
    // Without a next level, full progress means the end of the program, and that is when the bar
    // turns gold.
    last->configure(details(1, 1, 1, 1, false));
    EXPECT_FLOAT_EQ(last->levelProgressBar()->progress(), 1.0f);
    EXPECT_TRUE(last->parentActivityStackView()->isHidden());
    EXPECT_FALSE(last->levelCompletionLabel()->isHidden());
    EXPECT_EQ(last->levelCompletionLabel()->text(), "Level done");
    EXPECT_EQ(last->levelProgressBar()->gradientTintColor(), zova::GradientProgressView::goldGradientColors());
    EXPECT_NE(last->accessibilityLabel()->find("Level done"), std::string::npos);

    // Complete with a level ahead: blue, the next level in the label colour.
    auto ahead = progressCard();
    // The figures are the same as for the last level, so the next level alone accounts for the
    // blue bar. Its title leaves the light grey because the level before it is done.
    ahead->configure(details(1, 1, 1, 1, true));
    EXPECT_EQ(ahead->levelProgressBar()->gradientTintColor(), zova::GradientProgressView::blueGradientColors());
    EXPECT_EQ(ahead->nextLevelTitleLabel()->textColor(), platform::SystemColor::label());

    // Given nothing afterwards, the card shows nothing of that program.
    ahead->configure(std::nullopt);
    // A reused card may be given nothing, so names, picture and rows must all be removed and not
    // merely left unset.
    EXPECT_FALSE(ahead->program());
    EXPECT_FALSE(ahead->programNameLabel()->text().has_value());
    EXPECT_FALSE(ahead->currentLevelTitleLabel()->text().has_value());
    EXPECT_FALSE(ahead->levelImage()->image());
    EXPECT_TRUE(rowSizes(*ahead).empty());
}

TEST_F(ProgramsProgressCellTest, RowsAreCutByWidthAndTextSizeAndDropFinishedOptionalActivities) {
    std::vector<ProgramLevelActivity> seven;
    // Each of the seven is required and half done, so none is dropped and only the width and the
    // text size decide the rows.
    for (int i = 0; i < 7; ++i) seven.push_back(activity("A", 1, 2, 1));
    auto cell = progressCard();
    // An optional activity whose tasks are done is dropped; a required complete one is kept.
    cell->layoutActivities({activity("Optional done", 0, 3, 3), activity("Required done", 2, 2, 2), activity("Optional open", 0, 3, 1)});
    EXPECT_EQ(rowSizes(*cell), std::vector<std::size_t>{2});
    ASSERT_EQ(cell->activitiesAccessibilityStringArray().size(), 2u);
    EXPECT_EQ(cell->activitiesAccessibilityStringArray()[0].rfind("Required done ", 0), 0u);

    std::vector<std::size_t> padding;
    cell->layoutActivities(seven);
    // Three fit in a row here: 7 = 3 + 3 + 1. The last row gets two empty places, so that its one
    // activity keeps the width of the others.
    EXPECT_EQ(rowSizes(*cell, &padding), (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(padding, (std::vector<std::size_t>{0, 0, 2}));

    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    // The card was not in the window until now. It is added so that it takes on the tablet's
    // traits before it is laid out again.
    window->addSubview(cell);
    cell->layoutActivities(seven);
    padding.clear();
    // Five fit in a row on the tablet: 7 = 5 + 2, and three empty places fill up the second row.
    EXPECT_EQ(rowSizes(*cell, &padding), (std::vector<std::size_t>{5, 2}));
    EXPECT_EQ(padding, (std::vector<std::size_t>{0, 3}));
    cell->removeFromSuperview();

    // A phone at an accessibility size: one to a row, the picture 100 wide above the name.
    app->applyProfile(platform::DeviceProfile::phone());
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    auto accessible = progressCard();
    accessible->configure(details(2, 1, 2, 1, true));
    accessible->layoutActivities(seven);
    // The parentheses matter: this is a vector of seven ones, while braces would make one of the
    // two values 7 and 1.
    EXPECT_EQ(rowSizes(*accessible), std::vector<std::size_t>(7, 1));
    // The number comes to three for each of the seven rows. configure() had already laid out the
    // card's own activities, and constraints kept from those rows would raise it.
    EXPECT_EQ(accessible->spacerViewConstraints().size(), 21u);
    EXPECT_EQ(accessible->imageWidthConstraint()->constant(), ProgramsProgressCell::AccessiblePictureWidth);
    EXPECT_FALSE(accessible->imageSpacer()->isHidden());
    EXPECT_EQ(accessible->imageAndTitleStackView()->axis(), platform::LayoutAxis::Vertical);
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
}

TEST_F(ProgramsProgressCellTest, TheDarkAppearanceAsksForTheDarkPictureOfItsAddress) {
    backend().setReply("GET", "/img/level-501-dark.png", png(4, 12, 12));
    // The appearance is set on the window and the card is added to it before it is configured, so
    // the card already knows it is dark when it chooses an address.
    window->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    auto cell = progressCard();
    window->addSubview(cell);
    auto made = details(2, 1, 2, 1, true);
    // details() gives the level its ordinary address only. The dark one has to be added before
    // configure(), which chooses between them.
    program->currentLevel()->setDarkModeImageURL(url("/img/level-501-dark.png"));
    cell->configure(made);
    ASSERT_TRUE(waitFor([&] { return cell->shownPicture().has_value(); }));
    EXPECT_EQ(cell->shownPicture()->kind, NUVImageTypeProgramLevelDark);
    // The whole list is compared, so the ordinary address was not asked for, neither first nor as
    // a fallback.
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/level-501-dark.png"});
}

TEST_F(ProgramsProgressCellTest, ALevelPictureThatLandsAfterTheCardMovedOnLeavesTheNewProgramsPicture) {
    backend().setReply("GET", "/img/level-501.png", png(5, 12, 12));
    auto cell = progressCard();
    // This starts the download for level 501. No picture is shown yet, since the answer cannot
    // land before the test lets the queue run.
    cell->configure(details(2, 1, 2, 1, true));
    EXPECT_FALSE(cell->shownPicture());

    // Reused for another program whose picture is on disk before the first one's answer lands.
    auto other = main()->insert<zova::NUVProgram>();
    other->setTitle(std::string("Store Safety"));
    auto level = main()->insert<zova::NUVProgramLevel>();
    level->setLevelID(502);
    level->setTitle(std::string("Gold"));
    level->setProgram(other);
    other->setCurrentLevel(level);
    // Level 502 has no address, so its picture can only come from this file, and it is there at
    // once when the card is configured.
    storePicture(zova::NUVImageTypeProgramLevel, 502, 6);
    ProgramWithDetails next;
    // Neither a journey nor tasks are given. The card has to manage with a program and its current
    // level alone.
    next.program = other;
    cell->configure(next);
    ASSERT_TRUE(cell->shownPicture());
    const auto shownImage = cell->levelImage()->image();
    // Once the first level's file can be decoded, its answer has landed. settle() then leaves time
    // for the card to react, and it must still hold the ID 502 and the very same image object.
    ASSERT_TRUE(waitFor([&] { return stored(zova::NUVImageTypeProgramLevel, 501) &&
                                     platform::Image::imageWithContentsOfFile(*stored(zova::NUVImageTypeProgramLevel, 501)); }));
    settle();
    EXPECT_EQ(cell->shownPicture()->id, 502);
    EXPECT_EQ(cell->levelImage()->image(), shownImage);
    EXPECT_EQ(cell->programNameLabel()->text(), "Store Safety");
}

}  // namespace
}  // namespace programcardstest
