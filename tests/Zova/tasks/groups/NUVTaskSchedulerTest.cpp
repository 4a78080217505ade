#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "TaskGroupsTestSupport.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/tasks/groups/NUVTaskBlocks.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "tests/Zova/tasks/ErrorStatus.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace groupstest {
namespace {

using zova::NUVTaskBlocks;
using zova::NUVTaskQSKScheduler;
using zova::NUVTaskScheduler;
using Group = NUVTaskQSKScheduler::Group;
using Kind = platform::DispatchQueue::Kind;

// The argument brings its own leading slash, as in route("/learner").
std::string route(const std::string& path) { return std::string(DemoTenant::BasePath) + path; }

// Where the first entry naming the path (or stand-in) is in the log, or -1.
long at(const std::vector<std::string>& lines, const std::string& what) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The text must match a whole entry or everything after a space: "/streaks/levels" finds
        // "GET /streaks/levels", and "slot saved" matches its entry exactly. A path with a varying
        // last part needs position instead.
        if (line == what || line.ends_with(" " + what)) return static_cast<long>(i);
    }
    return -1;
}

// The helpers below write to the shared session, so a setting lasts beyond the call that made it.
// A test that depends on view-as or staging sets it explicitly.
class NUVTaskSchedulerTest : public TaskGroupsTest {
protected:
    // Runs one task alone on a serial group and hands back its list.
    ErrorList runTask(NUVTaskQSKScheduler::TaskFactory make) {
        GroupResult result;
        NUVTaskQSKScheduler::executeGroup(Group{"test.task", Kind::Serial, {{std::move(make), nullptr}}}, result.completion());
        // A fatal assertion would return without a value, which a function with a result cannot
        // do, so a timeout is recorded here and the list is returned all the same.
        EXPECT_TRUE(result.wait());
        return result.list();
    }
    void viewAs(bool on) {
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->viewAsOn = on;
        selection->learnerID = 2002;
        // Switching off removes the selection altogether, whereas staging(false) below stores a
        // selection whose flag is off.
        zova::NUVAppSession::sharedSession().setViewAsSelection(on ? selection : nullptr);
    }
    void staging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }
};

// Listed in the order in which they must run; the test compares each entry with the one before it.
const std::vector<std::string> RequiredSerial = {"/learner",         "/assets",          "slot recommendations",
                                                 "slot categories",  "/achievements/badges", "/program/list"};
// The order in this list carries no meaning: each entry only has to come after the whole serial
// half.
const std::vector<std::string> RequiredConcurrent = {"slot zovaplus", "/events/list",  "slot spotlights",
                                                     "/achievements/xp", "/leaderboard/list", "/streaks/levels",
                                                     "slot saved",    "slot liked",    "slot devices"};

TEST_F(NUVTaskSchedulerTest, RequiredGroupRunsItsSerialHalfInOrderThenItsConcurrentHalf) {
    GroupResult result;
    NUVTaskScheduler::executeRequiredTasksCompletion(result.completion());
    ASSERT_TRUE(result.wait());
    EXPECT_FALSE(result.onMain);
    auto lines = log();
    // A missing step is reported as -1, so starting from -1 with a strict comparison makes even a
    // missing first step fail.
    long last = -1;
    for (const auto& step : RequiredSerial) {
        long where = at(lines, step);
        EXPECT_GT(where, last) << step << " out of order in\n" << joined(lines);
        // Taking the maximum keeps the mark from falling back after a missing or misplaced step,
        // so later steps are still held to the furthest position seen.
        last = std::max(last, where);
    }
    // After the loop, last is the position of the latest serial step, so one comparison for each
    // entry covers the whole serial half.
    for (const auto& step : RequiredConcurrent) EXPECT_GT(at(lines, step), last) << step << " in\n" << joined(lines);
    // Nothing of the other groups.
    for (const char* other : {"slot feedbackCategories", "slot acknowledge", "/localizations/", "/configuration"})
        EXPECT_EQ(at(lines, other), -1) << other << " in\n" << joined(lines);
}

