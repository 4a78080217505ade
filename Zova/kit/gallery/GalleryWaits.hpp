#pragma once

#include <atomic>
#include <memory>

#include "Platform/runtime/RunLoop.hpp"

namespace zova {

// Starts work that calls `done` on the main loop when it ends, and runs the main loop until it has
// (ten seconds at most): a catalogue screen's fixture store is filled before the screen is made.
template <class Start>
void awaitGalleryWork(Start start) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    start([done] { *done = true; });
    (void)platform::RunLoop::main().runUntil([done] { return done->load(); }, 10);
}

}  // namespace zova
