/*
 * Runs a block at once on the main thread and queues it there from any other thread.
 */
#include "Zova/foundation/NUVThreadAdditions.hpp"

#include "Platform/runtime/DispatchQueue.hpp"

namespace zova {

void NUVThreadAdditions::dispatchOnMainThread(std::function<void()> block) {
    if (!block) return;
    if (platform::isMainThread()) {
        block();
    } else {
        platform::DispatchQueue::main()->async(std::move(block));
    }
}

}  // namespace zova
