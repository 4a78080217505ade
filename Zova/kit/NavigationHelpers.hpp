#pragma once
// The home tabs' transparent navigation bar, and the default bar again when leaving them. Main
// thread only.

#include <memory>

namespace platform {
class NavigationController;
}

namespace zova {

struct NavigationHelpers {
    static void setHomeNavigationBarAppearance(const std::shared_ptr<platform::NavigationController>& navigation, bool home);
};

}  // namespace zova
