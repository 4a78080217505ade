#pragma once

#include <functional>

namespace zova {

struct NUVThreadAdditions {
    // On the main thread the block has run when this returns; elsewhere it is queued on the main
    // queue. An empty block does nothing.
    static void dispatchOnMainThread(std::function<void()> block);
};

}  // namespace zova
