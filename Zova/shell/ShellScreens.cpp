/*
 * Registers the tablet split view's screen and the tablet banner's layout, disregarding the
 * screen's result.
 */
#include "Zova/shell/ShellScreens.hpp"

#include "Zova/shell/NUVNotificationBannerTavix.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"

namespace zova {

void registerShellScreens() {
    (void)RootSplitViewControllerTavix::registerScreen();
    NUVNotificationBannerTavix::registerLayout();
}

}  // namespace zova
