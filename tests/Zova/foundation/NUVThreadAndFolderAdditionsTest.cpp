/*
 * Checks two helpers whose results depend on threads or on the disk. Work sent to the main thread
 * must run at once when the caller is already there, and otherwise wait for the main run loop.
 * Folder creation must succeed for existing folders and for callers racing on the same path, and
 * fail where a plain file is in the way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FoundationTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"

using zova::NUVFileManagerAdditions;
using zova::NUVThreadAdditions;

namespace {

TEST(NUVThreadAdditionsTest, RunsAtOnceOnTheMainThreadAndQueuesFromOthers) {
    bool ran = false;
    NUVThreadAdditions::dispatchOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> queued = false;
    std::thread worker([&] {
        NUVThreadAdditions::dispatchOnMainThread([&] { ranOnMain = platform::isMainThread(); });
        queued = true;
    });
    // Joining does not turn the main run loop, so the block is still queued afterwards and
    // ranOnMain is still false. A dispatch that waited for the main thread would hang here.
    worker.join();
    EXPECT_TRUE(queued);
    EXPECT_FALSE(ranOnMain);
    // Also drains the block before the locals it captured by reference go out of scope.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ranOnMain.load(); }, 5));

    // An empty callable must be accepted.
    NUVThreadAdditions::dispatchOnMainThread(nullptr);
}

class NUVFileManagerAdditionsTest : public zovatest::FoundationTest {};

TEST_F(NUVFileManagerAdditionsTest, CreatesFoldersWithTheirParents) {
    auto& files = platform::FileManager::defaultManager();
    std::string path = containerPath() + "/Documents/Media/en_US/LearnAssets";
    EXPECT_TRUE(NUVFileManagerAdditions::createPath(files, path));
    EXPECT_TRUE(files.isDirectory(path));
    EXPECT_TRUE(NUVFileManagerAdditions::createPath(files, path));

    std::string file = containerPath() + "/plain-file";
    ASSERT_TRUE(platform::writeFileAtomically(file, platform::Data{1}));
    // A plain file can neither be a parent nor count as the folder asked for.
    EXPECT_FALSE(NUVFileManagerAdditions::createPath(files, file + "/below"));
    EXPECT_FALSE(NUVFileManagerAdditions::createPath(files, file));
}

TEST_F(NUVFileManagerAdditionsTest, ConcurrentCallsAllSucceed) {
    auto& files = platform::FileManager::defaultManager();
    std::atomic<int> succeeded = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while threads run.
        threads.emplace_back([&, i] {
            // Eight threads share two paths, 0 and 1, four on each, so a thread that finds the
            // folder just made by another must still report success.
            std::string path = containerPath() + "/Documents/Users/User1/" + std::to_string(i % 2);
            if (NUVFileManagerAdditions::createPath(files, path)) ++succeeded;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(succeeded, 8);
}

}  // namespace
