#pragma once
// The navigation controller of the short-video screens (the pager, the grid's filter sheet): phones
// stay in portrait with a light status bar; tablets rotate freely with the default one. It decides
// the status bar itself rather than its top screen. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/NavigationController.hpp"

namespace zova {

class ZOVAPlusNavigationController : public platform::NavigationController {
public:
    ZOVAPlusNavigationController() = default;
    std::string_view className() const override { return "ZOVAPlusNavigationController"; }

    static std::shared_ptr<ZOVAPlusNavigationController> withRoot(const std::shared_ptr<platform::ViewController>& root);

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;
    platform::StatusBarStyle preferredStatusBarStyle() const override;
    std::shared_ptr<platform::ViewController> childViewControllerForStatusBarStyle() const override { return nullptr; }
};

}  // namespace zova
