/*
 * Answers what kind of screen is visible by asking an installed hook, and finds the topmost
 * controller by following presentations from the key window's root.
 */
#include "Zova/foundation/ViewControllerHelpers.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"

namespace zova {

platform::Hook<ViewControllerHelpers::VisibleScreen()>& ViewControllerHelpers::visibleViewControllerHook() {
    static platform::Hook<VisibleScreen()> hook;
    return hook;
}

ViewControllerHelpers::VisibleScreen ViewControllerHelpers::visibleViewController() {
    return visibleViewControllerHook()().value_or(VisibleScreen::None);
}

std::shared_ptr<platform::ViewController> ViewControllerHelpers::topViewController() {
    auto key = platform::Window::keyWindow();
    // Only presentations are followed: a navigation or tab controller at the end of the chain is
    // returned itself, not the screen inside it.
    auto top = key ? key->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

bool ViewControllerHelpers::isPresentedModally(const platform::ViewController& controller) {
    // The presenting controller is read up the parents.
    return controller.presentingViewController() != nullptr;
}

}  // namespace zova
