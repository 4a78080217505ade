#include "Zova/foryou/ui/ForYouViewController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

ForYouViewController::ForYouViewController() { TabScreenContent::setTitle(*this, TitleKey, true); }

void ForYouViewController::viewDidLoad() {
    collectionView_ = TabScreenContent::addGrid(*this, std::make_shared<platform::FlowLayout>());
}

std::shared_ptr<platform::GridView> ForYouViewController::collectionView() {
    (void)view();
    return collectionView_;
}

}  // namespace zova
