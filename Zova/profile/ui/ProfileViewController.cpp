/*
 * Gives the profile screen its background and title once on load, then settles its bar items on
 * each appearance and again when the width changes. Done is installed only while the right side of
 * the bar is empty, so items already there stay.
 */
#include "Zova/profile/ui/ProfileViewController.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/kit/TabScreenContent.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void ProfileViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::SystemColor::systemBackground());
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

void ProfileViewController::viewWillAppear(bool /*animated*/) {
    // Pushed onto a tab's stack the back button leads away; shown modally only Done does.
    if (DismissingDoneItem::isFirstOfPresentedStack(*this) && navigationItem()->rightBarButtonItems().empty())
        DismissingDoneItem::install(*this);
    // Runs after the Done step, so the shared configuration meets the bar as that step left it.
    TabScreenContent::configureBarItems(*this, false);
}

void ProfileViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, false);
}

}  // namespace zova
