/*
 * Puts one grid over the whole root view when the view loads, and sets the bar items on each
 * appearance and again after a trait change that altered the width.
 */
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/TabScreenContent.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

AchievementBadgesListVC::AchievementBadgesListVC(std::shared_ptr<platform::FlowLayout> layout) : layout_(std::move(layout)) {
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

void AchievementBadgesListVC::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    // Without a layout from the creator the grid gets a plain flow layout of its own.
    collectionView_ = std::make_shared<platform::GridView>(root->bounds(), layout_ ? layout_ : std::make_shared<platform::FlowLayout>());
    // The frame is taken from the bounds at load time, so the mask is what makes the grid follow
    // later size changes.
    collectionView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    collectionView_->setBackgroundColor(platform::SystemColor::systemBackground());
    root->addSubview(collectionView_);
}

void AchievementBadgesListVC::viewWillAppear(bool /*animated*/) { TabScreenContent::configureBarItems(*this, false); }

void AchievementBadgesListVC::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenContent::configureBarItemsIfWidthChanged(*this, previous, false);
}

std::shared_ptr<platform::GridView> AchievementBadgesListVC::collectionView() {
    (void)view();
    // The view() call above runs viewDidLoad on first use; without it an early caller would get
    // null.
    return collectionView_;
}

}  // namespace zova
