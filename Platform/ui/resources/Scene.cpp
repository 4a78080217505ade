/*
 * Answers questions about the screen by asking the application or the key window on each call,
 * keeping no copy of the answers. The application is held weakly: once it is gone the orientation
 * is Unknown, the bounds are a default Rect and nextResponder() is null.
 */
#include "Platform/ui/resources/Scene.hpp"

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"

namespace platform {

std::vector<std::shared_ptr<Window>> Scene::windows() const { return Window::windows(); }

InterfaceOrientation Scene::interfaceOrientation() const {
    auto app = application_.lock();
    return app ? app->interfaceOrientation() : InterfaceOrientation::Unknown;
}

Rect Scene::screenBounds() const {
    auto app = application_.lock();
    return app ? app->screenBounds() : Rect{};
}

StatusBarStyle Scene::statusBarStyle() const {
    auto key = Window::keyWindow();
    return key ? key->statusBarStyle() : StatusBarStyle::Default;
}

bool Scene::isStatusBarHidden() const {
    auto key = Window::keyWindow();
    return key && key->isStatusBarHidden();
}

std::shared_ptr<Responder> Scene::nextResponder() const { return application_.lock(); }

}  // namespace platform