TEST_F(NUVTaskSchedulerTest, ConcurrentHalfRunsItsTasksSideBySide) {
    zovatest::HoldGate gate;
    const std::vector<std::string> held = {"/events/list", "/leaderboard/list", "/streaks/levels", "/achievements/xp"};
    for (const auto& path : held)
        backend().setHandler("GET", route(path),
                             gate.holding([](const RecordedRequest&) { return BackendReply::json("{}"); }));
    GroupResult result;
    NUVTaskScheduler::executeAsynchronousRequiredTasksCompletion(result.completion());
    // All four wait at the back end at the same time: none waited for another.
    EXPECT_TRUE(gate.waitForArrivals(held.size())) << joined(log());
    // The completion must wait for the held tasks, even though others of the group may have ended.
    EXPECT_EQ(result.calls, 0);
    gate.releaseAll();
    ASSERT_TRUE(result.wait());
    EXPECT_EQ(result.calls, 1);
}

TEST_F(NUVTaskSchedulerTest, OverlappingCompositeGroupsBothFinish) {
    // Two composite runs at once, each concurrent half with tasks blocked at the back end: more
    // blocked threads than the pool starts with, and neither run waits for the other.
    zovatest::HoldGate gate;
    // Four routes are held and two runs ask for each of them, so the test waits for 2 * 4 = 8
    // arrivals. They can only come together if both concurrent halves are under way at once.
    const std::vector<std::string> held = {"/events/list", "/leaderboard/list", "/streaks/levels", "/achievements/xp"};
    for (const auto& path : held)
        backend().setHandler("GET", route(path), gate.holding([](const RecordedRequest&) { return BackendReply::json("{}"); }));
    GroupResult required, clearCache;
    NUVTaskScheduler::executeRequiredTasksCompletion(required.completion());
    NUVTaskScheduler::executeClearCacheAndSyncTasksCompletion(clearCache.completion());
    // The main loop runs meanwhile: the serial halves' imports save on the main context.
    EXPECT_TRUE(waitFor([&] { return gate.arrivals() >= 2 * held.size(); }, 60)) << joined(log());
    gate.releaseAll();
    ASSERT_TRUE(required.wait());
    ASSERT_TRUE(clearCache.wait());
    // Each run keeps its own count, so a completion delivered to the wrong run or delivered twice
    // would show.
    EXPECT_EQ(required.calls, 1);
    EXPECT_EQ(clearCache.calls, 1);
}

// The profile and program list tasks depend on the session. At launch the profile is asked only
// with view-as on, and programs are left out while staging is on. The language switch asks for
// both even with staging on.
TEST_F(NUVTaskSchedulerTest, ConditionsAreReadWhenTheHalfIsBuilt) {
    struct Case {
        const char* name;
        std::function<void(NUVTaskScheduler::Completion)> group;
        // The first pair is the session state to set up, the second pair says which of the two
        // conditional requests must appear.
        bool viewAs, staging;
        bool profile, programs;
    } cases[] = {
        {"launch", NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion, false, false, false, true},
        {"launch view-as", NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion, true, false, true, true},
        {"launch staging", NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion, false, true, false, false},
        {"staging switch", NUVTaskScheduler::executeSynchronousStagingSwitchTasksCompletion, false, true, false, false},
        {"For You", NUVTaskScheduler::executeSynchronousForYouRefreshTasksCompletion, false, true, false, false},
        {"For You, staging off", NUVTaskScheduler::executeSynchronousForYouRefreshTasksCompletion, false, false, false, true},
        {"language switch, staging", NUVTaskScheduler::executeSynchronousLanguageSwitchTasksCompletion, false, true, true, true},
    };
    for (auto& c : cases) {
        // Both settings are written in each round, because those of the previous case would
        // otherwise still be in the session.
        viewAs(c.viewAs);
        staging(c.staging);
        clearLog();
        GroupResult result;
        c.group(result.completion());
        ASSERT_TRUE(result.wait()) << c.name;
        auto lines = log();
        // Comparing two booleans checks presence and absence alike: an unwanted request fails just
        // as a missing one does.
        EXPECT_EQ(at(lines, "/learner") >= 0, c.profile) << c.name << "\n" << joined(lines);
        EXPECT_EQ(at(lines, "/program/list") >= 0, c.programs) << c.name << "\n" << joined(lines);
        // Assets depend on neither setting. Finding them also shows that the group really ran in
        // the cases that expect neither conditional request.
        EXPECT_GE(at(lines, "/assets"), 0) << c.name;
    }
}

