#include "Zova/collections/ui/SavedContentsViewController.hpp"

#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/TabScreenContent.hpp"

namespace zova {

SavedContentsViewController::SavedContentsViewController() { TabScreenContent::setTitle(*this, TitleKey, false); }

void SavedContentsViewController::viewDidLoad() { tableView_ = TabScreenContent::addList(*this); }

void SavedContentsViewController::viewWillAppear(bool /*animated*/) { TabScreenContent::configureBarItems(*this, false); }

void SavedContentsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, false);
}

std::shared_ptr<platform::ListView> SavedContentsViewController::tableView() {
    (void)view();
    return tableView_;
}

}  // namespace zova
