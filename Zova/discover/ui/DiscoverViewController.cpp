#include "Zova/discover/ui/DiscoverViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

DiscoverViewController::DiscoverViewController() {
    TabScreenContent::setTitle(*this, TitleKey, true);
    declareAction(TabScreenContent::ShowProfileAction, [this](platform::Object*, const platform::Event*) { showProfile(); });
}

void DiscoverViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
    TabScreenContent::configureBarItems(*this, true);
}

void DiscoverViewController::viewWillAppear(bool /*animated*/) { TabScreenContent::configureBarItems(*this, false); }

void DiscoverViewController::viewWillDisappear(bool /*animated*/) { TabScreenContent::restoreNavigationBarTint(*this); }

void DiscoverViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, true);
}

void DiscoverViewController::viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    TabScreenContent::configureBarItemsAfterTransition(*this, coordinator, true);
}

void DiscoverViewController::showProfile() { TabScreenContent::presentProfile(*this); }

std::shared_ptr<platform::GridView> DiscoverViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