TEST_F(NUVTaskSchedulerTest, LaunchFiltersProfileErrorsByTheirResponses) {
    auto withStatus = [](int status) {
        // Builds the nested form in which a failed response is attached to an error: the response
        // dictionary sits under the serializer's key and holds the status code.
        platform::Dictionary info{{platform::HTTPResponseSerializer::FailingResponseKey,
                                   platform::Dictionary{{"URL", "http://x/"}, {"statusCode", status}}}};
        return platform::Error("NUVDomain", status, info);
    };
    // Carries no response, unlike the errors made by withStatus.
    platform::Error bare("NUVDomain", 7);
    // The filter keeps or drops the list as a whole. A lone error without a response or a list of
    // only 502 responses gives 0, while 502, bare, 500 keeps all 3, because one response with
    // another status is enough.
    struct Case {
        const char* name;
        ErrorList errors;
        std::size_t kept;
    } cases[] = {
        {"no response", {bare}, 0},
        {"all 502", {withStatus(502), withStatus(502)}, 0},
        {"502 then 500", {withStatus(502), bare, withStatus(500)}, 3},
        {"401", {withStatus(401)}, 1},
        {"none", {}, 0},
    };
    for (auto& c : cases) EXPECT_EQ(NUVTaskScheduler::launchProfileErrors(c.errors).size(), c.kept) << c.name;

    // End to end: a 502 of the profile leaves the launch list empty, a 500 does not.
    viewAs(true);
    // View-as is on so that the launch group asks for the profile at all; without it neither
    // status could reach the list.
    for (int status : {502, 500}) {
        backend().setReply("GET", route("/learner"), BackendReply::json(R"({"error":"x"})", status));
        GroupResult result;
        NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion(result.completion());
        ASSERT_TRUE(result.wait());
        bool profileError = false;
        // Looks for this status only, so errors of other launch tasks do not affect the result.
        for (const auto& error : result.list()) profileError = profileError || zovatest::codeOrStatus(error) == status;
        EXPECT_EQ(profileError, status == 500) << status;
    }
}

TEST_F(NUVTaskSchedulerTest, LaunchLeavesLocalizationOutForTwoHoursAlsoAfterAFailure) {
    // Starts from the current time and then moves only through advance, so the two-hour limit can
    // be hit to the second.
    platform::Clock::shared().useManualTime(platform::Clock::shared().now());
    // The advances add up to 0, 7199, 7200 and 7260 seconds. The failed request at 0 already
    // starts the pause, so 7199 is still silent. 7200 is exactly two hours and asks again, and
    // that request starts a new pause which covers 7260.
    struct Step {
        double advance;
        bool fails;
        bool asked;
    } steps[] = {{0, true, true}, {7199, false, false}, {1, false, true}, {60, false, false}};
    for (auto& step : steps) {
        platform::Clock::shared().advance(step.advance);
        if (step.fails)
            backend().setReply("GET", route("/localizations/*"), BackendReply::json(R"({"error":"x"})", 500));
        else
            world().tenant.install(backend());
        clearLog();
        GroupResult result;
        NUVTaskScheduler::executeAsynchronousAppLaunchTasksCompletion(result.completion());
        ASSERT_TRUE(result.wait());
        // Searches with the verb and the path up to the slash, because the last part of the route
        // varies.
        EXPECT_EQ(position(log(), "GET /localizations/") >= 0, step.asked)
            << step.advance << "\n" << joined(log());
    }
    // The clock is shared by the whole process, so it goes back to system time for the tests that
    // follow.
    platform::Clock::shared().useSystemTime();
}

