/*
 * Builds navigation controllers in two ways and passes both status bar questions to whichever
 * screen is on top when they are asked.
 */
#include "Zova/kit/VestraNavigationController.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"

namespace zova {

std::shared_ptr<VestraNavigationController> VestraNavigationController::withViewControllers(
    const std::vector<std::shared_ptr<platform::ViewController>>& controllers) {
    auto navigation = std::make_shared<VestraNavigationController>();
    // Set while the stack is still empty, so the controllers enter a bar that already prefers
    // large titles.
    navigation->navigationBar()->setPrefersLargeTitles(true);
    navigation->setViewControllers(controllers, false);
    return navigation;
}

std::shared_ptr<VestraNavigationController> VestraNavigationController::withRoot(
    const std::shared_ptr<platform::ViewController>& root) {
    auto navigation = std::make_shared<VestraNavigationController>();
    // A null root leaves the stack empty rather than holding a null screen; the caller gets a
    // controller either way.
    if (root) navigation->setViewControllers({root}, false);
    return navigation;
}

std::shared_ptr<platform::ViewController> VestraNavigationController::childViewControllerForStatusBarStyle() const {
    return topViewController();
}

std::shared_ptr<platform::ViewController> VestraNavigationController::childViewControllerForStatusBarHidden() const {
    return topViewController();
}

}  // namespace zova
