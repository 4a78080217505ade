#include "Zova/kit/NavigationHelpers.hpp"

#include <any>
#include <optional>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"

namespace zova {

namespace {

// The bar's tint before the home look took it over, kept on the controller's view.
constexpr const char* RememberedTintKey = "zova.homeBar.rememberedTint";

void overrideTint(platform::NavigationController& navigation, const platform::Color& color) {
    auto view = navigation.view();
    auto bar = navigation.navigationBar();
    if (!view->attached<platform::Color>(RememberedTintKey)) view->setAttachedValue(RememberedTintKey, bar->tintColor());
    bar->setTintColor(color);
}

void restoreTint(platform::NavigationController& navigation) {
    auto view = navigation.view();
    auto remembered = view->attached<platform::Color>(RememberedTintKey);
    if (!remembered) return;
    navigation.navigationBar()->setTintColor(*remembered);
    view->setAttachedValue(RememberedTintKey, std::any());
}

}  // namespace

void NavigationHelpers::setHomeNavigationBarAppearance(const std::shared_ptr<platform::NavigationController>& navigation,
                                                       bool home) {
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    if (home) {
        platform::Color color = platform::SystemColor::systemGroupedBackground();
        if (navigation->view()->traitCollection().userInterfaceIdiom == platform::UserInterfaceIdiom::Pad) {
            color = platform::Color::named("For You Background").value_or(color);
        }
        platform::NavigationBarAppearance appearance;
        appearance.backgroundColor = platform::Color::clear();
        bar->setStandardAppearance(appearance);
        bar->setScrollEdgeAppearance(std::nullopt);
        overrideTint(*navigation, color);
    } else {
        restoreTint(*navigation);
        bar->setStandardAppearance(platform::NavigationBarAppearance());
        bar->setScrollEdgeAppearance(platform::NavigationBarAppearance());
    }
}

}  // namespace zova
