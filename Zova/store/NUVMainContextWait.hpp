#pragma once
// How the feature services wait for the main thread. A synchronous main-context call is made from
// the HTTP completion queue and from the background contexts' queues (the program-list chain's
// stale removal, the events list's deletion); it is safe only while the main thread never waits
// for those queues. Builds
// with ZOVA_CHECK_QUEUES (dev, tsan) assert it: the wait is bounded, and a main thread that has
// not taken the block after a minute is held to be waiting for the caller's queue, which ends the
// process naming that queue instead of hanging it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/store/ManagedObjectContext.hpp"

namespace zova::storequeues {

inline constexpr std::chrono::seconds MainWaitLimit{60};

// Runs the block on the main context and waits for it; inline on the main thread.
inline void waitForMain(const std::shared_ptr<platform::ManagedObjectContext>& main, const std::function<void()>& block) {
    if (platform::isMainThread()) return main->performAndWait(block);
#ifdef ZOVA_CHECK_QUEUES
    struct Wait {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    main->perform([wait, &block] {
        block();
        std::lock_guard lock(wait->mutex);
        wait->done = true;
        wait->ran.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    if (!wait->ran.wait_for(lock, MainWaitLimit, [&] { return wait->done; })) {
        std::string queue = platform::DispatchQueue::currentLabel();
        platform::detail::fatal("a synchronous main-context call from queue \"" + (queue.empty() ? "(none)" : queue) +
                                "\" waited a minute for the main thread, which is waiting for that queue");
    }
#else
    main->performAndWait(block);
#endif
}

}  // namespace zova::storequeues
