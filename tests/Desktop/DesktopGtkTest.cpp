#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace {

using platform::DispatchQueue;
using platform::RunLoop;

class DesktopGtkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
    }
};

// A GLib callback that waits in the run loop for work from another thread: the nested wait
// iterates GLib on the owner thread and the main queue still drains.
TEST_F(DesktopGtkTest, ARunUntilInsideAGLibCallbackWorks) {
    struct State {
        bool inner = false;
        bool fired = false;
    } state;
    g_idle_add([](gpointer data) -> gboolean {
        auto* s = static_cast<State*>(data);
        s->fired = true;
        std::atomic<bool> posted = false;
        std::thread poster([&] { DispatchQueue::main()->async([&] { posted = true; }); });
        s->inner = RunLoop::main().runUntil([&] { return posted.load(); }, 5);
        poster.join();
        return G_SOURCE_REMOVE;
    }, &state);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return state.fired; }, 5));
    EXPECT_TRUE(state.inner);
}

TEST_F(DesktopGtkTest, GLibSourcesDispatchWhileTheLoopWaits) {
    int ticks = 0;
    auto id = g_timeout_add(2, [](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_CONTINUE;
    }, &ticks);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ticks >= 10; }, 5));
    g_source_remove(id);
    // Each dispatch is followed by a turn.
    int turns = 0;
    auto observation = RunLoop::main().observeTurns([&] { ++turns; });
    int fired = 0;
    g_idle_add([](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_REMOVE;
    }, &fired);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return fired == 1 && turns > 0; }, 5));
}

TEST(DesktopGtkStartTest, WithoutADisplayTheErrorNamesDisplayAndTheScript) {
    // A fresh process: GTK may have started in this one already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            platform::Error error;
            bool started = platform::Gtk::start(&error);
            std::fprintf(stderr, "%s %s\n", started ? "started" : "refused", error.localizedDescription().c_str());
            std::exit(started ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "refused .*DISPLAY.*scripts/with-display");
}

}  // namespace
