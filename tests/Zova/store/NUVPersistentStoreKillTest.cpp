/*
 * Checks that one save spanning two database files is all or nothing even when its process dies
 * halfway. The kill test runs its own executable again with a filter that picks the disabled
 * writer, passes the home directory and the stopping point through the environment, and waits on a
 * pipe for one byte. It then kills and reaps the writer, reopens the store on the same files and
 * compares the keys of both entities. The files are not cleared between rounds, so the writer's
 * numbering and the expected count both build on what earlier rounds left.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/store/support/KillPoint.hpp"

extern char** environ;

using storetest::KillPoint;
using zovatest::TestLearnAsset;
using zova::NUVPersistentStore;
using zovatest::TestEvent;

namespace {

constexpr const char* HomeSetting = "ZOVA_STORE_KILL_TEST_HOME";
constexpr const char* PointSetting = "ZOVA_STORE_KILL_TEST_POINT";
constexpr int SignalFd = 3;  // the pipe's write end in the writer
constexpr int WholeSaves = 5;

// A failed fetch gives an empty set, just like an empty store; the kill test still notices, since
// it expects at least 5 keys in each round.
std::set<std::int64_t> storedKeys(NUVPersistentStore& store, const char* entity, const char* key) {
    std::set<std::int64_t> keys;
    auto objects = store.mainObjectContext()->fetch(platform::FetchRequest(entity));
    if (objects)
        for (const auto& object : *objects)
            if (auto value = object->attribute<std::int64_t>(key)) keys.insert(*value);
    return keys;
}

class NUVPersistentStoreKillTest : public zovatest::StoreTest {};

// Run by the test below in a process of its own: saves pairs of records that live in two files,
// one pair per save; the last save stops at the kill point for the parent to kill it.
// No fixture: a killed process would leave its temporary container behind.
TEST(NUVPersistentStoreKillWriter, DISABLED_SavesUntilKilled) {
    const char* home = std::getenv(HomeSetting);
    const char* point = std::getenv(PointSetting);
    if (!home || !point) GTEST_SKIP() << "runs only as the writer of the kill test";
    storetest::installKillPoints(SignalFd, "EventDatabase.sqlite-journal");
    platform::AppContainer::setRoot(home);
    auto store = zovatest::openStore();
    auto context = store->mainObjectContext();
    // Keys run from 1 without gaps, so the number of stored events plus one is the next free key:
    // after a first round that left 5, this writer starts at 6.
    std::int64_t next = static_cast<std::int64_t>(storedKeys(*store, "TestEvent", "timestamp").size()) + 1;
    for (int saves = 0; saves <= WholeSaves; ++saves, ++next) {
        // Saves 0 to 4 finish with no point armed; arming just before the sixth lets them pass the
        // same stages without stopping.
        if (saves == WholeSaves) storetest::armKillPoint(static_cast<KillPoint>(std::atoi(point)));
        context->insert<TestEvent>()->setTimestamp(next);
        context->insert<TestLearnAsset>()->setAssetID(next);
        store->saveContext(context);
    }
    // Leaving closes the pipe without a byte written, which the parent's read sees as end of file.
    std::_Exit(5);  // the kill point was never reached
}

TEST_F(NUVPersistentStoreKillTest, AKilledSaveAcrossTwoFilesLeavesBothAsBeforeOrBothAsAfter) {
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the size less one provide it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string home = containerPath();
    ::setenv(HomeSetting, home.c_str(), 1);
    struct Round {
        KillPoint point;
        bool kept;  // the killed save is there afterwards
    };
    // SQLite commits a transaction over several files by deleting the master journal. Before that
    // a reopened store rolls both files back, after it both keep the save. The expected counts are
    // therefore 5, 10, 15 and, with the killed save kept, 21.
    const Round rounds[] = {
        {KillPoint::InTransaction, false},
        {KillPoint::MasterJournalCreated, false},
        {KillPoint::BeforeMasterJournalDelete, false},
        {KillPoint::BeforeJournalDelete, true},
    };
    std::size_t expected = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(static_cast<int>(round.point));
        ::setenv(PointSetting, std::to_string(static_cast<int>(round.point)).c_str(), 1);
        // Both ends above the signal's number and closed on exec; the writer gets its end as SignalFd.
        int made[2];
        ASSERT_EQ(::pipe(made), 0);
        int fds[2] = {::fcntl(made[0], F_DUPFD_CLOEXEC, 10), ::fcntl(made[1], F_DUPFD_CLOEXEC, 10)};
        ::close(made[0]);
        ::close(made[1]);
        ASSERT_TRUE(fds[0] >= 10 && fds[1] >= 10);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 onto another number drops the close-on-exec flag, so the copy at SignalFd survives
        // into the writer while the originals close.
        posix_spawn_file_actions_adddup2(&actions, fds[1], SignalFd);
        std::string filter = "--gtest_filter=NUVPersistentStoreKillWriter.DISABLED_SavesUntilKilled";
        char* argv[] = {self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, self, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char byte = 0;
        // Blocks until the byte arrives or the last write end closes. The parent has closed its
        // own write end by now; otherwise a writer that ended early would leave this read waiting
        // forever.
        bool reached = ::read(fds[0], &byte, 1) == 1;
        ::close(fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Both halves count: the byte shows that the point was reached, the signal that the writer
        // was still there to be killed.
        ASSERT_TRUE(reached && WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        expected += WholeSaves + (round.kept ? 1 : 0);

        auto reopened = zovatest::openStore();
        auto events = storedKeys(*reopened, "TestEvent", "timestamp");
        auto assets = storedKeys(*reopened, "TestLearnAsset", "assetID");
        EXPECT_EQ(events.size(), expected);
        EXPECT_EQ(events, assets);
        // With keys from 1 and no gaps the largest equals the count, 21 after the last round; a
        // lost earlier save would break this.
        if (!events.empty()) {
            EXPECT_EQ(*events.rbegin(), static_cast<std::int64_t>(events.size()));
        }
    }
    ::unsetenv(HomeSetting);
    ::unsetenv(PointSetting);
}

}  // namespace
