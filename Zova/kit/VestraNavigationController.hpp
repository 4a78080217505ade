#pragma once
// The navigation controller of the app's tabs and of the flows presented on their own: made with a
// list it shows large titles; the screen on top decides the status bar. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"

namespace zova {

class VestraNavigationController : public platform::NavigationController {
public:
    VestraNavigationController() = default;
    std::string_view className() const override { return "VestraNavigationController"; }

    // Large titles on first, then the list becomes the stack.
    static std::shared_ptr<VestraNavigationController> withViewControllers(
        const std::vector<std::shared_ptr<platform::ViewController>>& controllers);
    // As the base controller makes it: no large titles of its own.
    static std::shared_ptr<VestraNavigationController> withRoot(const std::shared_ptr<platform::ViewController>& root);

    // The top screen; none when the stack is empty.
    std::shared_ptr<platform::ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<platform::ViewController> childViewControllerForStatusBarHidden() const override;
};

}  // namespace zova
