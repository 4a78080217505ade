#pragma once
// A navigation controller whose bar takes a tint given before it loads, and which keeps a phone in
// portrait.

#include <optional>
#include <string_view>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Color.hpp"

namespace zova {

class NUVNavigationController : public platform::NavigationController {
public:
    NUVNavigationController() = default;
    std::string_view className() const override { return "NUVNavigationController"; }

    // Read when the view loads; a later change waits for the next load.
    const std::optional<platform::Color>& navigationBarTintColor() const { return navigationBarTintColor_; }
    void setNavigationBarTintColor(std::optional<platform::Color> color) { navigationBarTintColor_ = std::move(color); }

    void viewDidLoad() override;
    // A phone neither rotates nor leaves portrait; other devices take every orientation.
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    std::optional<platform::Color> navigationBarTintColor_;
};

}  // namespace zova
