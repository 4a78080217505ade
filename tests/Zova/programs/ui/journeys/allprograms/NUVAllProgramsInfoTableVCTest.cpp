// The all-programs page over the store: its sections made from the learner's stored programs
// (by title, visible levels in display order), read once; the header's texts, the information
// block on a regular width, and the header's height after a rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVAllProgramsInfoTableVC.hpp"
#include "Zova/programs/ui/journeys/NUVLevelInfoCell.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "tests/Zova/programs/ui/journeys/activitydetail/ActivityDetailTestSupport.hpp"

namespace activitydetailtest {
namespace {

using zova::NUVAllProgramsInfoTableVC;

// Each test puts its programs into the session with learnerPrograms() before it calls open(), so
// the page finds the session complete when it loads. The static helpers then read the page through
// its list and its userPrograms(), where a section number is also the index of a program.
class NUVAllProgramsInfoTableVCTest : public ActivityScreensTest {
protected:
    // A scene that fails to load is recorded as a failure, and a bare page that is not pushed is
    // returned, so callers may dereference the result. An ASSERT cannot be used here because the
    // method returns a value.
    std::shared_ptr<NUVAllProgramsInfoTableVC> open() {
        auto screen = fromScene<NUVAllProgramsInfoTableVC>(NUVAllProgramsInfoTableVC::StoryboardIdentifier);
        EXPECT_TRUE(screen);
        if (!screen) return std::make_shared<NUVAllProgramsInfoTableVC>();
        push(screen);
        return screen;
    }
    // The learner as signed in, with these programs (the first made current).
    void learnerPrograms(std::vector<std::pair<std::int64_t, const char*>> programs) {
        // The signed-in details are copied, changed and then set on the session as a whole. A
        // learner must already be signed in, since the present details are dereferenced for the
        // copy.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        std::vector<std::shared_ptr<const zova::NUVLearnerProgram>> made;
        // Programs differ only in ID, title and description. The description is derived from the
        // title, so "Store Operations" gets "About Store Operations", the text the header test
        // looks for.
        for (auto [id, title] : programs)
            made.push_back(zova::NUVLearnerProgram::initWithProgramDetails(platform::Dictionary{
                {"ulmarProgramID", id}, {"title", title}, {"desc", std::string("About ") + title}, {"storeTrelbyId", ActivityDetailFixture::StoreID},
                {"sublevels", platform::Array{platform::Value(platform::Dictionary{
                                  {"ulmarSubLevelID", 4601}, {"level", platform::Dictionary{{"ulmarLevelID", 4012}, {"title", "Associate"}}}})}}}));
        details->learnerPrograms = made;
        details->preferredName = "Alex Rivera";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The guard is needed because front() on an empty vector is undefined. With no programs,
        // the current program is left as it was.
        if (!made.empty()) zova::NUVLearnerDetails::setCurrentProgram(*made.front());
    }
    // Each section as "title: level, level".
    static std::vector<std::string> sections(NUVAllProgramsInfoTableVC& screen) {
        std::vector<std::string> out;
        auto list = screen.listView();
        // The count comes from the list and the contents from userPrograms(), so at() throws if
        // the list has more sections than the page has programs. One space goes before each level
        // title: the levels Trainee and Associate give "Store Operations: Trainee Associate".
        for (std::size_t s = 0; s < list->numberOfSections(); ++s) {
            const auto& program = screen.userPrograms()->at(s);
            std::string line = program.title.value_or("") + ":";
            for (const auto& level : program.levels) line += " " + level.levelTitle.value_or("");
            out.push_back(line);
        }
        return out;
    }
    // A program without a title counts as one titled "", so passing "" finds the untitled program.
    // The first match wins, and a page without a program list gives nullopt, like a title that is
    // not there.
    static std::optional<std::size_t> sectionTitled(NUVAllProgramsInfoTableVC& screen, const std::string& title) {
        const auto& programs = screen.userPrograms();
        for (std::size_t s = 0; programs && s < programs->size(); ++s)
            if ((*programs)[s].title.value_or("") == title) return s;
        return std::nullopt;
    }
};

TEST_F(NUVAllProgramsInfoTableVCTest, EachStoredProgramIsASectionOfItsVisibleLevelsInOrderReadOnce) {
    // The session gets one program only, yet Customer Service is expected as a section below. That
    // shows that the sections come from the stored programs and not from the session's list.
    learnerPrograms({{ActivityDetailFixture::ProgramID, "Store Operations"}});
    auto screen = open();
    auto all = sections(*screen);
    // By title, case ignored, whatever else the learner's store holds.
    auto sorted = all;
    // The order is checked against a sorted copy of the page's own lines, so the test need not
    // know which other programs the store holds.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return platform::Text::lowercased(a) < platform::Text::lowercased(b); });
    EXPECT_EQ(all, sorted);
    EXPECT_NE(std::find(all.begin(), all.end(), "Store Operations: Trainee Associate"), all.end()) << "the hidden level left out";
    EXPECT_NE(std::find(all.begin(), all.end(), "Customer Service: Listener Problem Solver"), all.end());

    auto list = screen->listView();
    const auto section = *sectionTitled(*screen, "Store Operations");
    // Row 1 is the second visible level, Associate. The list may have no cell for a row outside
    // the visible part, and the cast then gives null. In that case the row is scrolled into view
    // and asked for again.
    auto cell = std::dynamic_pointer_cast<zova::NUVLevelInfoCell>(list->cellForRow(platform::IndexPath::forRow(1, section)));
    if (!cell) {
        list->scrollToRow(platform::IndexPath::forRow(1, section), 0, false);
        driver->runUntilIdle();
        cell = std::dynamic_pointer_cast<zova::NUVLevelInfoCell>(list->cellForRow(platform::IndexPath::forRow(1, section)));
    }
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->levelTitle()->text(), "Associate");
    EXPECT_EQ(cell->levelDescription()->text(), "Run a shift on your own.");
    EXPECT_EQ(list->rectForHeaderInSection(section).size.height, NUVAllProgramsInfoTableVC::SectionHeaderHeight);
    EXPECT_EQ(list->rectForFooterInSection(section).size.height, NUVAllProgramsInfoTableVC::SectionFooterHeight);

