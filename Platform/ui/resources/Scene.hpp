#pragma once
// The application's one scene: its windows, the screen it shows on and its interface orientation,
// read from the application. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"

namespace platform {

class Application;
class Window;

class Scene : public Responder {
public:
    explicit Scene(const std::shared_ptr<Application>& application) : application_(application) {}
    std::string_view className() const override { return "Scene"; }

    std::vector<std::shared_ptr<Window>> windows() const;
    InterfaceOrientation interfaceOrientation() const;
    Rect screenBounds() const;
    // The key window's status bar (the default and shown without one).
    StatusBarStyle statusBarStyle() const;
    bool isStatusBarHidden() const;
    std::shared_ptr<Responder> nextResponder() const override;

private:
    std::weak_ptr<Application> application_;
};

}  // namespace platform
