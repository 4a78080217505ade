// A process killed while its upload runs: the next process's upload manager takes the transfer up
// from the session's journal and the stored row, and the whole file arrives.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/UploadRoutes.hpp"

namespace uploadrelaunchtest {
namespace {

using zova::UploadManager;
using Behaviour = zovatest::StorageServer::Behaviour;

// Both processes use these constants: the child stores its rows and files under them, and the
// parent looks them up again.
constexpr std::int64_t Link = 7;
constexpr std::int64_t Learner = 501;

// Opens the database of the current container and hands it to the upload service as a plain
// pointer. The caller owns the store and has to keep it for as long as the service uses it.
std::unique_ptr<zova::NUVPersistentStore> openStore() {
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    EXPECT_TRUE(zova::registerStoreEntities(builder));
    EXPECT_TRUE(zova::registerUploadEntities(builder));
    auto store = std::make_unique<zova::NUVPersistentStore>(builder);
    zova::MediaUploadPersistentService::useStore(store.get());
    return store;
}

// Plays the second process. Store and manager are not made in SetUp, because the child has to have
// written and died before this process opens them.
class UploadRelaunchTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        container_.emplace();  // after the shared one: the journal and the rows are this test's alone
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
        UploadManager::mediaUploadAlertHook().install([this] { ++delivered_; });
    }
    void TearDown() override {
        storage_.release();
        // A case that stopped early has no manager, and then there are no transfers to wait for.
        if (manager_)
            apitest::waitFor([this] {
                std::atomic<bool> none{false}, answered{false};
                manager_->session()->getTasksWithCompletionHandler([&](const auto& tasks) {
                    none = tasks.empty();
                    answered = true;
                });
                while (!answered) platform::RunLoop::main().drainOnce();
                return none.load();
            });
        manager_.reset();
        UploadManager::mediaUploadAlertHook().reset();
        // Work still queued on the main loop runs while the store exists.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        zova::MediaUploadPersistentService::useStore(nullptr);
        store_.reset();
        storage_.stop();
        // Goes after the store, whose files lie in it.
        container_.reset();
        ApiTest::TearDown();
    }
    std::vector<std::shared_ptr<zova::NUVUploadTask>> rows() {
        for (int i = 0; i < 3; ++i) platform::RunLoop::main().drainOnce();
        auto found = store_->mainObjectContext()->fetch<zova::NUVUploadTask>(platform::Fetch<zova::NUVUploadTask>());
        return found ? *found : std::vector<std::shared_ptr<zova::NUVUploadTask>>{};
    }

    // Optional so that it can be made in SetUp after the shared container, and removed at a chosen
    // point in TearDown.
    std::optional<platform::TemporaryContainer> container_;
    zovatest::StorageServer storage_;
    zovatest::UploadRoutes routes_{backend(), storage_};
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<UploadManager> manager_;
    std::atomic<int> delivered_{0};
};