    // A program stored later is not shown while the page lives.
    auto context = mainContext();
    context->performAndWait([&] {
        auto added = context->insert<zova::NUVProgram>();
        // The later program belongs to the same learner and carries the same store ID as the
        // programs of learnerPrograms().
        added->setLearnerID(learner);
        added->setUlmarProgramID(4003);
        added->setStoreTrelbyID(ActivityDetailFixture::StoreID);
        added->setTitle(std::string("Added Later"));
        ASSERT_TRUE(context->save());
    });
    // The reload makes the list ask for its sections again. An unchanged result means the page
    // answers from the programs it already holds and does not read the store a second time.
    list->reloadData();
    driver->runUntilIdle();
    EXPECT_EQ(sections(*screen), all);
}

TEST_F(NUVAllProgramsInfoTableVCTest, TheHeaderNamesTheLearnerAndTheCurrentProgramWithItsLevel) {
    learnerPrograms({{ActivityDetailFixture::ProgramID, "Store Operations"}});
    auto screen = open();
    EXPECT_EQ(screen->navigationItem()->title(), text(NUVAllProgramsInfoTableVC::TitleKey));
    EXPECT_EQ(screen->allProgramsTitleLabel()->text(), text(NUVAllProgramsInfoTableVC::TitleKey));
    EXPECT_EQ(screen->userNameLabel()->text(), "Alex Rivera");
    // The expected text is built by the same localization call from the current program, so the
    // test holds whatever the wording of the format is.
    EXPECT_EQ(screen->programNameLabel()->text(),
              zova::NUVLearnerProgramLocalization::levelNameWithProgramName(*zova::NUVLearnerDetails::currentProgram()));
    EXPECT_EQ(screen->programDescriptionLabel()->text(), "About Store Operations");
    EXPECT_EQ(screen->listView()->tableHeaderView(), screen->headerView);
    EXPECT_FALSE(screen->programInfoView()->isHidden());
}

TEST_F(NUVAllProgramsInfoTableVCTest, WithoutProgramsOnlyTheHeaderAndAnUntitledProgramGetsAnEmptyHeader) {
    learnerPrograms({});
    // Keeping the programs of an empty list keeps none. Emptying the session's list alone would
    // not do, because the sections come from the store.
    zova::NUVProgramPersistenceService::deleteProgramsNotInList({});
    auto empty = open();
    EXPECT_EQ(empty->listView()->numberOfSections(), 0u);
    ASSERT_TRUE(empty->listView()->tableHeaderView());
    EXPECT_GT(empty->listView()->tableHeaderView()->frame().size.height, 0);
    EXPECT_EQ(empty->programNameLabel()->text().value_or(""), "");
    // The first page is popped before the store is filled again. It keeps the programs it read, so
    // the second half needs a page of its own.
    navigation->popToRootViewController(false);
    settle();

    // The deletion above took the stored programs away, so they are made anew. Assigning the
    // fixture matters too: fixture.task must belong to the new records for the title change below.
    fixture = ActivityDetailFixture::store(mainContext(), learner);
    auto context = mainContext();
    context->performAndWait([&] {
        fixture.task->program()->setTitle(std::nullopt);
        ASSERT_TRUE(context->save());
    });
    auto screen = open();
    auto untitled = sectionTitled(*screen, "");
    ASSERT_TRUE(untitled);
    auto list = screen->listView();
    // The height is the same constant as for a titled section, so a missing title blanks the
    // header's text without collapsing the header.
    EXPECT_EQ(list->rectForHeaderInSection(*untitled).size.height, NUVAllProgramsInfoTableVC::SectionHeaderHeight);
    auto header = std::dynamic_pointer_cast<platform::ListHeaderFooterView>(list->headerView(*untitled));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text().value_or(""), "");
    EXPECT_EQ(list->numberOfRows(*untitled), 2u);
}

