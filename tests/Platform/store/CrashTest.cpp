#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Platform/store/StoreFixture.hpp"

using namespace storetest;
using platform::ManagedObjectContext;

namespace {

constexpr int Batch = 400;

// The child saves batches that span two files (assets in one, sections in another) until killed.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int ready) {
    platform::PersistentContainer container("Database", testModel());
    container.persistentStoreDescriptions = descriptions(folder);
    container.loadPersistentStores({});
    auto context = ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::MainQueue,
                                              container.persistentStoreCoordinator());
    char byte = 'r';
    if (write(ready, &byte, 1) != 1) _exit(2);
    for (std::int64_t batch = 1;; ++batch) {
        for (int i = 0; i < Batch; ++i) {
            auto asset = context->insert<Asset>();
            asset->setAssetID(batch);
            asset->setTitle(std::string(200, 'a'));
            auto section = context->insert<Section>();
            section->setSectionID(batch);
        }
        if (!context->save()) _exit(3);
    }
}

}  // namespace

TEST_F(PlatformStoreTest, AKillDuringASaveAcrossTwoFilesLeavesAllOrNothing) {
    main.reset();
    container.reset();
    int hotJournals = 0;
    for (int round = 0; round < 8; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveForever(folder, pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
        close(pipeFds[0]);
        usleep(static_cast<useconds_t>(30000 + round * 23000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        for (const char* name : {"Common.sqlite-journal", "Event.sqlite-journal"}) {
            std::error_code ec;
            if (std::filesystem::file_size(folder / name, ec) > 0 && !ec) {
                ++hotJournals;
                break;
            }
        }

        open();
        auto assets = all<Asset>(main);
        auto sections = all<Section>(main);
        ASSERT_EQ(assets.size(), sections.size()) << "round " << round;
        ASSERT_EQ(assets.size() % Batch, 0u) << "round " << round;
        std::map<std::int64_t, int> perBatch;
        for (auto& a : assets) ++perBatch[*a->assetID()];
        for (auto& s : sections) --perBatch[*s->sectionID()];
        for (auto& [batch, balance] : perBatch) EXPECT_EQ(balance, 0) << "batch " << batch;
        main.reset();
        container.reset();
    }
    // At least one kill hit a transaction in flight, so the rollback path was exercised.
    EXPECT_GT(hotJournals, 0);
}
