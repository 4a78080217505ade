#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/store/NUVEventUserData.hpp"
#include "Zova/store/NUVLearnAssetMetaData.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

extern char** environ;

using zova::NUVEventUserData;
using zova::NUVLearnAssetMetaData;
using zova::NUVPersistentStore;

namespace {

constexpr const char* HomeSetting = "ZOVA_STORE_KILL_TEST_HOME";
constexpr const char* ReadyFile = "/writer-ready";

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
// one pair per save, until it is killed.
// No fixture: a killed process would leave its temporary container behind.
TEST(NUVPersistentStoreKillWriter, DISABLED_SavesUntilKilled) {
    const char* home = std::getenv(HomeSetting);
    if (!home) GTEST_SKIP() << "runs only as the writer of the kill test";
    platform::AppContainer::setRoot(home);
    NUVPersistentStore store;
    auto context = store.mainObjectContext();
    std::int64_t next = static_cast<std::int64_t>(storedKeys(store, "NUVEventUserData", "timestamp").size()) + 1;
    for (std::int64_t saves = 0;; ++saves, ++next) {
        context->insert<NUVEventUserData>()->setTimestamp(next);
        context->insert<NUVLearnAssetMetaData>()->setAssetID(next);
        store.saveContext(context);
        if (saves == 20) platform::writeFileAtomically(std::string(home) + ReadyFile, {});
    }
}

TEST_F(NUVPersistentStoreKillTest, AKilledSaveAcrossTwoFilesLeavesBothAsBeforeOrBothAsAfter) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string home = containerPath();
    ::setenv(HomeSetting, home.c_str(), 1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        platform::FileManager::defaultManager().removeItem(home + ReadyFile);
        std::string filter = "--gtest_filter=NUVPersistentStoreKillWriter.DISABLED_SavesUntilKilled";
        char* argv[] = {self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, self, nullptr, nullptr, argv, environ), 0);

        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!exists(home + ReadyFile) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(exists(home + ReadyFile)) << "the writer never got going";
        ASSERT_TRUE(WIFSIGNALED(status));

        NUVPersistentStore reopened;
        auto events = storedKeys(reopened, "NUVEventUserData", "timestamp");
        auto assets = storedKeys(reopened, "NUVLearnAssetMetaData", "assetID");
        EXPECT_GE(events.size(), 21u);
        EXPECT_EQ(events, assets);
        EXPECT_EQ(*events.rbegin(), static_cast<std::int64_t>(events.size()));
    }
    ::unsetenv(HomeSetting);
}

}  // namespace
