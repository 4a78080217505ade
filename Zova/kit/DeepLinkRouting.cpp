/*
 * Creates the shared hook on first use and never destroys it, so references to it stay valid until
 * the process ends.
 */
#include "Zova/kit/DeepLinkRouting.hpp"

namespace zova {

platform::Hook<DeepLinkRouting::RouteLink>& DeepLinkRouting::routeLinkHook() {
    static auto* hook = new platform::Hook<RouteLink>();
    return *hook;
}

}  // namespace zova
