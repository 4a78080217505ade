// The staging programs and levels lists against the demo tenant: what the back end's staged and
// published list gives, how scope and search filter it, the loading state while an answer is
// out, and the tap that loads a program and lists its sublevels level by level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/journeys/NUVStagingProgramsListVC.hpp"
#include "Zova/programs/ui/journeys/StagingProgramLevelsListViewController.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/StagingRoutes.hpp"

namespace stagingliststest {

using platform::Accessibility;
using zova::NUVStagingProgramsListVC;
using zova::StagingProgramLevelsListViewController;
using Post = Accessibility::PostKind;

// The base fixture supplies the driver, the navigation controller, the routes and the back end;
// this class adds the staging routes and the helpers that open, search and read the two lists.
class StagingListsTest : public dashboardscreentest::DashboardScreenTest {
protected:
    // The preview hook outlasts a test, and the one installed below captures that test's local
    // variables by reference. It has to be gone before another test can tap a sublevel.
    void TearDown() override {
        zova::NUVProgramScreens::stagingPreviewHook().reset();
        DashboardScreenTest::TearDown();
    }

    // Pass false to get the screen back while its request is still out, as the loading test does
    // with a held answer. A wait that runs out is recorded as a failure, but the screen is still
    // returned.
    std::shared_ptr<NUVStagingProgramsListVC> showPrograms(bool waitForAnswer = true) {
        auto screen = std::make_shared<NUVStagingProgramsListVC>();
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        if (waitForAnswer) {
            EXPECT_TRUE(settleUntil([&] { return !screen->isLoading(); }));
            driver->runUntilIdle();
        }
        return screen;
    }
    // Asks the data source for each row of section 0 instead of reading the cells on screen, so
    // rows scrolled out of view count too. A row without text shows up as an empty string.
    static std::vector<std::string> rowTexts(platform::ListView& table) {
        std::vector<std::string> texts;
        auto& source = *table.dataSource();
        for (std::size_t row = 0; row < source.numberOfRows(table, 0); ++row)
            texts.push_back(source.cellForRow(table, {0, row})->textLabel()->text().value_or(""));
        return texts;
    }
    static std::vector<std::string> rowTexts(NUVStagingProgramsListVC& screen) { return rowTexts(*screen.listView()); }
    // As a user does: a tap in the field, then the text typed (the field emptied first).
    void search(platform::SearchController& controller, const std::string& text) {
        auto bar = controller.searchBar();
        // The field is tapped only when the search is not yet active, so repeated calls on one
        // screen carry on in the same search.
        if (!controller.isActive()) {
            ASSERT_TRUE(driver->tap(bar));
            driver->runUntilIdle();
        }
        // Typing adds to what the field holds, so an old search is cleared first. An empty text
        // therefore ends with an empty field and nothing typed.
        if (!bar->text().empty()) {
            ASSERT_TRUE(driver->clearText());
        }
        if (!text.empty()) {
            ASSERT_TRUE(driver->type(text));
        }
        driver->runUntilIdle();
    }
    // The levels list the tap on the row titled so pushed, once its program has loaded.
    std::shared_ptr<StagingProgramLevelsListViewController> openProgram(NUVStagingProgramsListVC& screen, const std::string& title) {
        // The row is found by its title, so the programs list must already have loaded and be
        // showing the scope that holds it.
        platform::ListDriver rows(*driver);
        EXPECT_TRUE(rows.selectRow(screen.listView(), title)) << rows.lastFailure();
        driver->runUntilIdle();
        // The cast gives null if the tap pushed nothing or some other screen, so callers check the
        // result before they use it.
        auto levels = std::dynamic_pointer_cast<StagingProgramLevelsListViewController>(navigation->topViewController());
        if (levels) {
            EXPECT_TRUE(settleUntil([&] { return !levels->isLoading(); }));
            driver->runUntilIdle();
            levels->listView()->layoutIfNeeded();
        }
        return levels;
    }
    static bool posted(Post kind, const std::shared_ptr<platform::Object>& element) {
        // Looks through the posts kept since the last clearPosts(). Elements are held weakly, so a
        // post whose element is gone cannot match a live one.
        for (const auto& post : Accessibility::shared().posts())
            if (post.kind == kind && post.element.lock() == element) return true;
        return false;
    }

