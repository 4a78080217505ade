// The dashboard's refresh against the local back end: what shows at once, what is asked and in
// which order, the spinner and touches, cached details, a program without a store id, a failing
// history, completions during a refresh, the sublevel check, and a screen let go early.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace dashboardscreentest {
namespace {

using zovatest::ProgramRoutes;

// Written as programRequests gives them: the back end's base path cut off and the query kept. The
// 10 and the 7 are ProgramID and StoreID.
const std::string ProgramPath = "/program/10?storeTrelbyId=7";
const std::string HistoryPath = "/program/history/10?storeTrelbyId=7";

BackendReply programReply() { return BackendReply::json(ProgramRoutes::json(ProgramRoutes::oneProgramReply(ProgramID))); }

// A kind that is not found gives the list's size, so an index below the size means the section is
// shown.
std::size_t indexOf(const std::vector<SectionKind>& kinds, SectionKind kind) {
    return static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
}

TEST_F(DashboardScreenTest, ShowsWhatIsStoredAtOnceThenAsksForTheProgramAndItsHistory) {
    zovatest::HoldGate gate;
    // The held handler has to be in place before the push, because the push itself starts the
    // refresh. While the gate holds the answer, the case can look at the screen in mid-refresh.
    backend().setHandler("GET", ProgramRoutes::path("/program/10"), gate.holding([](const auto&) { return programReply(); }));
    auto screen = makeScreen(false);
    push(screen);

    EXPECT_EQ(sections(*screen), (std::vector<SectionKind>{SectionKind::programOverview, SectionKind::programJourney}));
    EXPECT_TRUE(spinning(*screen));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    // Two separate states: refreshInProgress tells that a refresh runs, refreshScreen that another
    // one is wanted. Here the first runs and nothing has asked for a second.
    EXPECT_TRUE(screen->refreshInProgress());
    EXPECT_FALSE(screen->refreshScreen());

    ASSERT_TRUE(gate.waitForArrivals(1));
    gate.releaseAll();
    ASSERT_TRUE(quiet(screen));
    // The exact list checks the order too: the history is asked for after the program, and each of
    // them once.
    EXPECT_EQ(programRequests(), (std::vector<std::string>{ProgramPath, HistoryPath}));
    EXPECT_FALSE(screen->history.empty());
    auto shown = sections(*screen);
    EXPECT_LT(indexOf(shown, SectionKind::programHistory), shown.size());
    EXPECT_TRUE(screen->programDataController);
    EXPECT_TRUE(screen->programWithDetails);
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

TEST_F(DashboardScreenTest, CachedDetailsAskOnlyForTheHistory) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{HistoryPath}));
    EXPECT_FALSE(screen->history.empty());
}

TEST_F(DashboardScreenTest, AProgramWithoutAStoreIDAsksNothingAndStillRebuilds) {
    auto screen = makeScreen(true);
    ASSERT_TRUE(screen->program);
    // Cleared only after makeScreen, which looks the program up by its store id, and before the
    // push, which starts the refresh.
    screen->program->setStoreTrelbyID(std::nullopt);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    EXPECT_TRUE(programRequests().empty());
    EXPECT_TRUE(screen->history.empty());
    // The rows were built from the cached details.
    EXPECT_TRUE(screen->programDataController);
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
}

TEST_F(DashboardScreenTest, AFailingHistoryKeepsTheEarlierRowsAndSectionsAndLogsOnce) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    // What the first, good refresh left is the measure for the failing one. The history must not
    // be empty, or keeping it would prove nothing.
    const auto earlierHistory = screen->history.size();
    const auto earlierSections = sections(*screen);
    ASSERT_GT(earlierHistory, 0u);

    routes->history(ProgramID, BackendReply::json(R"({"errorCode":"BROKEN"})", 500));
    // Both logs are emptied so that only the second refresh is counted below.
    clearLog();
    clearConsole();
    // Asking for a refresh this way reads the program again although the screen had cached
    // details, hence both paths are expected and not the history alone.
    screen->toggleRefreshRequired();
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{ProgramPath, HistoryPath}));
    EXPECT_EQ(screen->history.size(), earlierHistory);
    EXPECT_EQ(sections(*screen), earlierSections);
    // The details were read again before the history failed; the next build makes its own controller.
    EXPECT_TRUE(screen->programWithDetails);
    EXPECT_FALSE(screen->programDataController);
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The HTTP layer reports the request itself; the screen adds the error's description once.
    std::vector<std::string> own;
    for (const auto& line : consoleErrors())
        if (line.find("HTTP ERROR") == std::string::npos) own.push_back(line);
    ASSERT_EQ(own.size(), 1u) << joined(own);
    EXPECT_NE(own.front().find("500"), std::string::npos) << own.front();
}

