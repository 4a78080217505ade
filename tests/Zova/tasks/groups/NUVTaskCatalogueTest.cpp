/*
 * Checks which tasks each scheduler group runs, and in which order, by the requests that reach the
 * demo tenant. A table gives each group its entry point, the routes expected one after another and
 * those expected afterwards in any order. For each entry the test sets or clears the view-as
 * selection, empties the log, runs the group to its completion and compares the log, cut down to
 * the known task routes, with the table. The groups run in one test on one fixture, so the session
 * and store carry over from case to case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "TaskGroupsTestSupport.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace groupstest {
namespace {

using zova::NUVTaskScheduler;

// The first request each task sends: one line per task run in a group's log.
const std::set<std::string>& taskRoutes() {
    // Log lines outside this set are dropped before the comparison, so follow-up requests of a
    // task don't count. A new task therefore needs its first request both here and in the table:
    // with the route missing here, the task would run unnoticed.
    static const std::set<std::string> routes = {
        "POST /authentication",     "GET /learner",          "GET /configuration",
        "GET /localizations/en_US,de_DE", "GET /assets",     "GET /recommendation/list",
        "GET /misc/categories",     "GET /achievements/badges", "GET /program/list",
        "GET /zovaplus",            "GET /events/list",      "GET /spotlights",
        "GET /achievements/xp",     "GET /leaderboard/list", "GET /streaks/levels",
        "GET /misc/saved/content",  "GET /misc/liked/content", "GET /device/list",
        "GET /feedback/supportcategories", "POST /log/crash", "POST /selfservice/acknowledge",
        "GET /leaderboard/peers/1/500", "GET /leaderboard/improve/1/500"};
    return routes;
}

// One row of the table. An empty list means that the group has no task in that half; with both
// empty, as for the communication assets, none of the known routes may show up.
struct CatalogueCase {
    const char* name;
    std::function<void(NUVTaskScheduler::Completion)> group;
    // In this order, one after another.
    std::vector<std::string> serial;
    // After every serial one, in any order.
    std::vector<std::string> concurrent;
    bool viewAs = false;
};

// The app's own services against the demo tenant: every task of a group shows as its first
// request, so a task left out of a group's list, moved to the other half or run twice fails.
class NUVTaskCatalogueTest : public TaskGroupsTest {
protected:
    NUVTaskCatalogueTest() : TaskGroupsTest(AppSlots) {}

    void SetUp() override {
        // The base set-up comes first, since the copy below reads the learner details it expects
        // to find in the session.
        TaskGroupsTest::SetUp();
        // As the sign-in screen gives it to the session: the store-location group signs in again.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        details->pdToken = tenant().accountToken();
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        // The generator is shared by the whole process, so the reporter is taken out again and
        // later tests don't find this one's crash record.
        zova::NUVCrashReportGenerator::shared().setCrashReporter(nullptr);
        TaskGroupsTest::TearDown();
    }

    // The last crash's record, for the non-critical group's upload.
    static void leaveACrashReport() {
        const std::string folder = platform::AppContainer::applicationSupportPath() + "/catalogue-crashes";
        auto reporter = std::make_shared<platform::CrashReporter>(platform::CrashReporter::Configuration{folder, {}});
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        // The stream is a temporary, destroyed at the end of this statement, so the record is
        // flushed and closed before the next line looks for it. The folder has to exist by now, as
        // a file stream doesn't create one.
        std::ofstream(reporter->pendingReportPath()) << "ZovaCrashRecord 1\nsignal 11\nend\n";
        ASSERT_TRUE(reporter->hasPendingCrashReport());
        zova::NUVCrashReportGenerator::shared().setCrashReporter(reporter);
    }

    // Keeps the order of the log and any repeats, so a task run twice gives two lines and upsets
    // the count. A line must match a route in full, method and path.
    std::vector<std::string> taskLines() {
        std::vector<std::string> lines;
        for (const auto& line : log())
            if (taskRoutes().count(line)) lines.push_back(line);
        return lines;
    }
};

// Takes a copy, so the table's own list stays as written. Sorting keeps duplicates, which a set
// would hide.
std::vector<std::string> sortedRoutes(std::vector<std::string> routes) {
    std::sort(routes.begin(), routes.end());
    return routes;
}

TEST_F(NUVTaskCatalogueTest, EachGroupRunsItsTasksInItsHalves) {
    const std::vector<std::string> requiredSerial = {"GET /learner", "GET /assets", "GET /recommendation/list",
                                                     "GET /misc/categories", "GET /achievements/badges",
                                                     "GET /program/list"};
    // The same as the required list without the leading profile fetch.
    const std::vector<std::string> refreshSerial = {"GET /assets", "GET /recommendation/list", "GET /misc/categories",
                                                    "GET /achievements/badges", "GET /program/list"};
    const std::vector<CatalogueCase> cases = {
        {"critical", NUVTaskScheduler::executeAllCriticalTasksCompletion, {},
         {"GET /configuration", "GET /localizations/en_US,de_DE"}},
        {"required", NUVTaskScheduler::executeRequiredTasksCompletion, requiredSerial,
         {"GET /zovaplus", "GET /events/list", "GET /spotlights", "GET /achievements/xp", "GET /leaderboard/list",
          "GET /streaks/levels", "GET /misc/saved/content", "GET /misc/liked/content", "GET /device/list"}},
        {"non-critical", NUVTaskScheduler::executeAllNonCriticalTasksCompletion, {},
         {"GET /feedback/supportcategories", "POST /log/crash"}},
        {"app launch", NUVTaskScheduler::executeAppLaunchTasksCompletion, refreshSerial,
         {"GET /events/list", "GET /zovaplus", "GET /spotlights", "GET /leaderboard/list", "GET /streaks/levels",
          "GET /misc/saved/content", "GET /misc/liked/content", "GET /localizations/en_US,de_DE", "GET /device/list",
          "GET /feedback/supportcategories"}},
        {"app launch, view-as", NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion, requiredSerial, {}, true},
        {"auto update", NUVTaskScheduler::executeAutoUpdateTasksCompletion,
         {"GET /learner", "GET /misc/categories", "GET /assets", "GET /recommendation/list", "GET /zovaplus",
          "GET /spotlights", "GET /leaderboard/list", "GET /misc/saved/content", "GET /misc/liked/content"},
         {}},
        {"Discover refresh", NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion,
         {"GET /assets", "GET /recommendation/list", "GET /spotlights", "GET /streaks/levels", "GET /zovaplus"}, {}},
        {"For You refresh", NUVTaskScheduler::executeforYouTabRefreshTasksCompletion,
         {"GET /assets", "GET /recommendation/list", "GET /misc/categories", "GET /achievements/badges",
          "GET /events/list", "GET /program/list"},
         {"GET /streaks/levels", "GET /leaderboard/list"}},
        {"sub-level change", NUVTaskScheduler::executeSubleveChangeTasksCompletion,
         {"GET /assets", "GET /recommendation/list", "GET /program/list"}, {}},
        {"store location", NUVTaskScheduler::executeLocationUpdateTasksCompletion,
         // The sign-in again fetches the profile as part of it.
         {"POST /selfservice/acknowledge", "POST /authentication", "GET /learner", "GET /localizations/en_US,de_DE",
          "GET /assets",
          "GET /recommendation/list", "GET /misc/categories", "GET /achievements/badges", "GET /program/list"},
         {"GET /zovaplus", "GET /events/list", "GET /spotlights", "GET /achievements/xp", "GET /leaderboard/list",
          "GET /misc/saved/content", "GET /misc/liked/content"}},
        {"clear cache", NUVTaskScheduler::executeClearCacheAndSyncTasksCompletion, refreshSerial,
         {"GET /localizations/en_US,de_DE", "GET /zovaplus", "GET /events/list", "GET /spotlights",
          "GET /achievements/xp", "GET /leaderboard/list", "GET /streaks/levels", "GET /misc/saved/content",
          "GET /misc/liked/content"}},
        {"language switch", NUVTaskScheduler::executeLanguageSwitchTasksCompletion, requiredSerial,
         {"GET /events/list", "GET /zovaplus", "GET /spotlights", "GET /achievements/xp", "GET /leaderboard/list",
          "GET /streaks/levels", "GET /misc/saved/content", "GET /misc/liked/content"}},
        {"staging switch", NUVTaskScheduler::executeStagingSwitchTasksCompletion, refreshSerial,
         {"GET /events/list", "GET /zovaplus", "GET /spotlights", "GET /achievements/xp", "GET /leaderboard/list",
          "GET /misc/saved/content", "GET /misc/liked/content", "GET /streaks/levels"}},
        {"view-as switch", NUVTaskScheduler::executeViewAsSwitchTasksCompletion, requiredSerial,
         {"GET /localizations/en_US,de_DE", "GET /events/list", "GET /zovaplus", "GET /spotlights",
          "GET /achievements/xp", "GET /leaderboard/list", "GET /streaks/levels", "GET /misc/saved/content",
          "GET /misc/liked/content", "GET /feedback/supportcategories"}},
        {"content assets", NUVTaskScheduler::executeContentAssetsTaskCompletion, {}, {"GET /assets"}},
        {"communication assets", NUVTaskScheduler::executeCommunicationAssetsTaskCompletion, {}, {}},
        {"leaderboard list", NUVTaskScheduler::executeLeaderboardFetchWithCompletion, {"GET /leaderboard/list"}, {}},
        {"leaderboard detail",
         [](NUVTaskScheduler::Completion completion) {
             // This group takes more than a completion, so the lambda fixes its arguments; the 1
             // and the 500 come back in the two expected paths.
             NUVTaskScheduler::executeLeaderboardDetailFetchWithID(1, 500, "2025-11", std::move(completion));
         },
         {"GET /leaderboard/peers/1/500", "GET /leaderboard/improve/1/500"}, {}},
    };
    // Left once, ahead of the loop. Only the non-critical row expects the upload, so a group
    // before it that sent the report would fail with one line too many.
    leaveACrashReport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->viewAsOn = true;
        selection->learnerID = 1001;
        // Set for every case, with null for the normal ones, because the session is shared and the
        // view-as row would otherwise pass its selection on to the groups after it.
        zova::NUVAppSession::sharedSession().setViewAsSelection(c.viewAs ? selection : nullptr);
        clearLog();
        GroupResult result;
        c.group(result.completion());
        // Ends the whole test rather than this case: a group still running would write its
        // requests into the next group's log.
        ASSERT_TRUE(result.wait());
        auto errors = result.list();
        EXPECT_TRUE(errors.empty()) << errors.front().localizedDescription();

        auto lines = taskLines();
        // The count is checked first because the split below steps serial.size() lines into the
        // log, which must not pass its end. The required group, for example, needs 6 + 9 = 15
        // lines. On a mismatch the full log is printed and the loop goes on with the next group.
        if (lines.size() != c.serial.size() + c.concurrent.size()) {
            ADD_FAILURE() << lines.size() << " tasks ran, not " << c.serial.size() + c.concurrent.size() << ":\n"
                          << joined(log());
            continue;
        }
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.serial.size())), c.serial)
            << joined(log());
        EXPECT_EQ(sortedRoutes({lines.begin() + static_cast<long>(c.serial.size()), lines.end()}),
                  sortedRoutes(c.concurrent))
            << joined(log());
    }
}

}  // namespace
}  // namespace groupstest