TEST_F(NUVTaskSchedulerTest, CriticalGroupFailsWhenEitherFetchFails) {
    struct Case {
        const char* name;
        // Null leaves the tenant's normal replies in place, which gives the case without a
        // failure.
        const char* failingRoute;
        bool failed;
    } cases[] = {{"both succeed", nullptr, false},
                 {"configuration fails", "/configuration", true},
                 {"localization fails", "/localizations/*", true}};
    for (auto& c : cases) {
        // Removes the failing reply of the previous case, so that only one of the two routes fails
        // at a time.
        world().tenant.install(backend());
        if (c.failingRoute) backend().setReply("GET", route(c.failingRoute), BackendReply::json("{}", 500));
        GroupResult result;
        NUVTaskScheduler::executeAllCriticalTasksCompletion(result.completion());
        ASSERT_TRUE(result.wait()) << c.name;
        EXPECT_EQ(!result.list().empty(), c.failed) << c.name;
    }
}

TEST_F(NUVTaskSchedulerTest, LocalizationWithoutLocalesFailsAtOnceAndSavedStringsEmptyTheCache) {
    // Works on a copy of the session's learner details; the change takes effect when the copy is
    // set on the session.
    auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
    // Kept so that the second part of the test can restore the locales after the failure has been
    // checked.
    auto withLocales = details->availableLocales;
    details->availableLocales = std::nullopt;
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    auto errors = runTask(NUVTaskBlocks::localizationCompletion);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "NUVDomain");
    EXPECT_EQ(errors[0].code, -1);
    EXPECT_EQ(errors[0].localizedDescription(), "Available localizations is zero");
    // The task must fail before it sends anything, so the log holds no localization request.
    EXPECT_EQ(position(log(), "GET /localizations/"), -1);

    details->availableLocales = withLocales;
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    errors = runTask(NUVTaskBlocks::localizationCompletion);
    EXPECT_TRUE(errors.empty()) << errors.front().localizedDescription();
    EXPECT_GE(position(log(), "GET /localizations/"), 0);

    // Saved strings empty the localizer's cache (on the main thread); strings that cannot be
    // saved are reported and leave it.
    auto& localizer = zova::NUVLocalization::sharedLocalizer();
    // The predicate is never true, so the main run loop turns for the full 0.1 seconds and handles
    // work that was posted to the main thread.
    auto settle = [] { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1); };
    // The successful fetch above may still have its cache reset waiting on the main thread.
    // Letting it run now keeps it from emptying the cache that the next lookup fills.
    settle();
    (void)localizer.localizedStringForKey("NUV.ANY.KEY");
    // Makes sure the lookup has filled the cache; otherwise finding it empty later would prove
    // nothing.
    ASSERT_TRUE(localizer.zovaLocalizations());
    errors = runTask(NUVTaskBlocks::localizationCompletion);
    // The reset happens on the main thread and can come after the task's completion, so the loop
    // has to turn before the cache is checked.
    settle();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(localizer.zovaLocalizations());

    (void)localizer.localizedStringForKey("NUV.ANY.KEY");
    ASSERT_TRUE(localizer.zovaLocalizations());
    // Valid JSON with status 200, but the locale holds a string where tables are expected, so the
    // request succeeds and saving fails.
    backend().setReply("GET", route("/localizations/*"), BackendReply::json(R"({"en_US":"no tables"})"));
    errors = runTask(NUVTaskBlocks::localizationCompletion);
    settle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9000);
    // A failed save must leave the strings already loaded usable.
    EXPECT_TRUE(localizer.zovaLocalizations());
}

