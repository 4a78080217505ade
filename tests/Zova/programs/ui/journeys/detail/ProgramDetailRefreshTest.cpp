// The program detail's refresh and history against the store and the local back end: the first
// appearance asks for the program then its history (spinning, taking no touches and showing no
// headers while there is no history), a completion elsewhere makes the next appearance ask again,
// an appearance before the store answered starts the refresh once it does, a changed sublevel
// reloads the history; three history entries show without Show all history, four with it.

#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "tests/Zova/programs/ui/journeys/detail/ProgramDetailTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace programdetailtest {
namespace {

using Sublevel = Detail::Sublevel;
using zova::backend::BackendReply;

std::string programPath() { return "/program/70?storeTrelbyId=7"; }
std::string historyPath() { return "/program/history/70?storeTrelbyId=7"; }

Detail::Program withHistory(int records) {
    Detail::Program program{{{"Stock", 4}}, Sublevel::open};
    for (int i = 0; i < records; ++i) program.history.push_back({"Done " + std::to_string(i + 1), i + 1});
    return program;
}

std::vector<std::string> historyTitles(const std::vector<zova::HistoryItem>& items) {
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item.title);
    return titles;
}

bool detailSpinning(const ProgramDetailViewController& screen) { return zova::isActivityIndicatorVisible(screen); }

TEST_F(ProgramDetailTest, TheFirstRefreshSpinsWithoutHistoryAndShowsNoHeadersUntilItEnds) {
    store(withHistory(2));
    zovatest::HoldGate gate;
    const std::string history = Detail::historyReply(withHistory(2));
    detail->routes().handler("GET", "/program/history/70", gate.holding([history](const auto&) { return BackendReply::json(history); }));
    auto screen = loaded();
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    ASSERT_TRUE(settleUntil([&] { return gate.arrivals() >= 1; }));
    EXPECT_TRUE(screen->isRefreshAlreadyInProgress);
    EXPECT_TRUE(detailSpinning(*screen));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    layOut(*screen);
    for (std::size_t section = 0; section < screen->sections.size(); ++section) {
        EXPECT_FALSE(std::dynamic_pointer_cast<zova::SectionHeaderView>(screen->listView()->headerView(section))) << section;
        EXPECT_EQ(screen->listView()->rectForHeaderInSection(section).size.height, 0) << section;
    }

    // A second appearance meanwhile asks for nothing more.
    screen->viewWillAppear(false);
    settle();
    gate.releaseAll();
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(), historyPath()}));
    EXPECT_FALSE(screen->isRefreshRequired);
    EXPECT_EQ(historyTitles(screen->history), (std::vector<std::string>{"Done 1", "Done 2"}));
    EXPECT_FALSE(detailSpinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    layOut(*screen);
    auto header = std::dynamic_pointer_cast<zova::SectionHeaderView>(screen->listView()->headerView(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sectionTitleLabel()->text().value_or(""),
              zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRAMS.SUMMARY.TITLE"));
    EXPECT_GT(screen->listView()->rectForHeaderInSection(0).size.height, 0);

    // With history shown a refresh neither spins nor blocks.
    screen->toggleRefreshRequired();
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->isRefreshAlreadyInProgress);
    EXPECT_FALSE(detailSpinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    ASSERT_TRUE(quiet(screen));
}

TEST_F(ProgramDetailTest, ACompletedTaskMakesTheNextAppearanceAskTheBackEndAgain) {
    store(withHistory(1));
    auto screen = open();
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(), historyPath()}));
    clearLog();
    // Without a completion an appearance only reads the store.
    screen->viewWillAppear(false);
    ASSERT_TRUE(quiet(screen));
    EXPECT_TRUE(programRequests().empty());

    platform::NotificationCenter::defaultCenter().post(zova::NUVProgramPersistenceService::TaskCompletedNotification);
    EXPECT_TRUE(screen->isRefreshRequired);
    EXPECT_TRUE(programRequests().empty());
    screen->viewWillAppear(false);
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(), historyPath()}));
    EXPECT_FALSE(screen->isRefreshRequired);
}

TEST_F(ProgramDetailTest, AFailingProgramRequestStillAsksForTheHistoryAndEndsTheRefresh) {
    store(withHistory(2));
    detail->routes().program(Detail::ProgramID, BackendReply::json(R"({"errorCode":"BROKEN"})", 500));
    auto screen = open();
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(), historyPath()}));
    EXPECT_FALSE(screen->isRefreshRequired);
    EXPECT_EQ(screen->history.size(), 2u);
    EXPECT_FALSE(detailSpinning(*screen));
    // What the store held is still shown.
    EXPECT_EQ(screen->programTasks.size(), 2u);
}

TEST_F(ProgramDetailTest, AnAppearanceBeforeTheStoreAnswersStartsTheRefreshWhenItDoes) {
    store(withHistory(2));
    auto screen = std::make_shared<ProgramDetailViewController>();
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    // Shown before any program: nothing to ask for yet.
    screen->setProgramWithUlmarProgramID(Detail::ProgramID, Detail::StoreID);
    ASSERT_TRUE(settleUntil([&] { return screen->program != nullptr; }));
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(), historyPath()}));
    EXPECT_EQ(screen->history.size(), 2u);
    EXPECT_FALSE(screen->isRefreshRequired);
}

TEST_F(ProgramDetailTest, AChangedSublevelRunsTheTaskGroupAndReloadsTheHistory) {
    // The history is stored; the program request hangs, so only the sublevel path can show it.
    store(withHistory(2), true);
    zovatest::HoldGate gate;
    const std::string reply = Detail::programReply(withHistory(2));
    detail->routes().handler("GET", "/program/70", gate.holding([reply](const auto&) { return BackendReply::json(reply); }));
    // The group reads the whole list again: one that names the program keeps it.
    detail->routes().listJSON(reply);
    sublevelTime(1'700'000'000'000);
    auto screen = loaded();
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    ASSERT_TRUE(settleUntil([&] { return screen->history.size() == 2; }));
    EXPECT_TRUE(screen->isRefreshAlreadyInProgress);
    EXPECT_TRUE(indexOf(*screen, Kind::history));
    gate.releaseAll();
    ASSERT_TRUE(quiet(screen));
}

TEST_F(ProgramDetailTest, ThreeHistoryEntriesShowAloneAFourthAddsShowAllHistoryOpeningAllFour) {
    struct Case {
        int records;
        bool showAll;
    };
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.records);
        store(withHistory(c.records));
        auto screen = open();
        ASSERT_EQ(screen->history.size(), static_cast<std::size_t>(c.records));
        EXPECT_EQ(rows(*screen, Kind::history), 3u);
        EXPECT_EQ(indexOf(*screen, Kind::showMore).has_value(), c.showAll);
        if (c.showAll) {
            EXPECT_EQ(*indexOf(*screen, Kind::showMore), *indexOf(*screen, Kind::history) + 1);
            ASSERT_TRUE(tapRow(*screen, Kind::showMore, 0));
            auto full = std::dynamic_pointer_cast<zova::ProgramHistoryTableViewController>(top());
            ASSERT_TRUE(full);
            EXPECT_EQ(historyTitles(full->history), historyTitles(screen->history));
        }
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

}  // namespace
}  // namespace programdetailtest
