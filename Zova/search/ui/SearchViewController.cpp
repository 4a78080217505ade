#include "Zova/search/ui/SearchViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

SearchViewController::SearchViewController() {
    TabScreenContent::setTitle(*this, TitleKey, true);
    declareAction(TabScreenContent::ShowProfileAction, [this](platform::Object*, const platform::Event*) { showProfile(); });
}

bool SearchViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<SearchViewController>(); });
}

void SearchViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
    TabScreenContent::configureBarItems(*this, true);
}

void SearchViewController::viewWillAppear(bool /*animated*/) { TabScreenContent::configureBarItems(*this, true); }

void SearchViewController::viewWillDisappear(bool /*animated*/) { TabScreenContent::restoreNavigationBarTint(*this); }

void SearchViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, true);
}

void SearchViewController::viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    TabScreenContent::configureBarItemsAfterTransition(*this, coordinator, true);
}

void SearchViewController::showProfile() { TabScreenContent::presentProfile(*this); }

std::shared_ptr<platform::GridView> SearchViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
