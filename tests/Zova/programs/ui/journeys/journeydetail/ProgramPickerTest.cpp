// The program picker as the scene makes it: the learner's programs, the checkmark on the current
// one (by store outside staging, the last of equal ids in staging), Done enabled only with a
// marked row, and the choice reported once, after the picker has gone.

#include <gtest/gtest.h>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/programs/ui/journeys/NUVProgramListVC.hpp"
#include "tests/Zova/programs/ui/journeys/journeydetail/JourneyDetailTestSupport.hpp"

namespace programpickertest {

using namespace zova;
using journeydetailtest::JourneyDetailTest;
namespace sample = zova::journeydetailsample;

// Runs the picker inside a real navigation stack and checks what the learner sees and what the
// caller is told. A test signs in, sets the current program where it matters, and only then calls
// presentPicker, which wires the callback and presents the picker over a fresh root. After that
// the test reads the rows or taps them and looks at what the callback left in the fixture's
// fields. The taps go through the driver and are settled before anything is checked.
class ProgramPickerTest : public JourneyDetailTest {
protected:
    std::shared_ptr<NUVProgramListVC> presentPicker() {
        auto made = NUVStoryboardAdditions::forYouStoryboard()->instantiateViewController(NUVProgramListVC::StoryboardIdentifier);
        // The storyboard identifier yields a navigation controller with the picker on top of it,
        // so the outer controller is what gets presented and the picker is taken from it.
        picked_ = std::dynamic_pointer_cast<platform::NavigationController>(made);
        EXPECT_TRUE(picked_);
        // EXPECT_TRUE records the failure but carries on, so this return keeps the next line from
        // using a null pointer; callers stop at their own ASSERT_TRUE.
        if (!picked_) return nullptr;
        auto picker = std::dynamic_pointer_cast<NUVProgramListVC>(picked_->topViewController());
        picker->didSelectProgram = [this](const std::shared_ptr<const NUVLearnerProgram>& program) {
            reported.push_back(program);
            // Taken at the moment of the call, because by the time a test looks, the picker would
            // be gone whichever came first.
            presentedWhenReported = navigation->presentedViewController() != nullptr;
        };
        navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        navigation->present(picked_, false);
        driver->settle();
        return picker;
    }
    // The rows with a checkmark.
    static std::vector<std::size_t> checked(NUVProgramListVC& picker) {
        std::vector<std::size_t> rows;
        auto list = picker.listView();
        for (std::size_t row = 0; row < list->numberOfRows(0); ++row) {
            // A row that gives no cell counts as unmarked, so a failed lookup shows up as a
            // missing index.
            auto cell = list->cellForRow(platform::IndexPath::forRow(row, 0));
            if (cell && cell->accessoryType() == platform::ListCell::AccessoryType::Checkmark) rows.push_back(row);
        }
        return rows;
    }
    void tapRow(NUVProgramListVC& picker, std::size_t row) {
        auto list = picker.listView();
        // A failed ASSERT here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(driver->tap(list->cellForRow(platform::IndexPath::forRow(row, 0))));
        driver->settle();
    }

    std::vector<std::shared_ptr<const NUVLearnerProgram>> reported;
    // Starts as true so that it turns false only when a report arrives with nothing presented.
    bool presentedWhenReported = true;

private:
    std::shared_ptr<platform::NavigationController> picked_;
};

TEST_F(ProgramPickerTest, TheCheckmarkFollowsTheCurrentProgramsIdsAndStore) {
    struct Case {
        const char* name;
        bool staging;
        std::int64_t currentProgram, currentStore;
        std::vector<std::size_t> checked;
    } cases[] = {
        {"the current one", false, 20, 301, {1}},
        {"another store's same id", false, 20, 999, {}},
        {"absent", false, 77, 301, {}},
        {"staging, equal ids: the later", true, 10, 999, {2}},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.name);
        // Rows 0 and 2 share program ID 10 and differ in store. In the staging case the current
        // store 999 matches neither, yet row 2 is marked, so there the ID alone decides and the
        // later row wins.
        signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Service Basics"),
                                                                    member(10, "Store Leadership", 302)},
               step.staging);
        makeCurrent(step.currentProgram, step.currentStore);
        auto picker = presentPicker();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->listView()->numberOfRows(0), 3u);
        EXPECT_EQ(checked(*picker), step.checked);
        EXPECT_EQ(picker->doneButton()->isEnabled(), !step.checked.empty());
        // Gives each case a fresh fixture. The framework calls SetUp before the body and TearDown
        // after it, so the order here, TearDown then SetUp, keeps the calls paired.
        TearDown();
        SetUp();
    }
}

TEST_F(ProgramPickerTest, RowsTitlesAndDone) {
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    auto picker = presentPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->navigationItem()->title(), text(NUVProgramListVC::TitleKey));
    EXPECT_EQ(picker->doneButton()->title(), text(NUVProgramListVC::DoneTitleKey));
    ASSERT_EQ(picker->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(picker->navigationItem()->rightBarButtonItems()[0], picker->doneButton());
    auto cell = picker->listView()->cellForRow(platform::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), NUVProgramListVC::CellIdentifier);
}

TEST_F(ProgramPickerTest, ATapMovesTheMarkAndDoneReportsThatProgramOnceAfterClosing) {
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Service Basics")});
    // No row has ID 77, so the picker opens without a mark and Done starts disabled.
    makeCurrent(77);
    auto picker = presentPicker();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    tapRow(*picker, 1);
    EXPECT_EQ(checked(*picker), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(picker->doneButton()->isEnabled());
    tapRow(*picker, 0);
    EXPECT_EQ(checked(*picker), (std::vector<std::size_t>{0}));
    ASSERT_TRUE(driver->tapBarItem(text(NUVProgramListVC::DoneTitleKey)));
    driver->settle();
    // Two rows were tapped but only one report came: row taps move the mark, and Done alone
    // reports the last marked row.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]->programID()->integerValue(), 10);
    EXPECT_FALSE(presentedWhenReported) << "reported before the picker had gone";
}

TEST_F(ProgramPickerTest, TappingTheMarkedRowOnlyEnablesDone) {
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Service Basics")});
    makeCurrent(20);
    auto picker = presentPicker();
    ASSERT_TRUE(picker);
    // Row 1 is already marked; a second tap must not clear it.
    tapRow(*picker, 1);
    EXPECT_EQ(checked(*picker), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(picker->doneButton()->isEnabled());
    picker->doneButtonTapped(nullptr);
    driver->settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]->programID()->integerValue(), 20);
}

TEST_F(ProgramPickerTest, WithoutLearnerProgramsThereAreNoRowsAndDoneStaysOff) {
    signIn(std::nullopt);
    makeCurrent(10);
    auto picker = presentPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->listView()->numberOfRows(0), 0u);
    EXPECT_FALSE(picker->doneButton()->isEnabled());
    // Calling the handler directly gets past the disabled button: the picker still closes, but
    // with no marked row nothing is reported.
    picker->doneButtonTapped(nullptr);
    driver->settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(reported.empty());
}

}  // namespace programpickertest