// Runs each task alone with one route's reply replaced, so that a reported error can only come
// from that reply or from the task itself.
TEST_F(NUVTaskSchedulerTest, EachTaskReportsWhatItsServiceReported) {
    struct Case {
        const char* name;
        NUVTaskQSKScheduler::TaskFactory make;
        const char* method;
        const char* path;
        BackendReply reply;
        std::optional<std::int64_t> code;  // none: an empty list
    } cases[] = {
        {"events 204 is the service's retry", NUVTaskBlocks::eventsCompletion, "GET", "/events/list", BackendReply::json("", 204), std::nullopt},
        {"events failure", NUVTaskBlocks::eventsCompletion, "GET", "/events/list", BackendReply::json("[1]", 200), 9000},
        {"leaderboards failure", NUVTaskBlocks::leaderboardWithCompletion, "GET", "/leaderboard/list", BackendReply::json("{}", 500), 500},
        {"leaderboards success", NUVTaskBlocks::leaderboardWithCompletion, "GET", "/leaderboard/list", BackendReply::json("{}"), std::nullopt},
        {"assets failure", NUVTaskBlocks::contentAssetsCompletion, "GET", "/assets", BackendReply::json("[]"), 9000},
        {"configuration failure", NUVTaskBlocks::configurationCompletion, "GET", "/configuration", BackendReply::json("{}", 503), 503},
        {"points failure", NUVTaskBlocks::achievementsCompletion, "GET", "/achievements/xp", BackendReply::json("{}", 500), 500},
    };
    for (auto& c : cases) {
        world().tenant.install(backend());
        // Replaces one reply after the tenant's routes have been installed; in the opposite order
        // the normal reply could take its place.
        backend().setReply(c.method, route(c.path), c.reply);
        auto errors = runTask(c.make);
        if (!c.code) {
            EXPECT_TRUE(errors.empty()) << c.name << ": " << errors.front().localizedDescription();
        } else {
            // Exactly one error: a task must neither lose its service's error nor report it twice.
            ASSERT_EQ(errors.size(), 1u) << c.name;
            // The table mixes two kinds of number. A 500 or 503 is the status of the reply, while
            // 9000 is the error's own code, since those replies arrive with status 200.
            EXPECT_EQ(zovatest::codeOrStatus(errors[0]), *c.code) << c.name << ": " << errors[0].localizedDescription();
        }
    }
}

TEST_F(NUVTaskSchedulerTest, StreaksRunThreeChainsAndNeverReportTheBoostTopics) {
    backend().setReply("GET", route("/streaks/boostTopics"), BackendReply::json("{}", 500));
    backend().setReply("GET", route("/streaks/levels"), BackendReply::json(R"({"streakLevels":[]})"));
    backend().setReply("GET", route("/streaks/weekly"), BackendReply::json("{}"));
    standIns_->fail("boostOfTheWeek", platform::Error("NUVDomain", 42));
    std::atomic<int> posted{0};
    std::atomic<bool> postedOnMain{false};
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVTaskBlocks::StreaksFetchedNotification, nullptr, nullptr, [&](const platform::Notification&) {
            // Stored before posted is raised, so a test that sees the count also sees the thread
            // of that post.
            postedOnMain = platform::isMainThread();
            ++posted;
        });
    auto errors = runTask(NUVTaskBlocks::fetchStreaksCompletion);
    // Joins the descriptions first, so that a wrong number of errors shows which ones were
    // reported.
    std::string described;
    for (const auto& error : errors) described += error.localizedDescription() + "\n";
    ASSERT_EQ(errors.size(), 1u) << described;
    EXPECT_EQ(errors[0].code, 42);
    auto lines = log();
    // Boost topics fails with 500 and the boost of the week is still asked after it, so the
    // failure does not end that chain.
    EXPECT_LT(at(lines, "/streaks/boostTopics"), at(lines, "slot boostOfTheWeek")) << joined(lines);
    EXPECT_GE(at(lines, "/streaks/levels"), 0);
    EXPECT_GE(at(lines, "/streaks/weekly"), 0);
    // The notification is not tied to the task's completion, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(waitFor([&] { return posted > 0; }));
    EXPECT_TRUE(postedOnMain);
}

