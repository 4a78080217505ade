#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"

#include <utility>

#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

CollectionWrapperListViewController::CollectionWrapperListViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

void CollectionWrapperListViewController::setWrapperCollections(
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> collections) {
    wrapperCollections_ = std::move(collections);
}

void CollectionWrapperListViewController::reloadWrappers() { gridView()->reloadData(); }

void CollectionWrapperListViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    gridView()->setBackgroundColor(platform::SystemColor::systemBackground());
}

}  // namespace zova
