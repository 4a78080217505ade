/*
 * Builds the common parts of a top-level screen on a controller the caller passes in, and holds no
 * state of its own. A screen sets its title, adds one grid or list, and then has its bar items
 * configured. The two conditional variants both end in configureBarItems, one after comparing size
 * classes and the other after waiting for a transition. The profile button's action name is
 * defined here, but each screen has to declare the handler that calls presentProfile.
 */
#include "Zova/kit/TabScreenContent.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Fills the screen's view and follows its size.
void fill(platform::ViewController& screen, const std::shared_ptr<platform::View>& content) {
    auto root = screen.view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    // The frame must match the bounds before the view joins the root, because the flexible mask
    // stretches the content from whatever size it starts with; a smaller start would leave a
    // lasting gap.
    content->setFrame(root->bounds());
    content->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    content->setBackgroundColor(platform::SystemColor::systemBackground());
    root->addSubview(content);
}

}  // namespace

void TabScreenContent::setTitle(platform::ViewController& screen, const std::string& key, bool largeTitle) {
    screen.setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
    screen.navigationItem()->setLargeTitleDisplayMode(largeTitle ? platform::NavigationItem::LargeTitleDisplayMode::Always
                                                                 : platform::NavigationItem::LargeTitleDisplayMode::Never);
}

std::shared_ptr<platform::GridView> TabScreenContent::addGrid(platform::ViewController& screen,
                                                              std::shared_ptr<platform::GridLayout> layout) {
    // The empty rectangle is only a placeholder, since fill gives the grid its real frame.
    auto grid = std::make_shared<platform::GridView>(platform::Rect{}, std::move(layout));
    fill(screen, grid);
    return grid;
}

std::shared_ptr<platform::ListView> TabScreenContent::addList(platform::ViewController& screen) {
    auto list = std::make_shared<platform::ListView>();
    fill(screen, list);
    return list;
}

void TabScreenContent::configureBarItems(platform::ViewController& screen, bool profileButton) {
    configureSplitViewControllerDisplayModeButtonItem(screen);
    // With false the profile button is simply left alone: this call neither sets it nor asks for
    // its removal.
    if (profileButton) configureProfileInitialsBarButtonItemWithSelector(screen, ShowProfileAction);
}

void TabScreenContent::configureBarItemsIfWidthChanged(platform::ViewController& screen,
                                                       const platform::TraitCollection& previous, bool profileButton) {
    // By now the view reports its new traits, so the old ones have to come from the caller. A
    // resize within one size class does nothing here.
    if (previous.horizontalSizeClass != screen.view()->traitCollection().horizontalSizeClass)
        configureBarItems(screen, profileButton);
}

void TabScreenContent::configureBarItemsAfterTransition(platform::ViewController& screen,
                                                        const std::shared_ptr<platform::TransitionCoordinator>& coordinator,
                                                        bool profileButton) {
    // Without a coordinator there is no animation to wait for, so the items are set at once.
    if (!coordinator) {
        configureBarItems(screen, profileButton);
        return;
    }
    // The completion can run after the screen is gone, so it holds a weak reference and does
    // nothing once the screen has been freed. The cast back is sound because the pointer was taken
    // from a ViewController.
    std::weak_ptr<platform::Object> weak = screen.weak_from_this();
    (void)coordinator->animateAlongsideTransition({}, [weak, profileButton](const platform::TransitionCoordinator&) {
        if (auto alive = std::static_pointer_cast<platform::ViewController>(weak.lock()))
            configureBarItems(*alive, profileButton);
    });
}

void TabScreenContent::restoreNavigationBarTint(platform::ViewController& screen) {
    if (auto navigation = screen.navigationController()) restoreNavBarTintColor(*navigation);
}

void TabScreenContent::presentProfile(platform::ViewController& screen) {
    auto profile = NUVStoryboardAdditions::instantiateProfileVC();
    // Checked before wrapping, so a missing profile never presents an empty navigation stack.
    if (!profile) return;
    screen.present(platform::NavigationController::withRoot(profile), true);
}

}  // namespace zova
