#include "Zova/discover/ui/DiscoverViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

DiscoverViewController::DiscoverViewController() { TabScreenContent::setTitle(*this, TitleKey, true); }

void DiscoverViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
}

std::shared_ptr<platform::GridView> DiscoverViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