TEST_F(UploadRelaunchTest, TheNextProcessTakesUpAKilledProcessesUploadAndTheWholeFileArrives) {
    routes_.answerUploads({{"L1", "u1"}}, true);
    // Holds the child's body up after the first byte, so the kill is sure to hit an unfinished
    // transfer.
    storage_.setBehaviour("/storage/u1", {Behaviour::Kind::StallAfter, 200, 1});
    std::string folder = platform::AppContainer::documentsPath() + "/picked";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    std::string bytes(256 * 1024, 'r');
    // Values follow the position and wrap at 256, for example i = 20 gives 260 and so byte 4,
    // which lets the hash notice bytes that arrive shifted.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
    std::string picked = folder + "/clip.mov";
    ASSERT_TRUE(platform::writeFileAtomically(picked, platform::Data(bytes.begin(), bytes.end())));

    // The child gets this test's container root, so both processes work on the same journal, rows
    // and copies.
    auto ending = zovatest::runChildCase("UploadRelaunchChild.DISABLED_SendsAFileAndIsKilled",
                                         {{"ZOVA_TEST_RELAUNCH_CONTAINER", platform::AppContainer::root()},
                                          {"ZOVA_TEST_RELAUNCH_FILE", picked}});
    ASSERT_TRUE(ending.started);
    // Only the child's last statement raises this signal. An assertion that failed earlier would
    // end it with an exit code instead, which is why the code is printed.
    ASSERT_EQ(ending.signal, SIGKILL) << "exit code " << ending.exitCode;

    // The server must let the body through before the manager exists, since the session may start
    // the transfer again at once.
    storage_.setBehaviour("/storage/u1", {});
    // Opened only now that the child is gone, so the two processes never hold the database at the
    // same time.
    store_ = openStore();
    auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::string(*stored[0]->fileUploadStatus()), "UPLOAD_INITIATED");
    // Needs the store to be open: the listed item is put together from the session's task and the
    // stored row.
    manager_ = UploadManager::make(UploadManager::sessionConfiguration());
    auto listed = manager_->uploads()[Link];
    ASSERT_EQ(listed.size(), 1u) << "listed from the journal before it runs again";
    EXPECT_EQ(listed[0].fileUUID, "u1");
    ASSERT_TRUE(listed[0].uploadTask);
    // The identifier has to be that of the task in this process, not one left over from the killed
    // process.
    EXPECT_EQ(listed[0].uploadTaskIdentifier, static_cast<std::int64_t>(listed[0].uploadTask->taskIdentifier()));

    ASSERT_TRUE(apitest::waitFor([&] { return delivered_ == 1 && rows().empty(); }));
    ASSERT_TRUE(apitest::waitFor([&] { return !storage_.receivedAt("/storage/u1").empty(); }));
    // The broken attempt may be on record as well, so the last one is looked at. Its hash covers
    // the whole file, as the body is sent again from the start.
    auto got = storage_.receivedAt("/storage/u1");
    EXPECT_TRUE(got.back().complete);
    EXPECT_EQ(got.back().sha256, zovatest::StorageServer::sha256Hex(bytes));
}

// Run by the case above in a child process of its own.
TEST(UploadRelaunchChild, DISABLED_SendsAFileAndIsKilled) {
    // The DISABLED_ prefix keeps GoogleTest from running this case in an ordinary run; without the
    // two variables it stops at the check below.
    const char* container = std::getenv("ZOVA_TEST_RELAUNCH_CONTAINER");
    const char* picked = std::getenv("ZOVA_TEST_RELAUNCH_FILE");
    ASSERT_TRUE(container && picked);
    // The parent's back end: its port is in the environment this process was given.
    platform::AppContainer::setRoot(container);
    // The fixture is not used here, so the bundle, the learner and the store are set up by hand.
    platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
    auto store = openStore();
    auto manager = UploadManager::make(UploadManager::sessionConfiguration());
    zova::UploadItem item;
    item.fileName = "clip.mov";
    item.localIdentifier = "L1";
    item.localFileURL = platform::URL::fileURL(picked);
    std::optional<std::vector<zova::UploadItem>> sent;
    bool done = false;
    manager->uploadFiles({item}, Link, 0, [&](const auto& items, const auto&) {
        sent = items;
        done = true;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return done; }));
    // A task is required, not just an item, because a file that failed at once would come back
    // without one.
    ASSERT_TRUE(sent && sent->size() == 1 && (*sent)[0].uploadTask);
    auto task = (*sent)[0].uploadTask;
    std::string journal = platform::BackgroundUploadSession::journalPath(UploadManager::SessionIdentifier);
    // Killed mid-body: the storage server holds the body up after its first byte.
    ASSERT_TRUE(apitest::waitFor([&] {
        // Both are needed before the kill: bytes on their way, or there is no broken transfer, and
        // the journal on disk, or the next process has nothing to go by. SIGKILL cannot be caught,
        // so no destructor tidies up after it.
        return task->countOfBytesSent() > 0 && platform::FileManager::defaultManager().fileExists(journal);
    }));
    ::kill(::getpid(), SIGKILL);
}

}  // namespace
}  // namespace uploadrelaunchtest