    // The requests that reached a program route ("/program/60"), in arrival order.
    std::vector<zova::backend::RecordedRequest> requests(const std::string& route) {
        std::vector<zova::backend::RecordedRequest> found;
        // Only the path is compared, so a request counts whatever its query; a test that cares
        // about the query reads it from the result.
        for (const auto& request : backend().requests())
            if (request.path == zovatest::ProgramRoutes::path(route)) found.push_back(request);
        return found;
    }
    std::size_t requestsTo(const std::string& route) { return requests(route).size(); }

    // Built from the base fixture's back end, so it is ready before a test body runs and a test
    // need only call it to change an answer.
    zovatest::StagingRoutes staging{backend()};
};

TEST_F(StagingListsTest, TheListShowsLoadingUntilTheBackEndAnswersThenTheStagedPrograms) {
    // Holds the reply until releaseAll(), which gives the test a stable moment to look at the
    // loading state.
    zovatest::HoldGate gate;
    const auto answer = zovatest::ProgramRoutes::fixture("staging-programs.json");
    routes->handler("GET", "/program/stage", gate.holding([answer](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::json(answer);
    }));
    // Drops posts made before the screen is shown, so the layout and screen changes found below
    // come from this list.
    Accessibility::shared().clearPosts();
    auto screen = showPrograms(false);
    // Once the request has arrived and is being held, the answer cannot slip in between the checks
    // that follow.
    ASSERT_TRUE(gate.waitForArrivals(1));
    auto table = screen->listView();
    auto bar = screen->searchController->searchBar();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(table->backgroundView(), screen->loadingView);
    EXPECT_FALSE(screen->loadingView->isHidden());
    // While loading, the table speaks for the loading view by taking over its label. The label
    // must go again afterwards, or it would still be announced over the loaded rows.
    EXPECT_EQ(table->accessibilityLabel(), screen->loadingView->accessibilityLabel());
    EXPECT_TRUE(table->accessibilityLabel().has_value());
    EXPECT_DOUBLE_EQ(bar->alpha(), 0.5);
    EXPECT_FALSE(bar->isUserInteractionEnabled());
    EXPECT_TRUE(posted(Post::LayoutChanged, table));

    gate.releaseAll();
    ASSERT_TRUE(settleUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->loadingView->isHidden());
    EXPECT_FALSE(screen->loadingView->isAccessibilityElement());
    EXPECT_FALSE(table->accessibilityLabel().has_value());
    EXPECT_DOUBLE_EQ(bar->alpha(), 1.0);
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    EXPECT_TRUE(posted(Post::ScreenChanged, table));
    // The back end's order is by title; the staged scope comes first.
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"Customer Care (staged)", "Visual Standards (staged)"}));
    // Two staged programs and one published: allPrograms keeps both scopes, while the rows show
    // only the selected one.
    EXPECT_EQ(screen->allPrograms.size(), 3u);
}

TEST_F(StagingListsTest, ScopeAndSearchFilterWhatCameAndAnEmptySearchShowsTheWholeScope) {
    auto screen = showPrograms();
    ASSERT_EQ(requestsTo("/program/stage"), 1u);
    struct Step {
        int segment;
        const char* search;
        std::vector<std::string> rows;
    };
    // The steps run in order on one screen, so each starts from the search and scope the last one
    // left. "VISUAL" finds the staged program whatever the case but nothing among the published
    // ones, and "care (" shows that a bracket is matched as plain text.
    const Step steps[] = {
        {0, "", {"Customer Care (staged)", "Visual Standards (staged)"}},
        {0, "VISUAL", {"Visual Standards (staged)"}},
        // The scope switch keeps the search.
        {1, "VISUAL", {}},
        {1, "compli", {"Monthly Store Compliance"}},
        {1, "", {"Monthly Store Compliance"}},
        {0, "care (", {"Customer Care (staged)"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.segment) + " '" + step.search + "'");
        search(*screen->searchController, step.search);
        screen->segmentedControl->setSelectedSegmentIndex(step.segment);
        // The index is set in code, so the test sends the change action itself, as a user's tap on
        // the segment would.
        screen->segmentedControl->sendActions(platform::ControlEvent::ValueChanged);
        EXPECT_EQ(rowTexts(*screen), step.rows);
        EXPECT_EQ(screen->selectedScope, step.segment ? zova::ProgramScope::Published : zova::ProgramScope::Staged);
    }
    // Nothing is asked of the back end again.
    EXPECT_EQ(requestsTo("/program/stage"), 1u);
}

