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
    auto navigation = controller.navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    auto view = controller.view();
    // A second override keeps the bar's own tint from before the first.
    if (!view->attached<RememberedTint>(RememberedTintKey))
        view->setAttachedValue(RememberedTintKey, RememberedTint{bar->tintColor()});
    bar->setTintColor(color);
}

void NUVNewsNavigation::restoreNavBarTintColor(platform::ViewController& controller) {
    auto navigation = controller.navigationController();
    if (!navigation) return;
    auto view = controller.view();
    auto remembered = view->attached<RememberedTint>(RememberedTintKey);
    if (!remembered) return;
    navigation->navigationBar()->setTintColor(remembered->tint);
    view->setAttachedValue(RememberedTintKey, std::any{});
}

}  // namespace zova
