/*
 * Checks that two threads released by one atomic flag both receive the same address from
 * sharedDocumentInteractionController(), and that a later call gives that address too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Zova/kit/NUVDocumentInteractionController.hpp"

namespace openinsharedtest {
namespace {

using zova::NUVDocumentInteractionController;

TEST(NUVDocumentInteractionShared, ThreadsAskingAtOnceGetTheOneInstance) {
    std::atomic<bool> go{false};
    NUVDocumentInteractionController* seen[2] = {nullptr, nullptr};
    auto ask = [&](int slot) {
        while (!go.load()) std::this_thread::yield();
        // Each thread writes its own slot, and the joins put both writes before the reads below,
        // so the plain array needs no lock.
        seen[slot] = &NUVDocumentInteractionController::sharedDocumentInteractionController();
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    go = true;
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &NUVDocumentInteractionController::sharedDocumentInteractionController());
}

}  // namespace
}  // namespace openinsharedtest
