#pragma once
// What is on top of the key window, as far as the features below the app shell need to know: the
// shared player screen, an alert, another screen or nothing. The shell answers through
// visibleViewControllerHook once its root controller exists (listed in docs/ARCHITECTURE.md);
// until then the answer is None. Main thread.

#include "Platform/runtime/Hook.hpp"

namespace zova {

struct ViewControllerHelpers {
    enum class VisibleScreen { None, PlayerScreen, Alert, OtherScreen };

    static platform::Hook<VisibleScreen()>& visibleViewControllerHook();
    static VisibleScreen visibleViewController();
};

}  // namespace zova