TEST_F(NUVAllProgramsInfoTableVCTest, OnARegularWidthTwoProgramsHideTheInformationBlock) {
    // The block is hidden only where both conditions meet, a tablet and more than one program. The
    // other two cases each take one of the conditions away.
    struct Case {
        bool tablet;
        std::size_t programs;
        bool hidden;
    };
    for (const Case& c : std::vector<Case>{{true, 2, true}, {true, 1, false}, {false, 2, false}}) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet " : "phone ") + std::to_string(c.programs));
        // The profile is applied and settled before open(), so the page is loaded at the width it
        // is tested at.
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        settle();
        std::vector<std::pair<std::int64_t, const char*>> programs = {{ActivityDetailFixture::ProgramID, "Store Operations"},
                                                                      {ActivityDetailFixture::OtherProgramID, "Customer Service"}};
        // Cutting to one program leaves Store Operations, which is first and therefore the current
        // program in all three cases.
        programs.resize(c.programs);
        learnerPrograms(programs);
        auto screen = open();
        EXPECT_EQ(screen->programInfoView()->isHidden(), c.hidden);
        // The title goes by the device alone: a tablet with one program has the regular title too,
        // although its block is visible.
        EXPECT_EQ(screen->navigationItem()->title(),
                  text(c.tablet ? NUVAllProgramsInfoTableVC::RegularTitleKey : NUVAllProgramsInfoTableVC::TitleKey));
        // The header fits what it shows.
        auto header = screen->listView()->tableHeaderView();
        ASSERT_TRUE(header);
        // The header is measured again at the width it has now, and the height must agree within
        // 0.5. A height left over from before the block was hidden would differ.
        EXPECT_NEAR(header->frame().size.height, header->systemLayoutSizeFitting({header->frame().size.width, 0}, 1000, 50).height, 0.5);
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(NUVAllProgramsInfoTableVCTest, TheHeaderIsRefittedAfterARotation) {
    learnerPrograms({{ActivityDetailFixture::ProgramID, "Store Operations"}});
    // A description long enough to wrap more narrowly.
    auto current = zova::NUVLearnerDetails::currentProgram();
    ASSERT_TRUE(current);
    // The text must wrap into more lines in portrait than in landscape. With a description that
    // fits on one line, both heights could be equal and the comparison below would fail.
    current->programInfo.set("description", platform::Value(std::string(
                                                "Run the store from the first light to the last visitor, and every delivery, count and display between.")));
    // The changed program is set as current again before the page opens, so the page's first
    // layout already has the long text.
    zova::NUVLearnerDetails::setCurrentProgram(*current);
    auto screen = open();
    auto header = screen->listView()->tableHeaderView();
    const double portrait = header->frame().size.height;
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    settle();
    // The same header view is read after each rotation, so its frame has to be asked for anew once
    // the layout has settled.
    const double landscape = header->frame().size.height;
    EXPECT_LT(landscape, portrait);
    EXPECT_EQ(header->frame().size.width, screen->listView()->bounds().width());
    EXPECT_NEAR(landscape, header->systemLayoutSizeFitting({header->frame().size.width, 0}, 1000, 50).height, 0.5);
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::Portrait));
    settle();
    // Exact equality after the way back shows that the height is worked out afresh for each width
    // and that nothing adds up over rotations.
    EXPECT_EQ(header->frame().size.height, portrait);
}

}  // namespace
}  // namespace activitydetailtest