TEST_F(StagingListsTest, AnEmptyOrFailedListEndsLoadingWithoutRowsAndALongOneListsEveryProgram) {
    struct Case {
        const char* name;
        std::function<void()> answer;
        std::size_t staged;
    };
    // Each answer is a function called at the start of its own turn, so the route changes just
    // before the screen that uses it opens. The long list of 500 is half staged, hence 250
    // programs in the scope shown first.
    const Case cases[] = {
        {"empty", [&] { staging.emptyList(); }, 0},
        {"500", [&] { staging.failingList(); }, 0},
        {"500 programs", [&] { staging.longList(500); }, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.answer();
        auto screen = showPrograms();
        EXPECT_FALSE(screen->isLoading());
        EXPECT_EQ(screen->programs.size(), c.staged);
        EXPECT_EQ(navigation->presentedViewController(), nullptr) << "no message";
        // front() on an empty list is undefined, so the first row is read only where rows are
        // expected.
        if (c.staged) {
            EXPECT_EQ(rowTexts(*screen).front(), "Program 0001");
        }
        // Goes back to the root so that the next case opens a new screen and sends its own
        // request.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(StagingListsTest, ProgramRowsAreNeverShorterThanSixtyPoints) {
    auto screen = showPrograms();
    driver->runUntilIdle();
    auto cells = screen->listView()->visibleCells();
    // Without this check an empty table would pass, since the loop would have nothing to test.
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) {
        EXPECT_GE(cell->frame().height(), 60) << cell->textLabel()->text().value_or("");
        EXPECT_EQ(cell->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
    }
}

TEST_F(StagingListsTest, ATapLoadsTheProgramWithoutStoreAndListsItsSublevelsLevelByLevel) {
    auto screen = showPrograms();
    // Forgets the requests made while opening the list, so what is counted below comes from the
    // tap.
    backend().clearRequests();
    auto levels = openProgram(*screen, "Visual Standards (staged)");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->title(), "Visual Standards (staged)");
    EXPECT_EQ(levels->ulmarProgramID, 60);
    const auto loads = requests("/program/60");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads.front().query, "") << "no store asked for";
    // The store holds the levels and sublevels in the reply's shuffled order; each row names its
    // level as the level's own title reads.
    std::vector<std::string> expected;
    // Sublevel and level titles in the order expected on screen: three for the entrance, three for
    // the window displays and two for the fitting rooms, eight rows in all.
    const std::vector<std::pair<const char*, const char*>> order{
        {"Clear walkways", "Store entrance"},     {"Greet at the door", "Store entrance"},    {"Entrance signage", "Store entrance"},
        {"Window lighting", "Window displays"},   {"Seasonal window", "Window displays"},     {"Greeting corner refresh", "Window displays"},
        {"Fitting room order", "Fitting rooms"}, {"Mirror and light check", "Fitting rooms"}};
    ASSERT_EQ(levels->allSubLevels.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& sublevel = levels->allSubLevels[i];
        ASSERT_TRUE(sublevel->level());
        EXPECT_EQ(sublevel->title(), order[i].first);
        EXPECT_EQ(sublevel->level()->title(), order[i].second);
        // The level's display title is read from the model and not written out here, so the row
        // check follows whatever wording the level gives. The first row must read "Clear
        // walkways", a bullet, then that title.
        auto levelTitle = sublevel->level()->userLevelTitle();
        ASSERT_TRUE(levelTitle);
        expected.push_back(std::string(order[i].first) + " • " + *levelTitle);
    }
    EXPECT_EQ(rowTexts(*levels->listView()), expected);
    // Read on the main context, not the background one the lookup ran on.
    ASSERT_TRUE(levels->program);
    // Managed objects belong to the context they were read from, so comparing contexts shows
    // whether the screen kept objects from the wrong one.
    EXPECT_EQ(levels->program->managedObjectContext(), zova::NUVProgramPersistenceService::store().mainObjectContext());
    for (const auto& sublevel : levels->allSubLevels)
        EXPECT_EQ(sublevel->managedObjectContext(), zova::NUVProgramPersistenceService::store().mainObjectContext());
}

