/*
 * Colours the navigation bar when the view loads and answers the rotation queries by device kind.
 */
#include "Zova/kit/NUVNavigationController.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {

void NUVNavigationController::viewDidLoad() {
    platform::NavigationController::viewDidLoad();
    // Follows the base class's loading; with no colour given, the bar keeps the tint it has.
    if (navigationBarTintColor_) navigationBar()->setTintColor(navigationBarTintColor_);
}

bool NUVNavigationController::shouldAutorotate() const { return !NUVDeviceAdditions::isPalmet(); }

unsigned NUVNavigationController::supportedInterfaceOrientations() const {
    return NUVDeviceAdditions::isPalmet() ? platform::InterfaceOrientationMask::Portrait
                                          : platform::InterfaceOrientationMask::All;
}

}  // namespace zova
