/*
 * Holds the process-wide root screen hook, created on first use and never destroyed.
 */
#include "Platform/runtime/ScreenNode.hpp"

namespace platform {

Hook<std::shared_ptr<ScreenNode>()>& ScreenNode::rootScreenHook() {
    static auto* hook = new Hook<std::shared_ptr<ScreenNode>()>;
    return *hook;
}

}  // namespace platform
