#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Platform/storage/AppContainer.hpp"
#include "TelemetryTestSupport.hpp"
#include "Zova/telemetry/data/NUVMetricsPersistentService.hpp"
#include "tests/Platform/store/support/KillPoint.hpp"

extern char** environ;

namespace telemetrytest {
namespace {

constexpr const char* HomeSetting = "ZOVA_METRICS_KILL_TEST_HOME";
constexpr const char* ModeSetting = "ZOVA_METRICS_KILL_TEST_MODE";
constexpr int SignalFd = 3;  // the pipe's write end in the writer
constexpr int Captured = 12;

void signalParentAndWait() {
    char byte = 'k';
    if (::write(SignalFd, &byte, 1) != 1) std::_Exit(4);
    for (;;) ::pause();
}

// Run by the tests below in a process of its own, over the parent's container and back end.
// "store": captures events, and once all are stored waits to be killed before any run sends them.
// "send": starts a run over what is stored and waits to be killed when the accepted batch's
// deletion is being saved. No fixture: a killed process would leave its temporary container behind.
TEST(NUVMetricsKillWriter, DISABLED_StoresOrSendsUntilKilled) {
    const char* home = std::getenv(HomeSetting);
    const char* mode = std::getenv(ModeSetting);
    if (!home || !mode) GTEST_SKIP() << "runs only as the writer of the kill tests";
    const bool sending = std::string(mode) == "send";
    if (sending) storetest::installKillPoints(SignalFd, "EventDatabase.sqlite-journal");
    platform::AppContainer::setRoot(home);
    platform::Bundle::setMainPath(zovatest::sourcePath(BundleFolder));
    platform::UserDefaults::standard().reload();
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner(Learner));
    zova::NUVReachabilityController::sharedController();
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
    auto builder = telemetryModel();
    zova::NUVPersistentStore store(builder);
    auto context = store.persistentContainer()->newBackgroundContext();
    NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(context);

    if (sending) {
        storetest::armKillPoint(storetest::KillPoint::InTransaction);
        NUVMetricsEventManager::sharedInstance().dispatchAllEventsWithCompletionBlock([] { std::_Exit(5); });
    } else {
        std::atomic<int> stored{0};
        auto observation = platform::NotificationCenter::defaultCenter().observe(
            NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [&stored](const platform::Notification&) { ++stored; });
        for (int i = 0; i < Captured; ++i)
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentViewedEvent, platform::Dictionary{{"assetID", i + 1}});
        if (!platform::RunLoop::main().runUntil([&stored] { return stored == Captured; }, 20)) std::_Exit(6);
        signalParentAndWait();
    }
    (void)platform::RunLoop::main().runUntil([] { return false; }, 30);
    std::_Exit(7);  // the kill point was never reached
}

class NUVMetricsKillTest : public TelemetryTest {
protected:
    // Starts the writer in the mode, waits for its signal and kills it; true when it was killed
    // at its signal (not ended by itself).
    bool runAndKillWriter(const char* mode) {
        char self[4096] = {};
        if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
        ::setenv(HomeSetting, containerPath().c_str(), 1);
        ::setenv(ModeSetting, mode, 1);
        // Both ends above the signal's number and closed on exec; the writer gets its end as SignalFd.
        int made[2];
        if (::pipe(made) != 0) return false;
        int fds[2] = {::fcntl(made[0], F_DUPFD_CLOEXEC, 10), ::fcntl(made[1], F_DUPFD_CLOEXEC, 10)};
        ::close(made[0]);
        ::close(made[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], SignalFd);
        std::string filter = "--gtest_filter=NUVMetricsKillWriter.DISABLED_StoresOrSendsUntilKilled";
        char* argv[] = {self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
        pid_t child = 0;
        int spawned = ::posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::unsetenv(HomeSetting);
        ::unsetenv(ModeSetting);
        if (spawned != 0) {
            ::close(fds[0]);
            return false;
        }
        char byte = 0;
        bool reached = ::read(fds[0], &byte, 1) == 1;
        ::close(fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return reached && WIFSIGNALED(status);
    }

    std::multiset<std::string> storedUUIDs() {
        std::multiset<std::string> uuids;
        auto events = storedEvents();
        context()->performAndWait([&] {
            for (const auto& event : events) uuids.insert(event->uuid().value_or(""));
        });
        return uuids;
    }
    static std::multiset<std::string> acceptedUUIDs() {
        auto uuids = metrics().acceptedUUIDs();
        return {uuids.begin(), uuids.end()};
    }
};

// Killed after its events were stored and before any run sent them: after the restart a run
// sends each of them once, and a further run sends nothing.
TEST_F(NUVMetricsKillTest, EventsStoredBeforeAKillAreSentOnceAfterTheRestart) {
    ASSERT_TRUE(runAndKillWriter("store"));
    openStore();
    auto stored = storedUUIDs();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(Captured));
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size());
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(acceptedUUIDs(), stored);
    EXPECT_EQ(storedCount(), 0u);
    for (const auto& batch : metrics().batches()) EXPECT_TRUE(batch.checksumsValid);
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(metrics().received(), 1u);
}

// Killed while saving the deletion of a batch the back end had accepted: the batch is still
// stored after the restart and goes out again with the same UUIDs (at least once).
TEST_F(NUVMetricsKillTest, ABatchAcceptedButNotYetDeletedIsSentAgainAfterTheRestart) {
    storeDirectly(7, Learner);
    auto stored = storedUUIDs();
    ASSERT_TRUE(runAndKillWriter("send"));
    EXPECT_EQ(acceptedUUIDs(), stored);
    openStore();
    EXPECT_EQ(storedUUIDs(), stored);
    ASSERT_TRUE(finished(dispatch()));
    auto twice = stored;
    twice.insert(stored.begin(), stored.end());
    EXPECT_EQ(acceptedUUIDs(), twice);
    EXPECT_EQ(storedCount(), 0u);
}

// Within the process a fetch leaves out what the context deleted but has not saved.
TEST_F(NUVMetricsKillTest, ABatchDeletedButNotSavedIsNeverFetchedAgain) {
    storeDirectly(3, Learner);
    auto events = storedEvents();
    context()->performAndWait([&] {
        for (const auto& event : events) context()->deleteObject(event);
    });
    std::atomic<bool> fetched{false};
    std::size_t size = 99;
    zova::NUVMetricsPersistentService::batchedEventsSuccess([&](const auto& batch) {
        size = batch.size();
        fetched = true;
    });
    ASSERT_TRUE(waitFor([&] { return fetched.load(); }));
    EXPECT_EQ(size, 0u);
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(metrics().received(), 0u);
}

}  // namespace
}  // namespace telemetrytest
