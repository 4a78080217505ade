/*
 * Answers the orientation and status bar questions by asking onPhone() at the time of each query,
 * so the answers follow the current traits and nothing is stored. withRoot builds the controller
 * and puts its first screen in place without animation.
 */
#include "Zova/shortvideo/ui/grid/ZOVAPlusNavigationController.hpp"

#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace zova {

namespace {

bool onPhone() { return platform::TraitCollection::current().userInterfaceIdiom == platform::UserInterfaceIdiom::Phone; }

}  // namespace

std::shared_ptr<ZOVAPlusNavigationController> ZOVAPlusNavigationController::withRoot(
    const std::shared_ptr<platform::ViewController>& root) {
    auto navigation = std::make_shared<ZOVAPlusNavigationController>();
    // A null root leaves the stack empty instead of putting a null screen in it.
    if (root) navigation->setViewControllers({root}, false);
    return navigation;
}

void ZOVAPlusNavigationController::viewDidLoad() {
    platform::NavigationController::viewDidLoad();
    // Asks for the style to be read again now that the view has loaded.
    setNeedsStatusBarAppearanceUpdate();
}

unsigned ZOVAPlusNavigationController::supportedInterfaceOrientations() const {
    return onPhone() ? platform::InterfaceOrientationMask::Portrait : platform::InterfaceOrientationMask::All;
}

platform::StatusBarStyle ZOVAPlusNavigationController::preferredStatusBarStyle() const {
    return onPhone() ? platform::StatusBarStyle::LightContent : platform::StatusBarStyle::Default;
}

}  // namespace zova
