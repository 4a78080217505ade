/*
 * Switches a navigation controller's bar between a clear look over a tinted background and the
 * default look. Both branches set the standard and the scroll-edge appearance and the tint
 * override, so each undoes the other.
 */
#include "Zova/kit/NavigationHelpers.hpp"

#include <optional>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"

namespace zova {

void NavigationHelpers::setHomeNavigationBarAppearance(const std::shared_ptr<platform::NavigationController>& navigation,
                                                       bool home) {
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    if (home) {
        // The fallback too: on a pad the named colour replaces it only if it exists.
        platform::Color color = platform::SystemColor::systemGroupedBackground();
        if (navigation->view()->traitCollection().userInterfaceIdiom == platform::UserInterfaceIdiom::Pad) {
            color = platform::Color::named("For You Background").value_or(color);
        }
        platform::NavigationBarAppearance appearance;
        appearance.backgroundColor = platform::Color::clear();
        bar->setStandardAppearance(appearance);
        // Removes the separate scroll-edge appearance that the other branch sets.
        bar->setScrollEdgeAppearance(std::nullopt);
        overrideNavBarTintWith(*navigation, color);
    } else {
        // Takes back the override made by the home branch.
        restoreNavBarTintColor(*navigation);
        bar->setStandardAppearance(platform::NavigationBarAppearance());
        bar->setScrollEdgeAppearance(platform::NavigationBarAppearance());
    }
}

}  // namespace zova
