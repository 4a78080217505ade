#include "Zova/foryou/ui/ForYouViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

ForYouViewController::ForYouViewController() {
    TabScreenContent::setTitle(*this, TitleKey, true);
    declareAction(TabScreenContent::ShowProfileAction, [this](platform::Object*, const platform::Event*) { showProfile(); });
}

void ForYouViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
    TabScreenContent::configureBarItems(*this, true);
}

void ForYouViewController::viewWillAppear(bool /*animated*/) { TabScreenContent::configureBarItems(*this, false); }

void ForYouViewController::viewWillDisappear(bool /*animated*/) { TabScreenContent::restoreNavigationBarTint(*this); }

void ForYouViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, true);
}

void ForYouViewController::viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    TabScreenContent::configureBarItemsAfterTransition(*this, coordinator, true);
}

void ForYouViewController::showProfile() { TabScreenContent::presentProfile(*this); }

std::shared_ptr<platform::GridView> ForYouViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
