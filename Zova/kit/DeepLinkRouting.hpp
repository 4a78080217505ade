#pragma once
// The one way in to the app's deep-link router for what stands below the shell (push
// notifications, links inside web content, the asset detail screen's player links): the shell
// installs the router behind routeLinkHook at launch. Main thread only; without it a link goes
// nowhere.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

class DeepLinkRouting {
public:
    // The annotation's keys the router reads (Booleans).
    static constexpr const char* SwitchTabKey = "switchTab";
    static constexpr const char* ShouldDismissModalsKey = "shouldDismissModals";

    // The link text (a "zova://" link), the annotation or none, and whether the app is still
    // launching (the router keeps such a link for later).
    using RouteLink = void(const std::string& link, const std::optional<platform::Dictionary>& annotation, bool coldLaunch);
    static platform::Hook<RouteLink>& routeLinkHook();
};

}  // namespace zova