TEST_F(NUVTaskSchedulerTest, AcknowledgeAndDeviceListNeverReportErrors) {
    standIns_->fail("acknowledge", platform::Error("NUVDomain", 1));
    standIns_->fail("devices", platform::Error("NUVDomain", 2));
    EXPECT_TRUE(runTask(NUVTaskBlocks::acknowledgeStoreUpdateCompletion).empty());
    EXPECT_TRUE(runTask(NUVTaskBlocks::registedDeviceListWithCompletion).empty());
    // An empty list would also result if the tasks had never run; the log entries show that both
    // calls were made and their errors dropped.
    EXPECT_GE(at(log(), "slot acknowledge"), 0);
    EXPECT_GE(at(log(), "slot devices"), 0);
}

TEST_F(NUVTaskSchedulerTest, AFailedReSignInWithoutAnErrorIsStillAnError) {
    // The account path's refusal carries no error object of its own.
    auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
    // These two fields lead the learner details task to a sign-in request at the authentication
    // route, which the reply below refuses.
    details->isKeyloomLogin = true;
    details->pdToken = "expired";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    backend().setReply("POST", route("/authentication"), BackendReply::json("{}", 401));
    auto errors = runTask(NUVTaskBlocks::learnerDetailsCompletion);
    // The task has to supply an error itself, since an empty list would make the refusal look like
    // success.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "NUVDomain");
    EXPECT_EQ(errors[0].code, -1);
    EXPECT_EQ(errors[0].localizedDescription(), "Unknown error");
}

// Every row names a task and a route it asks. Holding that route keeps the task unfinished until
// the cancellation comes.
TEST_F(NUVTaskSchedulerTest, CancelledRunsCompleteWithTheCancellation) {
    struct Case {
        const char* name;
        NUVTaskQSKScheduler::TaskFactory make;
        const char* method;
        const char* path;
    } cases[] = {
        {"learner details", NUVTaskBlocks::learnerDetailsCompletion, "POST", "/authentication"},
        {"profile", NUVTaskBlocks::profileDetailsCompletion, "GET", "/learner"},
        {"configuration", NUVTaskBlocks::configurationCompletion, "GET", "/configuration"},
        {"localization", NUVTaskBlocks::localizationCompletion, "GET", "/localizations/*"},
        {"assets", NUVTaskBlocks::contentAssetsCompletion, "GET", "/assets"},
        {"events", NUVTaskBlocks::eventsCompletion, "GET", "/events/list"},
        {"programs", NUVTaskBlocks::programsListCompletion, "GET", "/program/list"},
        {"points", NUVTaskBlocks::achievementsCompletion, "GET", "/achievements/xp"},
        {"badges", NUVTaskBlocks::achievementBadgesCompletion, "GET", "/achievements/badges"},
        {"leaderboards", NUVTaskBlocks::leaderboardWithCompletion, "GET", "/leaderboard/list"},
        {"streaks", NUVTaskBlocks::fetchStreaksCompletion, "GET", "/streaks/levels"},
        {"communications", NUVTaskBlocks::communicationAssetsCompletion, "GET", "/communication"},
        {"peers",
         [](NUVTaskQSKScheduler::TaskCallback callback) {
             // Binds the leaderboard arguments, so that the call fits the factory signature that
             // takes only a callback.
             return NUVTaskBlocks::peerListForLeaderboard(3, 4, std::nullopt, std::move(callback));
         },
         "GET", "/leaderboard/peers/*"},
        {"improve my rank",
         [](NUVTaskQSKScheduler::TaskCallback callback) {
             return NUVTaskBlocks::improveMyRankDataForLeaderboard(3, 4, std::move(callback));
         },
         "GET", "/leaderboard/improve/*"},
    };
    for (auto& c : cases) {
        world().tenant.install(backend());
        // A new gate for each case, so the arrival waited for below belongs to this case's task.
        zovatest::HoldGate gate;
        backend().setHandler(c.method, route(c.path), gate.holding([](const RecordedRequest&) { return BackendReply::json("{}"); }));
        GroupResult result;
        // Starts the group directly instead of through runTask, which would block until the task
        // ended and leave no chance to cancel in between.
        NUVTaskQSKScheduler::executeGroup(Group{"test.cancel", Kind::Serial, {{c.make, nullptr}}}, result.completion());
        // Cancelling before the request has arrived might find nothing running, so the arrival
        // comes first.
        ASSERT_TRUE(gate.waitForArrivals(1)) << c.name << "\n" << joined(log());
        zova::NUVNetworkService::cancelAllRunningServices();
        // The reply is still held here, so the run can only complete through the cancellation.
        ASSERT_TRUE(result.wait()) << c.name;
        bool cancelled = false;
        for (const auto& error : result.list()) cancelled = cancelled || zova::NUVNetworkService::isCancellation(error);
        EXPECT_TRUE(cancelled) << c.name;
        // Released only after the result is checked. The wait that follows lets running services
        // drop to zero, so the next case does not cancel leftovers of this one.
        gate.releaseAll();
        (void)waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
    }
}