TEST_F(StagingListsTest, ASearchFindsAnyPartOfASublevelTitleInAnyCase) {
    auto levels = openProgram(*showPrograms(), "Visual Standards (staged)");
    ASSERT_TRUE(levels);
    struct Case {
        const char* text;
        std::vector<std::string> titles;
    };
    // Matches keep the list's own order. "ight c" runs across two words of "light check", and
    // "Store entrance" finds nothing because it is a level's title and not a sublevel's.
    const Case cases[] = {
        {"Greet", {"Greet at the door", "Greeting corner refresh"}},
        {"gREET", {"Greet at the door", "Greeting corner refresh"}},
        {"DOOR", {"Greet at the door"}},
        {"ight c", {"Mirror and light check"}},
        {"Store entrance", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        search(*levels->searchController, c.text);
        std::vector<std::string> titles;
        for (const auto& sublevel : levels->shownSubLevels()) titles.push_back(sublevel->title().value_or(""));
        EXPECT_EQ(titles, c.titles);
        // The table must agree with shownSubLevels(), or rows and taps would refer to different
        // sublevels.
        EXPECT_EQ(levels->listView()->dataSource()->numberOfRows(*levels->listView(), 0), c.titles.size());
    }
    // Clearing the search brings back all eight sublevels without opening the program again.
    search(*levels->searchController, "");
    EXPECT_EQ(levels->shownSubLevels().size(), 8u);
}

// A failed program load, or a program the load stores nothing of, leaves an empty levels list.
void expectEmptyLevels(const std::shared_ptr<StagingProgramLevelsListViewController>& levels,
                       const std::shared_ptr<platform::NavigationController>& navigation) {
    // Failing here leaves only this helper, which is enough because the tests that use it do
    // nothing after the call.
    ASSERT_TRUE(levels);
    EXPECT_FALSE(levels->isLoading());
    EXPECT_TRUE(levels->allSubLevels.empty());
    EXPECT_FALSE(levels->program);
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "no message";
}

TEST_F(StagingListsTest, AFailedLoadLeavesAnEmptyList) {
    // Only the answer for program 60 is made to fail; the programs list still loads, so there is a
    // row to tap.
    staging.failingProgram(60);
    expectEmptyLevels(openProgram(*showPrograms(), "Visual Standards (staged)"), navigation);
}

TEST_F(StagingListsTest, AProgramMissingFromTheStoreAfterItsLoadLeavesAnEmptyList) {
    // Program 61 is in the staging list only: the load stores nothing of it.
    expectEmptyLevels(openProgram(*showPrograms(), "Customer Care (staged)"), navigation);
}

TEST_F(StagingListsTest, ASublevelTapOpensThePreviewTheHookMakesAndWithoutOneNothing) {
    auto levels = openProgram(*showPrograms(), "Visual Standards (staged)");
    ASSERT_TRUE(levels);
    platform::LogCapture log;
    platform::ListDriver rows(*driver);
    // The second row is tapped, not the first, so a screen that handed over the first sublevel
    // whatever was tapped would fail the title check at the end.
    ASSERT_TRUE(rows.selectRow(levels->listView(), platform::IndexPath{0, 1})) << rows.lastFailure();
    driver->runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), levels);
    // With no hook installed the levels list stays on top and the tap leaves one log line behind.
    EXPECT_EQ(log.countContaining("staging preview", "programs"), 1u);

    zova::NUVProgramScreens::StagingPreview given;
    auto preview = std::make_shared<platform::ViewController>();
    // Copies what the screen asked for into a local variable that is checked after the tap, and
    // returns a known controller so the test can recognise it on the stack.
    zova::NUVProgramScreens::stagingPreviewHook().install([&](const zova::NUVProgramScreens::StagingPreview& asked) {
        given = asked;
        return preview;
    });
    // The same row is tapped again on the same screen, so the only thing that differs from the
    // first tap is the installed hook.
    ASSERT_TRUE(rows.selectRow(levels->listView(), platform::IndexPath{0, 1})) << rows.lastFailure();
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), preview);
    // Compares the pointers: the preview gets the very program object the levels list holds, not a
    // second lookup of it.
    EXPECT_EQ(given.program, levels->program);
    ASSERT_TRUE(given.sublevel);
    EXPECT_EQ(given.sublevel->title(), "Greet at the door");
}

}  // namespace stagingliststest
