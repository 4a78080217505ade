/*
 * Wires the shared tab behaviour to a view controller's life cycle, leaving the work itself to
 * TabScreenContent. The constructor sets the title and the profile action, loading creates the
 * grid, and later callbacks set the bar items again.
 */
#include "Zova/kit/TabScreenController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

TabScreenController::TabScreenController(const std::string& titleKey, bool profileButtonOnAppear)
    : profileButtonOnAppear_(profileButtonOnAppear) {
    TabScreenContent::setTitle(*this, titleKey, true);
    // The name must be the one the profile button sends, or a tap finds no handler. Capturing this
    // ties the handler to the controller's lifetime.
    declareAction(TabScreenContent::ShowProfileAction, [this](platform::Object*, const platform::Event*) { showProfile(); });
}

void TabScreenController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
    TabScreenContent::configureBarItems(*this, true);
}

void TabScreenController::viewWillAppear(bool /*animated*/) {
    // Only appearing honours the flag; loading, trait changes and size transitions all pass true.
    TabScreenContent::configureBarItems(*this, profileButtonOnAppear_);
}

void TabScreenController::viewWillDisappear(bool /*animated*/) { TabScreenContent::restoreNavigationBarTint(*this); }

void TabScreenController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, true);
}

void TabScreenController::viewWillTransitionToSize(platform::Size size,
                                                   const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    TabScreenContent::configureBarItemsAfterTransition(*this, coordinator, true);
}

void TabScreenController::showProfile() { TabScreenContent::presentProfile(*this); }

// Reading the view first makes it load, which runs viewDidLoad and creates the grid; otherwise an
// early caller would get null.
std::shared_ptr<platform::GridView> TabScreenController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