TEST_F(NUVTaskSchedulerTest, SmallGroups) {
    // Communication assets: nothing asked, an empty list at once, on the run's queue.
    GroupResult communications;
    NUVTaskScheduler::executeCommunicationAssetsTaskCompletion(communications.completion());
    ASSERT_TRUE(communications.wait());
    EXPECT_TRUE(communications.list().empty());
    EXPECT_FALSE(communications.onMain);

    // Leaderboard detail: the peers, then the improve-my-rank data, with the caller's arguments.
    clearLog();
    GroupResult detail;
    // The three arguments can be told apart in the requests: 7 and 9 appear in both paths and "S1"
    // in a query.
    NUVTaskScheduler::executeLeaderboardDetailFetchWithID(7, 9, "S1", detail.completion());
    ASSERT_TRUE(detail.wait());
    auto lines = log();
    long peers = at(lines, "/leaderboard/peers/7/9");
    long improve = at(lines, "/leaderboard/improve/7/9");
    EXPECT_GE(peers, 0) << joined(lines);
    // The comparison is strict, so it also fails when the improve request is missing and its
    // position is -1.
    EXPECT_GT(improve, peers) << joined(lines);
    bool season = false;
    // The log entries used above are matched by path, so the season is looked for in the queries
    // of the recorded requests.
    for (const auto& request : backend().requests()) season = season || request.query.find("S1") != std::string::npos;
    EXPECT_TRUE(season);
}

TEST_F(NUVTaskSchedulerTest, SharedSchedulerRunsWholeGroupsWithoutACompletion) {
    // Compares addresses, so both calls must return the same object and not just equal ones.
    EXPECT_EQ(&NUVTaskScheduler::sharedScheduler(), &NUVTaskScheduler::sharedScheduler());
    struct Case {
        const char* name;
        // Takes the scheduler by reference, so the groups start through the shared instance and
        // without a completion that could report their end.
        std::function<void(NUVTaskScheduler&)> start;
        // Requests only the group's last half (or its last task) makes.
        std::vector<std::string> reached;
    } cases[] = {
        {"critical", [](NUVTaskScheduler& s) { s.executeAllCriticalTasksCompletion(); },
         {"GET /configuration", "GET /localizations/"}},
        {"required", [](NUVTaskScheduler& s) { s.executeRequiredTasksCompletion(nullptr); },
         {"GET /program/list", "GET /events/list", "GET /leaderboard/list", "GET /streaks/levels"}},
        {"leaderboard detail", [](NUVTaskScheduler& s) { s.executeLeaderboardDetailFetchWithID(7, 9, "S1"); },
         {"GET /leaderboard/peers/7/9", "GET /leaderboard/improve/7/9"}},
    };
    for (auto& c : cases) {
        clearLog();
        c.start(NUVTaskScheduler::sharedScheduler());
        // With no completion to wait on, progress is polled from the log until all the expected
        // requests have appeared, in whatever order.
        bool reached = waitFor([&] {
            // Takes a new copy of the log at each poll, because requests keep arriving while the
            // test waits.
            auto lines = log();
            return std::all_of(c.reached.begin(), c.reached.end(),
                               [&](const std::string& step) { return position(lines, step) >= 0; });
        });
        EXPECT_TRUE(reached) << c.name << "\n" << joined(log());
        (void)waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
    }
}

}  // namespace
}  // namespace groupstest
