#include "Zova/search/ui/SearchViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

SearchViewController::SearchViewController() { TabScreenContent::setTitle(*this, TitleKey, true); }

bool SearchViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<SearchViewController>(); });
}

void SearchViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
}

std::shared_ptr<platform::GridView> SearchViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
