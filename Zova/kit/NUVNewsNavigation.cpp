#include "Zova/kit/NUVNewsNavigation.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"

namespace zova {

namespace {

// The bar's tint before the override.
struct RememberedTint {
    platform::Color tint;
};

// The bar of the controller's navigation controller; a navigation controller's own bar when the
// controller is one (the home tabs send it to their navigation controller).
std::shared_ptr<platform::NavigationBar> barOf(platform::ViewController& controller) {
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(&controller)) return navigation->navigationBar();
    auto navigation = controller.navigationController();
    return navigation ? navigation->navigationBar() : nullptr;
}

}  // namespace

std::shared_ptr<NUVUpDownNavigationView> NUVNewsNavigation::upDownnavigationView() {
    auto* screen = dynamic_cast<platform::Object*>(this);
    if (!screen) return NUVUpDownNavigationView::make(nullptr, {}, {});
    // Declared on the screen itself, so the handlers live exactly as long as it does.
    screen->declareAction(PreviousButtonPressedAction, [this](platform::Object*, const platform::Event*) {
        nuvnewsnav_previousButtonPressed();
    });
    screen->declareAction(NextButtonPressedAction, [this](platform::Object*, const platform::Event*) {
        nuvnewsnav_nextButtonPressed();
    });
    return NUVUpDownNavigationView::make(screen->shared_from_this(), PreviousButtonPressedAction, NextButtonPressedAction);
}

void NUVNewsNavigation::configureNavigationBarForNewsNavigation() {
    std::int64_t index = currentNewsItemIndex();
    if (auto previous = nuvnewsnav_previousButton()) previous->setEnabled(index > 0);
    if (auto next = nuvnewsnav_nextButton()) next->setEnabled(index != newsItemCount() - 1);
}

void NUVNewsNavigation::overrideNavBarTintWith(platform::ViewController& controller, const platform::Color& color) {
    auto bar = barOf(controller);
    if (!bar) return;
    auto view = controller.view();
    // A second override keeps the bar's own tint from before the first.
    if (!view->attached<RememberedTint>(RememberedTintKey))
        view->setAttachedValue(RememberedTintKey, RememberedTint{bar->tintColor()});
    bar->setTintColor(color);
}

void NUVNewsNavigation::restoreNavBarTintColor(platform::ViewController& controller) {
    auto bar = barOf(controller);
    if (!bar) return;
    auto view = controller.view();
    auto remembered = view->attached<RememberedTint>(RememberedTintKey);
    if (!remembered) return;
    bar->setTintColor(remembered->tint);
    view->setAttachedValue(RememberedTintKey, std::any{});
}

}  // namespace zova
