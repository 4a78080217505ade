// The shared symbol drawings asked for from several threads at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace {

using platform::SymbolConfiguration;
using platform::systemImageNamed;

TEST(SymbolImageThreadsTest, ThreadsAskingAtOnceEachGetTheSymbol) {
    std::vector<std::thread> threads;
    // One slot for each thread: no two threads write the same int, so the counts need no lock, and
    // they are read after the joins.
    std::vector<int> got(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &got] {
            // Sizes run from 10 to 14 over and over, so threads often ask for the same drawing.
            for (int n = 0; n < 50; ++n)
                if (systemImageNamed("compass", SymbolConfiguration::withPointSize(10 + (n % 5)), 2)) ++got[t];
        });
    for (auto& thread : threads) thread.join();
    for (int count : got) EXPECT_EQ(count, 50);
}

}  // namespace
