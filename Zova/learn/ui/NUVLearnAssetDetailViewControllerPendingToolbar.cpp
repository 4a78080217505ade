// Placeholders until the toolbar state lands: the bar and the toolbar stay as the scene made them.
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

void NUVLearnAssetDetailViewController::updateNavigationBarItems() {}
void NUVLearnAssetDetailViewController::updateToolBarItems() {}
void NUVLearnAssetDetailViewController::resetFavoriteButton() {}
void NUVLearnAssetDetailViewController::enableInteractivePopGestureRecognizer() {}
std::shared_ptr<platform::BarButtonItem> NUVLearnAssetDetailViewController::createTitleItem() {
    return std::make_shared<platform::BarButtonItem>();
}

}  // namespace zova
