/*
 * Drives the program network calls against a scripted backend and checks what each leaves behind:
 * stored rows, the learner's title-ordered program list, notifications, requests sent, and the
 * queue the completion ran on. A full list fetch is a chain: the list reply, then the journeys,
 * then the streaks, and only then the removal of unlisted programs, the import, the notification
 * and the completion. Several tests hold, break or cancel one link and look at which effects had
 * already happened. The history, registration, staging and summary calls are tested by scripting
 * good and bad replies and checking the outcome.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "tests/Zova/programs/data/ProgramServiceTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace programservicetest {
namespace {

using zova::NUVProgram;
using zova::NUVProgramHistory;
using zova::NUVProgramPersistenceService;
using Routes = zovatest::ProgramRoutes;

// Adds ways to vary the list fixture and to read back requests and courses. In the fixture data
// the stored programs carry recommendation IDs 100, 200 and 300, which programIDs() reports, while
// requests and streaks use the program IDs 10, 20 and 30.
class NUVProgramsNetworkServiceTest : public ProgramServiceTest {
protected:
    // The fixture list with changes: items of the kind and recommendation ID dropped or renamed.
    static Value listWith(const std::vector<std::int64_t>& droppedPrograms,
                          const std::vector<std::pair<std::int64_t, std::string>>& renamed = {}) {
        Value reply = Routes::parsedFixture("program-list.json");
        Array items;
        // Items are copied by value: a rename touches the copy, and the list is put back into the
        // reply once the loop is done. An item without an integer recommendationID matches no drop
        // and no rename and is passed on unchanged.
        for (Value item : *reply["recommendations"].array()) {
            auto ID = item["recommendationID"].integerValue();
            // The type is compared exactly, so an item typed in another case also passes through
            // untouched, even under an ID that was asked to be dropped.
            bool isProgram = item["recommendationType"] == Value("PROGRAM");
            if (isProgram && ID && std::count(droppedPrograms.begin(), droppedPrograms.end(), *ID)) continue;
            for (const auto& [renamedID, title] : renamed)
                if (isProgram && ID == renamedID) item.dictionary()->set("title", title);
            items.push_back(std::move(item));
        }
        reply.dictionary()->set("recommendations", items);
        return reply;
    }
    static std::string queryOf(const std::vector<apitest::RecordedRequest>& requests) {
        // The text for no request differs from an empty query, so a comparison with "" cannot
        // succeed by accident.
        return requests.empty() ? "(no request)" : requests.back().query;
    }
    std::size_t storedCourses() {
        return main()
            ->fetch<zova::NUVLearnAssetMetaData>(
                platform::Fetch<zova::NUVLearnAssetMetaData>(zova::NUVLearnAssetMetaData::assetIDKey == std::int64_t{7001}))
            .value_or(std::vector<std::shared_ptr<zova::NUVLearnAssetMetaData>>{})
            .size();
    }
};

// The streaks reply is held back so that the state in the middle of the chain can be examined,
// then released to examine the end.
TEST_F(NUVProgramsNetworkServiceTest, AFullListFetchRunsItsStepsInOrder) {
    Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
    fetchFixtureList();
    ASSERT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300}));
    // This counter also spans the second fetch, which is why the completion below is expected to
    // see 2.
    ASSERT_EQ(fetched.count, 1);
    backend().clearRequests();

    // Program 200 leaves the list, 100 is renamed, and a course comes along.
    Value reply = listWith({200}, {{100, "Zone Compliance"}});
    reply.dictionary()->set("courses", (*platform::JSON::parse(zovatest::LearnRoutes::fixture("recommendations.json")))["courses"]);
    routes.listJSON(Routes::json(reply));
    zovatest::HoldGate streaks;
    routes.handler("GET", "/streaks/monthly", streaks.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(Routes::fixture("monthly-streaks.json"));
    }));
    Answer answer;
    std::atomic<int> postsBeforeCompletion{-1};
    // Started directly instead of through fetchList, because the test has to act while the chain
    // is still waiting. The completion samples the post count before recording the answer; -1
    // would mean that it had not run.
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const std::optional<platform::Error>& error) {
        postsBeforeCompletion = fetched.count.load();
        answer.record(error);
    });
    ASSERT_TRUE(apitest::waitFor([&] { return streaks.arrivals() >= 1; }));
    // The extra wait gives a removal or import started too early the time to show itself in the
    // checks that follow.
    settle(0.2);
    // Held at the streaks: the journeys and the course are stored, nothing is removed or imported.
    EXPECT_EQ(count<zova::NUVProgramLevelJourney>(), 3u);
    EXPECT_EQ(storedCourses(), 1u);
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(learnerProgramTitles(),
              (std::vector<std::string>{"Monthly Store Compliance", "Opt-in Leadership Program", "Quarterly Store Compliance"}));
    EXPECT_EQ(answer.calls, 0);

    streaks.releaseAll();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.error);
    EXPECT_TRUE(answer.onMain);
    EXPECT_EQ(postsBeforeCompletion, 2) << "the notification comes before the completion";
    EXPECT_TRUE(fetched.allOnMain);
    // The unlisted program went with its tree; the listed ones were imported.
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 300}));
    // Program ID 20 belongs to the removed record 200; a task still carrying it would be an
    // orphan.
    for (const auto& task : all<zova::NUVProgramTask>()) EXPECT_NE(task->ulmarProgramID(), 20);
    EXPECT_EQ(count<zova::NUVMonthlyStreak>(), 2u);
    // By title, saved.
    const std::vector<std::string> titles{"Opt-in Leadership Program", "Zone Compliance"};
    EXPECT_EQ(learnerProgramTitles(), titles);
    // Read back from the persistent service, so this covers the saved copy and not just the
    // session's.
    auto saved = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->learnerPrograms);
    ASSERT_EQ(saved->learnerPrograms->size(), 2u);
    EXPECT_EQ((*saved->learnerPrograms)[1]->programTitle(), Value("Zone Compliance"));

    // The requests, in order; the streaks of every listed program ("program" of any case).
    std::vector<std::string> paths;
    for (const auto& request : backend().requests()) paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{Routes::path("/program/list"), Routes::path("/program/level-journeys"),
                                                Routes::path("/streaks/monthly")}));
    // 20 is gone with its item; 40 stays in the query though just three programs were stored from
    // the full list.
    EXPECT_EQ(queryOf(requestsTo("/streaks/monthly")), "programIds=10,30,40");
}

// Program IDs 0 and -1 select the plain list and ignore the store; a positive program ID goes into
// the path, and the store becomes a query only when it is positive too. So 10 with 12 gives
// /program/10 and storeTrelbyId=12, while 10 with -1 gives no query.
TEST_F(NUVProgramsNetworkServiceTest, RequestPathsFollowTheIds) {
    routes.program(10, BackendReply::json(Routes::json(Routes::oneProgramReply(10))));
    struct Case {
        std::int64_t programID, storeID;
        const char* path;
        const char* query;
    } lists[] = {
        {0, 5, "/program/list", ""},
        {-1, 12, "/program/list", ""},
        {10, 0, "/program/10", ""},
        {10, -1, "/program/10", ""},
        {10, 12, "/program/10", "storeTrelbyId=12"},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(std::to_string(c.programID) + "/" + std::to_string(c.storeID));
        backend().clearRequests();
        Answer answer;
        fetchList(answer, c.programID, c.storeID);
        EXPECT_FALSE(answer.error);
        auto found = requestsTo(c.path);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].query, c.query);
        EXPECT_EQ(found[0].method, "GET");
        EXPECT_EQ(requestsTo("/program/level-journeys").size(), 1u) << "every id asks for all journeys";
    }
    struct HistoryCase {
        std::int64_t programID, storeID;
        const char* path;
        const char* query;
    } histories[] = {
        {10, 7, "/program/history/10", "storeTrelbyId=7"},
        {10, 0, "/program/history/10", "storeTrelbyId=0"},
        {-1, -1, "/program/history/-1", "storeTrelbyId=-1"},
    };
    // Unlike the list, the history passes both IDs on as they are, zero and -1 included. Only the
    // last request is looked at here, not the answer.
    for (const auto& c : histories) {
        SCOPED_TRACE(c.path);
        backend().clearRequests();
        Answer answer;
        fetchHistory(answer, c.programID, c.storeID);
        EXPECT_EQ(queryOf(requestsTo(c.path)), c.query);
    }
    // No program listed: the streaks are asked for all the same, with nothing after "=".
    backend().clearRequests();
    routes.listJSON(R"({"recommendations":[]})");
    fetchFixtureList();
    EXPECT_EQ(queryOf(requestsTo("/streaks/monthly")), "programIds=");
}

TEST_F(NUVProgramsNetworkServiceTest, AnEmptyListRemovesEveryProgramWithItsTree) {
    fetchFixtureList();
    Answer history;
    fetchHistory(history);
    // Rows of history and sublevels must exist first, or the zero counts below would prove
    // nothing.
    ASSERT_GT(count<NUVProgramHistory>(), 0u);
    ASSERT_GT(count<zova::NUVProgramSublevel>(), 0u);
    Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
    routes.listJSON(R"({"recommendations":[]})");
    fetchFixtureList();
    EXPECT_TRUE(programIDs().empty());
    // No orphan rows.
    EXPECT_EQ(count<zova::NUVProgramLevel>(), 0u);
    EXPECT_EQ(count<zova::NUVProgramSublevel>(), 0u);
    EXPECT_EQ(count<zova::NUVProgramTask>(), 0u);
    EXPECT_EQ(count<NUVProgramHistory>(), 0u);
    EXPECT_TRUE(learnerProgramTitles().empty());
    EXPECT_EQ(fetched.count, 1);
}

// The reply is well-formed JSON but lacks the list, which ends the chain after the journeys: no
// streaks request, no notification, no removal. Reading it as an empty list would instead delete
// the three stored programs.
TEST_F(NUVProgramsNetworkServiceTest, AReplyWithoutRecommendationsPostsNothing) {
    fetchFixtureList();
    Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
    backend().clearRequests();
    routes.listJSON(R"({"courses":[]})");
    Answer answer;
    fetchList(answer);
    EXPECT_FALSE(answer.error);
    EXPECT_FALSE(answer.onMain) << "an unusable reply completes on the HTTP completion queue";
    EXPECT_TRUE(answer.onCompletionQueue);
    EXPECT_EQ(fetched.count, 0);
    EXPECT_EQ(requestsTo("/program/level-journeys").size(), 1u) << "the journeys were fetched all the same";
    EXPECT_TRUE(requestsTo("/streaks/monthly").empty());
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300}));
    EXPECT_EQ(learnerProgramTitles().size(), 3u);
}

// While staging is on, the fetch updates the stored records and posts as usual, but the learner's
// list keeps its titles.
TEST_F(NUVProgramsNetworkServiceTest, StagingImportsButLeavesTheLearnersList) {
    fetchFixtureList();
    const auto before = learnerProgramTitles();
    setStaging(true);
    Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
    routes.listJSON(Routes::json(listWith({}, {{100, "Renamed in staging"}})));
    fetchFixtureList();
    setStaging(false);
    EXPECT_EQ(fetched.count, 1);
    EXPECT_EQ(learnerProgramTitles(), before);
    bool renamed = false;
    for (const auto& program : all<NUVProgram>()) renamed = renamed || program->title() == "Renamed in staging";
    EXPECT_TRUE(renamed);
}

TEST_F(NUVProgramsNetworkServiceTest, OnlyProgramItemsOfAnyCaseListPrograms) {
    Value reply = Routes::parsedFixture("program-list.json");
    // A pointer into the reply itself, so the items pushed here are part of what is sent.
    Array* items = reply.dictionary()->find("recommendations")->array();
    items->push_back(Dictionary{{"recommendationType", "Program"}, {"ulmarProgramID", 50}, {"storeTrelbyId", 7}});
    items->push_back(Dictionary{{"recommendationType", "programs"}, {"ulmarProgramID", 60}, {"storeTrelbyId", 7}});
    // Without an integer id it lists (0, store): a program stored without one survives.
    items->push_back(Dictionary{{"recommendationType", "PROGRAM"}, {"storeTrelbyId", "7"}});
    routes.listJSON(Routes::json(reply));
    fetchFixtureList();
    // "Program" adds 50, "programs" is no match and leaves 60 out, and the item without an ID adds
    // 0 at the end; the order is that of the list.
    EXPECT_EQ(queryOf(requestsTo("/streaks/monthly")), "programIds=10,20,30,40,50,0");
}

TEST_F(NUVProgramsNetworkServiceTest, AOneProgramFetchReplacesOnlyThatProgramInTheList) {
    fetchFixtureList();
    // Two entries share program 10 but differ in store. A match on the program ID alone would also
    // remove "Other store"; only the entry for 10 and 7 may be replaced.
    setLearnerPrograms({Dictionary{{"ulmarProgramID", 10}, {"storeTrelbyId", 7}, {"title", "Old title"}},
                        Dictionary{{"ulmarProgramID", 10}, {"storeTrelbyId", 8}, {"title", "Other store"}},
                        Dictionary{{"ulmarProgramID", 99}, {"storeTrelbyId", 7}, {"title", "Beta"}}});
    Value reply = Routes::oneProgramReply(10);
    for (Value& item : *reply.dictionary()->find("recommendations")->array())
        if (item["recommendationType"] == Value("PROGRAM")) item.dictionary()->set("title", "Zeta");
    routes.program(10, BackendReply::json(Routes::json(reply)));
    Answer answer;
    fetchList(answer, 10, 7);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(learnerProgramTitles(), (std::vector<std::string>{"Beta", "Other store", "Zeta"}));
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300})) << "a one-program fetch removes nothing";

    // A reply that yields no program record only reorders the list.
    setLearnerPrograms({Dictionary{{"ulmarProgramID", 99}, {"title", "Zulu"}}, Dictionary{{"ulmarProgramID", 98}, {"title", "Alpha"}}});
    routes.program(10, BackendReply::json(R"({"recommendations":[]})"));
    Answer empty;
    fetchList(empty, 10, 7);
    // The list was set as Zulu, Alpha, so the swap shows that ordering happens although nothing
    // was added or removed.
    EXPECT_EQ(learnerProgramTitles(), (std::vector<std::string>{"Alpha", "Zulu"}));
}

// A one-program fetch joins the list the learner details hold, an empty one too; where they hold
// none it makes none and saves nothing.
TEST_F(NUVProgramsNetworkServiceTest, AOneProgramFetchMakesNoListWhereTheDetailsHoldNone) {
    using Saved = zova::NUVLearnerDetailsPersistentService;
    routes.program(10, BackendReply::json(Routes::json(Routes::oneProgramReply(10))));
    // Each call gets its own counter, so the single post is checked per fetch, also in the rounds
    // that leave no list.
    auto fetchOne = [&] {
        Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
        Answer answer;
        fetchList(answer, 10, 7);
        EXPECT_FALSE(answer.error);
        EXPECT_EQ(fetched.count, 1);
    };
    ASSERT_FALSE(holdsLearnerProgramList()) << "a fresh sign-in holds none";
    fetchOne();
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100})) << "the program is stored all the same";
    EXPECT_FALSE(holdsLearnerProgramList());

    // The list of a full fetch dropped again: the saved details stay as the full fetch left them.
    fetchFixtureList();
    // Dropped from the session's details; the copy saved by the full fetch still has its three
    // entries. Finding three afterwards shows that the one-program fetch did not save, since a
    // save would have written details without a list.
    dropLearnerProgramList();
    fetchOne();
    EXPECT_FALSE(holdsLearnerProgramList());
    auto saved = Saved::learnerDetails();
    ASSERT_TRUE(saved && saved->learnerPrograms);
    EXPECT_EQ(saved->learnerPrograms->size(), 3u);

    // An empty list is joined.
    setLearnerPrograms({});
    fetchOne();
    // No list and an empty list are different states: the empty one receives the fetched program
    // and is saved with its one entry.
    EXPECT_EQ(learnerProgramTitles(), (std::vector<std::string>{"Monthly Store Compliance"}));
    saved = Saved::learnerDetails();
    ASSERT_TRUE(saved && saved->learnerPrograms);
    EXPECT_EQ(saved->learnerPrograms->size(), 1u);
}

// A store that cannot be read must not be taken for an empty one, which would cost the learner the
// list. The chain still completes without an error and posts its notification.
TEST_F(NUVProgramsNetworkServiceTest, AFailedReadOfTheStoredProgramsLeavesTheList) {
    fetchFixtureList();
    const auto before = learnerProgramTitles();
    Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
    routes.listJSON(Routes::json(listWith({}, {{100, "Renamed"}})));
    zovatest::HoldGate streaks;
    routes.handler("GET", "/streaks/monthly",
                   streaks.holding([](const apitest::RecordedRequest&) { return BackendReply::json("[]"); }));
    Answer answer;
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, answer.completion());
    // The lock may be taken only once the chain has reached the streaks. By then the journeys have
    // been stored, so what the lock hits is the removal and the import.
    ASSERT_TRUE(apitest::waitFor([&] { return streaks.arrivals() >= 1; }));
    // Another connection holding the file locked makes the removal's and the import's reads fail.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(zova::NUVPersistentStore::commonDatabasePath().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    streaks.releaseAll();
    // An EXPECT rather than an ASSERT, so that the lock is released even when no answer comes.
    EXPECT_TRUE(answered(answer));
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(fetched.count, 1);
    EXPECT_EQ(learnerProgramTitles(), before);
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300}));
}

// Each bad reply of the list gives the outcome of its kind and leaves what is stored.
TEST_F(NUVProgramsNetworkServiceTest, BadListRepliesChangeNothing) {
    fetchFixtureList();
    const auto titles = learnerProgramTitles();
    // Takes the reply by value and returns the changed copy, so the table entries can be built in
    // place.
    auto ending = [](BackendReply reply, BackendReply::Ending end) {
        reply.ending = end;
        return reply;
    };
    // Two kinds of failure: no usable JSON arrived, which gives an error and stops before the
    // journeys, or JSON of the wrong shape, which gives no error, still fetches the journeys and
    // stops there.
    struct Case {
        const char* name;
        BackendReply reply;
        bool transport;  // the HTTP layer's error; otherwise nothing, no error
    } cases[] = {
        {"500 with HTML", BackendReply::text("<html><body>Internal error</body></html>", "text/html", 500), true},
        {"dropped", ending(BackendReply::json("{}"), BackendReply::Ending::Drop), true},
        {"time-out", ending(BackendReply::json(R"({"recommendations":)"), BackendReply::Ending::NeverEnds), true},
        {"not JSON", BackendReply::text("recommendations=none", "application/json"), true},
        {"a list", BackendReply::json("[]"), false},
        {"recommendations an object", BackendReply::json(R"({"recommendations":{"recommendationType":"PROGRAM"}})"), false},
        {"recommendations of texts", BackendReply::json(R"({"recommendations":["PROGRAM"]})"), false},
        {"recommendations null", BackendReply::json(R"({"recommendations":null})"), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
        backend().clearRequests();
        routes.list(c.reply);
        auto service = zova::NUVNetworkService::sharedService();
        // One second keeps the reply that does not end from holding the test up. The serializer
        // belongs to the shared service, so the interval is set back right after the fetch, before
        // the checks.
        service->requestSerializer()->setTimeoutInterval(1);
        Answer answer;
        fetchList(answer);
        service->requestSerializer()->setTimeoutInterval(std::nullopt);
        EXPECT_EQ(answer.error.has_value(), c.transport);
        EXPECT_FALSE(answer.cancelled());
        EXPECT_TRUE(answer.onCompletionQueue);
        EXPECT_EQ(fetched.count, 0);
        EXPECT_EQ(requestsTo("/program/level-journeys").size(), c.transport ? 0u : 1u);
        EXPECT_TRUE(requestsTo("/streaks/monthly").empty());
        EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300})) << "no program deleted";
        EXPECT_EQ(learnerProgramTitles(), titles);
    }
}

// The journeys' and the streaks' failures do not change the list's outcome, and store nothing.
TEST_F(NUVProgramsNetworkServiceTest, BadJourneyAndStreakRepliesLeaveTheListOutcome) {
    fetchFixtureList();
    struct Case {
        const char* name;
        const char* route;
        BackendReply reply;
    } cases[] = {
        {"journeys 500", "/program/level-journeys", BackendReply::text("<html>down</html>", "text/html", 500)},
        {"journeys not a list", "/program/level-journeys", BackendReply::json(R"({"programLevelJourneys":{"programId":10}})")},
        {"journeys a list", "/program/level-journeys", BackendReply::json(R"([{"programId":10,"levelId":501}])")},
        {"streaks 500", "/streaks/monthly", BackendReply::text("<html>down</html>", "text/html", 500)},
        {"streaks an object", "/streaks/monthly", BackendReply::json(R"({"programId":10,"count":99})")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the good replies back first, so that just the one route named by the case is bad.
        routes.useFixtures();
        // The handler keeps its own copy of the reply, as it stays registered beyond this pass of
        // the loop.
        routes.handler("GET", c.route, [reply = c.reply](const apitest::RecordedRequest&) { return reply; });
        Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
        Answer answer;
        fetchList(answer);
        EXPECT_FALSE(answer.error);
        EXPECT_EQ(fetched.count, 1);
        EXPECT_EQ(count<zova::NUVProgramLevelJourney>(), 3u);
        // 99 occurs in the unusable object reply; a streak with that count would mean the object
        // had been stored.
        for (const auto& streak : all<zova::NUVMonthlyStreak>()) EXPECT_NE(streak->count(), 99);
    }
}

// A cancelled request of the chain answers once with the cancellation, on the HTTP completion
// queue; nothing is imported or posted.
TEST_F(NUVProgramsNetworkServiceTest, ACancelledStepEndsTheChain) {
    // Nothing is fetched beforehand, and each pass leaves the store without programs, so the empty
    // checks hold for all three routes. Even at the last one, the streaks, no program exists yet,
    // since the import comes after it.
    for (const char* route : {"/program/list", "/program/level-journeys", "/streaks/monthly"}) {
        SCOPED_TRACE(route);
        routes.useFixtures();
        // An opened list that does not end keeps the request in flight, so there is something to
        // cancel.
        BackendReply endless = BackendReply::json("[");
        endless.ending = BackendReply::Ending::NeverEnds;
        routes.handler("GET", route, [endless](const apitest::RecordedRequest&) { return endless; });
        backend().clearRequests();
        Posts fetched(NUVProgramsNetworkService::ProgramsFetchedNotification);
        Answer answer;
        NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, answer.completion());
        // Cancelling before the request of this route has arrived would hit an earlier step.
        ASSERT_TRUE(apitest::waitFor([&] { return !requestsTo(route).empty(); }));
        settle();
        zova::NUVNetworkService::cancelAllRunningServices();
        ASSERT_TRUE(answered(answer));
        // Leaves time for a second completion or a late post, which the counts then rule out.
        settle(0.2);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.cancelled());
        EXPECT_TRUE(answer.onCompletionQueue);
        EXPECT_EQ(fetched.count, 0);
        EXPECT_TRUE(programIDs().empty());
        EXPECT_TRUE(learnerProgramTitles().empty());
    }
}

TEST_F(NUVProgramsNetworkServiceTest, HistoryKeepsTheCompletedTasksAndSublevels) {
    fetchFixtureList();
    Posts images(NUVProgramsNetworkService::StartFetchingProgramHistoryImagesNotification);
    Answer answer;
    fetchHistory(answer);
    EXPECT_FALSE(answer.error);
    // Waited for separately: the notification is not taken to have arrived by the time the
    // completion has.
    ASSERT_TRUE(apitest::waitFor([&] { return images.count > 0; }));
    EXPECT_TRUE(images.allOnMain);
    {
        std::lock_guard lock(images.mutex);
        EXPECT_EQ(images.userInfo.back(), Value(Dictionary{{"programID", 10}, {"storeTrelbyID", 7}}));
    }
    // Kept in a local for the whole test, because owner is an iterator into it and is still used
    // after the second fetch.
    auto program = all<NUVProgram>();
    auto owner = std::find_if(program.begin(), program.end(), [](const auto& p) { return p->recommendationID() == 100; });
    ASSERT_NE(owner, program.end());
    EXPECT_EQ((*owner)->historyBadges(), Routes::parsedFixture("program-history.json")["badges"]);
    struct Expected {
        std::int64_t recommendationID;
        std::optional<std::int64_t> sortDate;
        // The header is the month of the sort date, which is in milliseconds since 1970:
        // 1783900000000 is 12 July 2026, so "Jul 2026". The dates lie well inside their months, so
        // the time zone does not matter. Without a date there is no header.
        std::optional<std::string> month;
    } expected[] = {
        {2001, 1783900000000, "Jul 2026"},
        {3001, 1781300000000, "Jun 2026"},
        {3002, std::nullopt, std::nullopt},      // a sublevel without a completion date
        {2002, 1779000000000, "May 2026"},       // a completion date as text: the end date
    };
    auto history = (*owner)->history().objects();
    // Size and lookup work together: four entries and four different IDs found leave no room for
    // an extra record. The lookup goes by ID, as the order of the records is not part of the
    // check.
    ASSERT_EQ(history.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.recommendationID);
        auto entry = std::find_if(history.begin(), history.end(),
                                  [&](const auto& h) { return h->recommendationID() == e.recommendationID; });
        ASSERT_NE(entry, history.end());
        EXPECT_EQ((*entry)->sortOrderDate(), e.sortDate);
        EXPECT_EQ((*entry)->sectionHeaderTitle(), e.month);
        EXPECT_EQ((*entry)->program(), *owner);
    }
    auto walk = std::find_if(history.begin(), history.end(), [](const auto& h) { return h->recommendationID() == 2001; });
    EXPECT_EQ((*walk)->title(), "Safety & Security Walk");
    EXPECT_EQ((*walk)->titleDesc(), "Walk the floor <daily>");
    EXPECT_EQ((*walk)->portraitImageURL(), "https://cdn.zova.example/history/walk%20portrait.png");
    EXPECT_EQ((*walk)->ulmarTaskID(), 12001);
    EXPECT_EQ((*walk)->isMandatory(), true);

    // A second fetch leaves only its records; no badges clear them.
    routes.history(10, BackendReply::json(
                           R"({"recommendations":[{"recommendationID":3001,"recommendationType":"SUBLEVEL","ulmarCompletion":1}]})"));
    Answer second;
    fetchHistory(second);
    EXPECT_EQ(count<NUVProgramHistory>(), 1u);
    // Read through the object held since before the second fetch, so the change has to reach
    // existing instances, not just the database row.
    EXPECT_FALSE((*owner)->historyBadges());
}

TEST_F(NUVProgramsNetworkServiceTest, BadHistoryRepliesStoreNothing) {
    fetchFixtureList();
    Answer first;
    fetchHistory(first);
    // Four records from the good reply; the same number after each bad one shows that the old
    // history is not cleared before the new reply proves usable.
    const std::size_t stored = count<NUVProgramHistory>();
    ASSERT_EQ(stored, 4u);
    struct Case {
        const char* name;
        BackendReply reply;
        bool error;
    } cases[] = {
        {"500", BackendReply::text("<html>down</html>", "text/html", 500), true},
        {"a list", BackendReply::json("[]"), false},
        {"recommendations a text", BackendReply::json(R"({"recommendations":"none"})"), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.history(10, c.reply);
        Posts images(NUVProgramsNetworkService::StartFetchingProgramHistoryImagesNotification);
        Answer answer;
        fetchHistory(answer);
        EXPECT_EQ(answer.error.has_value(), c.error);
        EXPECT_EQ(images.count, 0);
        EXPECT_EQ(count<NUVProgramHistory>(), stored);
    }
}

TEST_F(NUVProgramsNetworkServiceTest, RegistrationStoresItsTimesAndMovesAnOptOut) {
    fetchFixtureList();
    Posts alerts(zova::AlertsDataSource::AlertCountUpdatedNotification);
    Posts optedIn(NUVProgramsNetworkService::UserOptedInProgramNotification);
    Posts optedOut(NUVProgramsNetworkService::UserOptedOutOfProgramNotification);
    // Runs one registration to its end and returns reply, error and whether it ended on the main
    // thread. The completion writes to locals by reference, so the wait must finish before they go
    // out of scope. calls is raised last: once it is seen above zero, the other three are already
    // written.
    auto registerFor = [&](bool optIn, std::int64_t programID, std::int64_t storeID) {
        std::atomic<int> calls{0};
        std::optional<Dictionary> reply;
        std::optional<platform::Error> error;
        bool onMain = false;
        NUVProgramsNetworkService::selfProgramRegistrationWithOptIn(optIn, programID, storeID, [&](const auto& r, const auto& e) {
            reply = r;
            error = e;
            onMain = platform::isMainThread();
            ++calls;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        settle();
        EXPECT_EQ(calls, 1);
        return std::make_tuple(reply, error, onMain);
    };

    routes.registration(BackendReply::json(R"({"optInTimestamp":1784100000000,"status":"OK"})"));
    auto [reply, error, onMain] = registerFor(true, 30, 7);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["status"], Value("OK"));
    EXPECT_FALSE(error);
    EXPECT_TRUE(onMain);
    auto body = platform::JSON::parse(requestsTo("/program/registration").back().body);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, Value(Dictionary{{"type", "Opt_In"}, {"ulmarProgramID", 30}, {"storeTrelbyId", 7}}));
    EXPECT_EQ(NUVProgramPersistenceService::fetchProgramByUlmarProgramID(30, 7)->optInTimestamp(), 1784100000000);
    // Waited for, as the alerts may be regenerated after the completion; the opt-in post is
    // expected to have come already.
    EXPECT_TRUE(apitest::waitFor([&] { return alerts.count == 1; })) << "the alerts are regenerated";
    EXPECT_EQ(optedIn.count, 1);

    // The opt-out's record goes to the end, not visible, and the list is ordered again.
    routes.registration(BackendReply::json(R"({"optOutTimestamp":1784120000000})"));
    setLearnerPrograms({Dictionary{{"ulmarProgramID", 10}, {"storeTrelbyId", 7}, {"title", "B"}, {"isVisible", true}},
                        Dictionary{{"ulmarProgramID", 10}, {"storeTrelbyId", 7}, {"title", "B duplicate"}},
                        Dictionary{{"ulmarProgramID", 20}, {"storeTrelbyId", 7}, {"title", "B"}},
                        Dictionary{{"ulmarProgramID", 30}, {"storeTrelbyId", 7}, {"title", "A"}}});
    // Both entries for 10 and 7 leave, and one returns at the end with isVisible off: B (20), A
    // (30), B (10). Ordering by title must keep equal titles in sequence, which gives A (30), B
    // (20), B (10) and so program 10 at index 2.
    auto [outReply, outError, outOnMain] = registerFor(false, 10, 7);
    EXPECT_TRUE(outReply);
    EXPECT_EQ(optedOut.count, 1);
    auto details = zova::NUVAppSession::sharedSession().learnerDetails();
    ASSERT_TRUE(details->learnerPrograms);
    ASSERT_EQ(details->learnerPrograms->size(), 3u);
    EXPECT_EQ(learnerProgramTitles(), (std::vector<std::string>{"A", "B", "B"}));
    EXPECT_EQ((*details->learnerPrograms)[2]->programID(), Value(10)) << "moved behind the other of its title";
    EXPECT_FALSE((*details->learnerPrograms)[2]->isVisible());
    EXPECT_EQ(NUVProgramPersistenceService::fetchProgramByUlmarProgramID(10, 7)->optOutTimestamp(), 1784120000000);
    EXPECT_EQ(zova::NUVLearnerDetailsPersistentService::learnerDetails()->learnerPrograms->size(), 3u);

    // Not in the list: ordered and saved all the same.
    setLearnerPrograms({Dictionary{{"ulmarProgramID", 20}, {"title", "Z"}}, Dictionary{{"ulmarProgramID", 30}, {"title", "A"}}});
    (void)registerFor(false, 77, 7);
    EXPECT_EQ(learnerProgramTitles(), (std::vector<std::string>{"A", "Z"}));
    // The counter runs on through the test: each of the three opt-outs adds one, with or without
    // an entry or a list to change.
    EXPECT_EQ(optedOut.count, 2);

    // No list: none is made; the details are saved all the same.
    dropLearnerProgramList();
    (void)registerFor(false, 10, 7);
    EXPECT_FALSE(holdsLearnerProgramList());
    auto savedWithout = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(savedWithout);
    EXPECT_FALSE(savedWithout->learnerPrograms) << "saved after the list of two was";
    EXPECT_EQ(optedOut.count, 3);

    // A reply that is no object: nothing and no error; a failure: the error.
    routes.registration(BackendReply::json("[]"));
    auto [listReply, listError, listOnMain] = registerFor(true, 30, 7);
    EXPECT_FALSE(listReply);
    EXPECT_FALSE(listError);
    routes.registration(BackendReply::json(R"({"errorCode":"FAILED"})", 500));
    auto [failedReply, failedError, failedOnMain] = registerFor(true, 30, 7);
    EXPECT_FALSE(failedReply);
    EXPECT_TRUE(failedError);
    // Still the one post from the first registration: neither the unusable reply nor the failure
    // counts as an opt-in.
    EXPECT_EQ(optedIn.count, 1);
}

TEST_F(NUVProgramsNetworkServiceTest, TheStagingListGoesOnAFreshServiceWithBothHeaders) {
    // Returns the programs and the error of one staging fetch. The counter rises after both are
    // written, so the wait cannot end on half an answer.
    auto stagingList = [&] {
        std::atomic<int> calls{0};
        std::optional<NUVProgramsNetworkService::LearnerPrograms> programs;
        std::optional<platform::Error> error;
        NUVProgramsNetworkService::fetchListOfProgramsForStagingWithCompletion([&](const auto& p, const auto& e) {
            programs = p;
            error = e;
            ++calls;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        settle();
        EXPECT_EQ(calls, 1);
        return std::make_pair(programs, error);
    };
    auto [programs, error] = stagingList();
    EXPECT_FALSE(error);
    ASSERT_TRUE(programs);
    std::vector<std::string> titles;
    for (const auto& program : *programs) titles.push_back(program->programTitle()->textValue().value_or(""));
    // Compared in order, so the index checks that follow refer to "Customer Care (staged)" at 0
    // and "Monthly Store Compliance" at 1.
    EXPECT_EQ(titles, (std::vector<std::string>{"Customer Care (staged)", "Monthly Store Compliance", "Visual Standards (staged)"}));
    EXPECT_FALSE((*programs)[0]->isPublished());
    EXPECT_TRUE((*programs)[1]->isPublished());

    // The shared service's headers are as they were.
    routes.historySummary(BackendReply::json("[]"));
    std::atomic<bool> summarized{false};
    // A request on the ordinary path after the staging one: were the staging headers set on the
    // shared service, they would show up here.
    NUVProgramsNetworkService::fetchProgramHistoryInfoWithCompletion([&](const auto&, const auto&) { summarized = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return summarized.load(); }));
    auto summary = requestsTo("/misc/program/history");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_FALSE(summary[0].header("Scope"));
    EXPECT_FALSE(summary[0].header("Stage"));
    EXPECT_EQ(summary[0].header("Auth-Token"), "auth-501");

    // An empty list, an object in place of the list, and a bare list are treated alike: no
    // programs and no error. The empty list gives nothing rather than an empty result.
    for (const char* reply : {R"({"programs":[]})", R"({"programs":{"title":"x"}})", "[]"}) {
        SCOPED_TRACE(reply);
        routes.staging(BackendReply::json(reply));
        auto [none, noError] = stagingList();
        EXPECT_FALSE(none);
        EXPECT_FALSE(noError);
    }
    routes.staging(BackendReply::json("{}", 500));
    EXPECT_TRUE(stagingList().second);
}

// Only a list of objects is handed over; the other JSON shapes tried give neither list nor error,
// and a failed request gives the error alone.
TEST_F(NUVProgramsNetworkServiceTest, TheHistorySummaryIsHandedOverAsReceived) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool list;
        bool error;
    } cases[] = {
        {"a list of objects", BackendReply::json(R"([{"programId":10,"completed":3}])"), true, false},
        {"an object", BackendReply::json(R"({"programId":10})"), false, false},
        {"a list of numbers", BackendReply::json("[1,2]"), false, false},
        {"500", BackendReply::text("<html>down</html>", "text/html", 500), false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.historySummary(c.reply);
        std::atomic<int> calls{0};
        std::optional<Array> history;
        std::optional<platform::Error> error;
        NUVProgramsNetworkService::fetchProgramHistoryInfoWithCompletion([&](const auto& h, const auto& e) {
            history = h;
            error = e;
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(history.has_value(), c.list);
        EXPECT_EQ(error.has_value(), c.error);
        if (c.list) {
            EXPECT_EQ(Value(*history), *platform::JSON::parse(R"([{"programId":10,"completed":3}])"));
        }
    }
}

}  // namespace
}  // namespace programservicetest
