// The journey detail's rows and cards filled from tasks and sublevels, reused from one activity to
// the next: type labels, due dates, ticks and the pictures read from disk; the featured strip's
// controller and direction.

#include <gtest/gtest.h>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/programs/ui/journeys/NUVProgramFeaturedTasksController.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"
#include "tests/Zova/programs/ui/journeys/journeydetail/JourneyDetailTestSupport.hpp"

namespace journeydetailcellstest {

using namespace zova;
using journeydetailtest::JourneyDetailTest;
namespace sample = zova::journeydetailsample;

// Builds a cell straight from its layout resource, so the tests below can configure it directly
// and read its labels, pictures and layout without a grid around it. The first object in the
// layout is taken as the cell. An empty layout or a first object of another type gives null, which
// is why callers assert the result before using it. Most tests then configure the same cell
// several times, looking for values left over from the previous use.
template <class Cell>
std::shared_ptr<Cell> loaded(const char* layout) {
    auto objects = platform::LayoutResource::load(layout, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(objects.front());
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class JourneyDetailCellsTest : public JourneyDetailTest {};

// One row reused down a list of tasks: every field follows the task it shows now.
TEST_F(JourneyDetailCellsTest, ARowReusedForAnotherTaskShowsOnlyThatTasksValues) {
    auto owner = program(10, "Store Leadership");
    // The number after the title sets the due date in days: 3 is expected as Jul 18 and 6 as Jul
    // 21, so the count starts from Jul 15.
    auto course = task(owner, 501, "Stock count", 3, false, {sample::entity(7001, "COURSE")});
    auto plain = task(owner, 502, "Cash office audit", 5, false, {sample::entity(7002, "ASSET"), sample::entity(7003, "ASSET")});
    // Removes the date that the 5 above would have given, so this row has to clear the text left
    // by the course.
    plain->setEndDate(std::nullopt);
    auto collection = task(owner, 503, "Coaching", 6, false, {sample::entity(7004, "RECOMMENDATION")});
    save();
    // Only task 501 gets a portrait file; the other two must show no picture.
    writePicture(NUVAssetImageTypeProgramEntityPortrait, 501);

    auto row = loaded<NUVProgramActivityCell>(NUVProgramActivityCell::ReuseIdentifier);
    ASSERT_TRUE(row);
    struct Step {
        std::shared_ptr<NUVProgramTask> task;
        const char* type;  // the kind's key; none: hidden
        const char* due;   // none: no text, the label still shown
        bool picture;
    } steps[] = {
        {course, "NUV.EVENTS.COURSE.TITLE", "Jul 18, 2026", true},
        // No type, no end date and no picture on disk: none of the course's stays.
        {plain, nullptr, nullptr, false},
        {collection, "NUV.LEARN.COLLECTION.TITLE", "Jul 21, 2026", false},
    };
    // The order matters: the course fills the type, the date and the picture first, so the plain
    // task after it reveals anything the row fails to reset.
    for (const auto& step : steps) {
        SCOPED_TRACE(*step.task->title());
        row->configureWithTask(*step.task);
        EXPECT_EQ(row->activityTitle()->text(), step.task->title());
        EXPECT_EQ(row->activityType()->isHidden(), step.type == nullptr);
        if (step.type) {
            EXPECT_EQ(row->activityType()->text(), NUVLocalization::sharedLocalizer().localizedStringForKey(step.type));
        }
        EXPECT_FALSE(row->activityDueDate()->isHidden());
        // A missing date empties the text but leaves the label visible, unlike a sublevel, which
        // hides the label.
        EXPECT_EQ(row->activityDueDate()->text().value_or(""), step.due ? step.due : "");
        EXPECT_TRUE(row->completionImageView()->isHidden());
        EXPECT_EQ(row->activityImageView()->image() != nullptr, step.picture);
    }
}

TEST_F(JourneyDetailCellsTest, ASublevelRowHidesTheDateAndTicksOnlyWhenCompleted) {
    auto owner = program(10, "Store Leadership");
    auto sublevel = sample::currentSublevel(main(), owner, 40, "Level 2", 41, "Lead a huddle", false);
    auto row = loaded<NUVProgramActivityCell>(NUVProgramActivityCell::ReuseIdentifier);
    ASSERT_TRUE(row);
    // The row shows a dated task first, so hiding the date label is a real change and not just its
    // initial state.
    row->configureWithTask(*task(owner, 501, "Stock count", 3));
    // True comes first so that a tick is already showing when the absent value arrives. Absent
    // counts as not completed and must remove it, just as false does.
    for (std::optional<bool> completed : {std::optional<bool>(true), std::optional<bool>(), std::optional<bool>(false)}) {
        sublevel->setCompleted(completed);
        row->configureWithSublevel(*sublevel);
        EXPECT_EQ(row->activityTitle()->text(), std::string("Lead a huddle"));
        EXPECT_TRUE(row->activityDueDate()->isHidden());
        EXPECT_EQ(row->completionImageView()->isHidden(), !completed.value_or(false)) << completed.value_or(false);
    }
    // Ticked, the row says so.
    sublevel->setCompleted(true);
    row->configureWithSublevel(*sublevel);
    // Searches within the label because it may carry more than the completed text.
    EXPECT_NE(row->accessibilityLabel().value_or("").find(text("VST.ACCESSIBILITY.COMPLETED.TITLE")), std::string::npos);
}

TEST_F(JourneyDetailCellsTest, ACardWithoutItsLandscapeFileShowsNoPictureAfterOneThatHadIt) {
    auto owner = program(10, "Store Leadership");
    auto first = task(owner, 601, "Welcome your team", 4, true);
    auto second = task(owner, 602, "Plan the rota", 9, true);
    second->setEndDate(std::nullopt);
    save();
    writePicture(NUVAssetImageTypeProgramEntityLandscape, 601);
    // A portrait file is not a card's picture.
    writePicture(NUVAssetImageTypeProgramEntityPortrait, 602);
    auto card = loaded<NUVProgramFeaturedActivityCollectionViewCell>(NUVProgramFeaturedActivityCollectionViewCell::LayoutName);
    ASSERT_TRUE(card);
    // The card with a picture and a date goes first; the second task has neither, so both must be
    // cleared on reuse.
    card->configureWithTask(*first);
    EXPECT_TRUE(card->featuredImageView()->image());
    EXPECT_EQ(card->dueDate()->text(), std::string("Jul 19, 2026"));
    card->configureWithTask(*second);
    EXPECT_FALSE(card->featuredImageView()->image());
    EXPECT_EQ(card->title()->text(), std::string("Plan the rota"));
    EXPECT_EQ(card->dueDate()->text().value_or(""), "");
}

// Stands in for the screen and keeps each activity it is asked to show, in order, so tests can
// count taps and inspect what was passed.
struct RecordingNavigation : NUVProgramFeaturedActivityNavigationDelegate {
    std::vector<std::shared_ptr<NUVProgramActivityInfo>> shown;
    void showActivityDetail(const std::shared_ptr<NUVProgramActivityInfo>& info) override { shown.push_back(info); }
};

TEST_F(JourneyDetailCellsTest, TheStripsControllerCountsItsTasksAndHandsATapToItsDelegate) {
    auto owner = program(10, "Store Leadership");
    auto first = task(owner, 601, "Welcome your team", 4, true);
    auto second = task(owner, 602, "Plan the rota", 9, true);
    platform::GridView grid({0, 0, 375, 400}, std::make_shared<platform::FlowLayout>());
    auto controller = std::make_shared<NUVProgramFeaturedTasksController>();
    auto navigation = std::make_shared<RecordingNavigation>();

    // Nothing set: no items, and a selection reaches nobody.
    EXPECT_EQ(controller->numberOfItems(grid, 0), 0u);
    // The delegate is set while the tasks are still missing, so the selection below has someone to
    // reach and must be stopped by the missing task alone.
    controller->featuredTaskNavigationDelegate = navigation;
    controller->didSelectItem(grid, platform::IndexPath::forRow(0, 0));
    EXPECT_TRUE(navigation->shown.empty());

    controller->featuredTasks = std::vector<std::shared_ptr<NUVProgramTask>>{first, second};
    EXPECT_EQ(controller->numberOfItems(grid, 0), 2u);
    // Selects the second item, so a controller that always passed on its first task would fail.
    controller->didSelectItem(grid, platform::IndexPath::forRow(1, 0));
    ASSERT_EQ(navigation->shown.size(), 1u);
    EXPECT_EQ(navigation->shown[0]->sectionType, NUVProgramSectionType::ProgramActivities);
    EXPECT_EQ(navigation->shown[0]->object, second);
    // A tap on a card stands for the whole task: the task travels as the object and no single
    // entity is named.
    EXPECT_FALSE(navigation->shown[0]->entityID);

    // The delegate is not kept alive by the strip.
    std::weak_ptr<RecordingNavigation> gone = navigation;
    // Drops the only strong reference the test holds; if the controller held another, the weak
    // pointer would not expire.
    navigation.reset();
    EXPECT_TRUE(gone.expired());
    // The tasks are still set, so this selection gets as far as the delegate, finds it gone and
    // must do nothing.
    controller->didSelectItem(grid, platform::IndexPath::forRow(0, 0));
}

TEST_F(JourneyDetailCellsTest, TheStripRunsSidewaysOnARegularWidthAndStacksOtherwise) {
    auto owner = program(10, "Store Leadership");
    auto row = loaded<NUVProgramFeaturedActivityCell>(NUVProgramFeaturedActivityCell::ReuseIdentifier);
    ASSERT_TRUE(row);
    struct Case {
        platform::DeviceProfile profile;
        platform::FlowLayout::ScrollDirection direction;
    } cases[] = {{platform::DeviceProfile::tablet(), platform::FlowLayout::ScrollDirection::Horizontal},
                 {platform::DeviceProfile::phone(), platform::FlowLayout::ScrollDirection::Vertical}};
    // Watches the controller of the previous pass. It starts out empty and so counts as expired on
    // the first pass; the check inside the loop only tells something on the second.
    std::weak_ptr<NUVProgramFeaturedTasksController> replaced;
    for (const auto& step : cases) {
        // The profile has to be applied before the row is configured, since the expected direction
        // depends on the width in force at that moment.
        driver->applyProfile(step.profile);
        auto controller = std::make_shared<NUVProgramFeaturedTasksController>();
        controller->featuredTasks = std::vector<std::shared_ptr<NUVProgramTask>>{task(owner, 601, "Welcome", 4, true)};
        // Item size and inset are set before the controller is handed over, and must then appear
        // in the strip's layout, the inset on both sides.
        row->featuredActitvityItemSize = {344, 193};
        row->inset = 212;
        row->configureWithController(controller);
        auto strip = row->featuredActivityCollectionView();
        auto layout = std::dynamic_pointer_cast<platform::FlowLayout>(strip->collectionViewLayout());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->scrollDirection(), step.direction);
        EXPECT_EQ(layout->itemSize(), (platform::Size{344, 193}));
        EXPECT_DOUBLE_EQ(layout->sectionInset().left, 212);
        EXPECT_DOUBLE_EQ(layout->sectionInset().right, 212);
        EXPECT_EQ(strip->dataSource(), controller);
        EXPECT_EQ(strip->numberOfItems(0), 1u);
        // The row owns its controller until the next one replaces it.
        EXPECT_TRUE(replaced.expired());
        replaced = controller;
    }
    // The loop's own pointer is gone by now, so the last controller is alive only because the row
    // still holds it.
    EXPECT_FALSE(replaced.expired());
}

}  // namespace journeydetailcellstest
