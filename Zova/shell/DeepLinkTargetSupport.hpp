#pragma once
// What the router's targets share: the hop to the main queue, the top screen's navigation
// controller and the content-unavailable alert over the current top screen. Main thread, except
// onMain.

#include <functional>
#include <memory>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"

namespace zova::deeplinktargets {

inline void onMain(std::function<void()> work) { platform::DispatchQueue::main()->async(std::move(work)); }

inline std::shared_ptr<platform::NavigationController> topNavigation() {
    auto top = NUVDeepLinkRouter::currentTopViewController();
    return top ? top->navigationController() : nullptr;
}

// With its sign-out choice or without; none without a top screen.
inline void showUnavailable(bool signOut) {
    auto top = NUVDeepLinkRouter::currentTopViewController();
    if (!top) return;
    if (signOut)
        (void)NUVCommonAlerts::showContentUnavailableAlert(top);
    else
        (void)NUVCommonAlerts::showContentUnavailableAlertWithSignoutOption(top, false);
}

}  // namespace zova::deeplinktargets
