#pragma once
// What is on top of the key window, as far as the features below the app shell need to know: the
// shared player screen, an alert, another screen or nothing. The shell answers through
// visibleViewControllerHook once its root controller exists (listed in docs/ARCHITECTURE.md);
// until then the answer is None. topViewController is the controller itself, for an alert that
// has no host of its own. Main thread.

#include <memory>

#include "Platform/runtime/Hook.hpp"

namespace platform {
class ViewController;
}

namespace zova {

struct ViewControllerHelpers {
    enum class VisibleScreen { None, PlayerScreen, Alert, OtherScreen };

    static platform::Hook<VisibleScreen()>& visibleViewControllerHook();
    static VisibleScreen visibleViewController();

    // The key window's root controller, or the last of what it presents in turn; none without a
    // key window or a root controller.
    static std::shared_ptr<platform::ViewController> topViewController();
    // The controller, or a parent of it (its navigation controller), is presented by another.
    static bool isPresentedModally(const platform::ViewController& controller);
};

}  // namespace zova