TEST_F(DashboardScreenTest, CompletionsDuringARefreshGiveExactlyOneMoreRefreshAfterIt) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));

    // Each refresh's history answer waits for the case.
    zovatest::HoldGate gate;
    // The fixture is read once and copied into the handler, which answers each held request with
    // the same text.
    const std::string history = zovatest::ProgramRoutes::fixture("program-history.json");
    backend().setHandler("GET", ProgramRoutes::path("/program/history/10"),
                         gate.holding([history](const auto&) { return BackendReply::json(history); }));
    clearLog();
    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.post(zova::NUVProgramPersistenceService::TaskCompletedNotification);
    EXPECT_TRUE(screen->refreshInProgress());
    // An arrival at the gate means this refresh has got as far as its history request and now
    // stands still there.
    ASSERT_TRUE(settleUntil([&] { return gate.arrivals() >= 1; }));
    centre.post(zova::NUVLearnPersistentService::RecommedationCompletedNotification);
    centre.post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification);
    // Wanted and running: the next waits for this one.
    EXPECT_TRUE(screen->refreshScreen());
    EXPECT_TRUE(screen->refreshInProgress());
    // Gives a wrongly started second refresh time to reach the gate; the count staying at 1 shows
    // that none did.
    settle();
    EXPECT_EQ(gate.arrivals(), 1u);

    // Just one answer is let through, so the next refresh is held at its own history request and
    // can be looked at in turn.
    gate.releaseOne();
    // The pending one starts as the first ends, and asks again.
    ASSERT_TRUE(settleUntil([&] { return gate.arrivals() >= 2; }));
    EXPECT_TRUE(screen->refreshInProgress());
    EXPECT_FALSE(screen->refreshScreen());
    // A third during that one starts none beside it.
    centre.post(zova::NUVProgramPersistenceService::TaskCompletedNotification);
    settle();
    EXPECT_EQ(gate.arrivals(), 2u);
    EXPECT_TRUE(screen->refreshScreen());
    gate.releaseAll();
    ASSERT_TRUE(quiet(screen));
    auto asked = programRequests();
    // Four notifications give 3 refreshes: one for the first, one shared by the two that came
    // while it ran, and one for the last, which came during the second.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ProgramPath), 3) << joined(asked);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), HistoryPath), 3) << joined(asked);
    EXPECT_FALSE(screen->refreshScreen());
    EXPECT_FALSE(spinning(*screen));
}

TEST_F(DashboardScreenTest, AChangedSublevelRunsItsGroupThenARefreshAndAnUnchangedOneNothing) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));

    // Unchanged: coming back asks for the time and nothing more.
    auto other = std::make_shared<ViewController>();
    // Covering the screen and uncovering it again makes it appear a second time, which is when it
    // asks for the sublevel's time.
    navigation->pushViewController(other, false);
    driver->runUntilIdle();
    clearLog();
    navigation->popViewController(false);
    driver->runUntilIdle();
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(log(), (std::vector<std::string>{"GET /program/sublevel/update/time"})) << joined(log());

    // Differs from the 0 that SetUp answers, so the next return to the screen finds the sublevel
    // changed.
    sublevelTime(1'784'000'000'000);
    navigation->pushViewController(other, false);
    driver->runUntilIdle();
    clearLog();
    navigation->popViewController(false);
    driver->runUntilIdle();
    // The log's lines have no query, so it is cut off the path. The history is waited for because
    // it is the last request of the refresh that follows the group.
    ASSERT_TRUE(settleUntil([&] { return position(log(), "GET " + HistoryPath.substr(0, HistoryPath.find('?'))) >= 0; }));
    ASSERT_TRUE(quiet(screen));
    auto lines = log();
    const long time = position(lines, "GET /program/sublevel/update/time");
    const long group = position(lines, "GET /program/list");
    const long refresh = position(lines, "GET /program/10");
    // A line that is not found has a negative position. With the time's line known to be there,
    // each later position must be greater than the one before, which proves that those requests
    // were made as well as their order.
    ASSERT_GE(time, 0) << joined(lines);
    EXPECT_GT(group, time) << joined(lines);
    EXPECT_GT(refresh, group) << joined(lines);
}

TEST_F(DashboardScreenTest, AScreenLetGoBeforeTheAnswersIsNotTouched) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", ProgramRoutes::path("/program/10"), gate.holding([](const auto&) { return programReply(); }));
    // A weak reference watches the screen without keeping it. The strong one lives in the inner
    // scope, so after the pop and the end of that scope only the running request could still hold
    // the screen.
    std::weak_ptr<ProgramDashboardViewControllerV2> gone;
    {
        auto screen = makeScreen(false);
        gone = screen;
        push(screen);
        ASSERT_TRUE(gate.waitForArrivals(1));
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
    settle();
    EXPECT_TRUE(gone.expired());
    // The answer arrives only now, after the screen is known to be gone; waiting for the running
    // services to end makes sure it was handled before the requests are checked.
    gate.releaseAll();
    ASSERT_TRUE(settleUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle();
    // Nothing asked on its behalf after the program: the history needs the screen.
    EXPECT_EQ(programRequests(), (std::vector<std::string>{ProgramPath}));
}

TEST_F(DashboardScreenTest, AScreenLetGoWhileTheSublevelGroupRunsGoesAtOnceOnTheMainThread) {
    // Set before the push, so the screen's first appearance already finds a changed time and
    // starts the group.
    sublevelTime(1'784'000'000'000);
    zovatest::HoldGate gate;
    const std::string list = ProgramRoutes::fixture("program-list.json");
    backend().setHandler("GET", ProgramRoutes::path("/program/list"), gate.holding([list](const auto&) { return BackendReply::json(list); }));
    std::weak_ptr<ProgramDashboardViewControllerV2> gone;
    {
        auto screen = makeScreen(true);
        gone = screen;
        push(screen);
        // The changed time started the group; its last request waits.
        ASSERT_TRUE(settleUntil([&] { return gate.arrivals() >= 1; }));
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
    settle();
    EXPECT_TRUE(gone.expired());
    // Requests made while the screen lived don't count; from here on only what the released answer
    // sets off is seen.
    clearLog();
    gate.releaseAll();
    ASSERT_TRUE(settleUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle();
    // No refresh for a screen that is gone.
    EXPECT_TRUE(programRequests().empty()) << joined(programRequests());
}

}  // namespace
}  // namespace dashboardscreentest
