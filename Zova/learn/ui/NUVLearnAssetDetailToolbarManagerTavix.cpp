/*
 * Puts the asset pager's buttons into the navigation item of a full-screen tablet and keeps them
 * in place as the width, the orientation and the page state change. One routine rebuilds the sides
 * from the weakly held items. The trash and favourite changes instead read the right items, edit
 * that copy and set it back. The context setters must have run before initializeInterface, because
 * without a navigation item nothing is placed. Hiding and showing also goes through the base
 * class, which looks after the toolbar's own items.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManagerTavix.hpp"

#include <algorithm>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"

namespace zova {

namespace {

// The items that are still there, in order.
NUVLearnAssetDetailToolbarManager::Items tavixPresent(std::initializer_list<std::shared_ptr<platform::BarButtonItem>> items) {
    NUVLearnAssetDetailToolbarManager::Items present;
    // The managers hold the items weakly, so a getter can give null; dropping nulls here keeps
    // empty entries out of the bar's lists.
    for (const auto& item : items)
        if (item) present.push_back(item);
    return present;
}

bool tavixIsZero(platform::Size size) { return size.width == 0 && size.height == 0; }

}  // namespace

NUVLearnAssetDetailToolbarManagerTavix::NUVLearnAssetDetailToolbarManagerTavix() = default;

NUVLearnAssetDetailToolbarManagerTavix::~NUVLearnAssetDetailToolbarManagerTavix() {
    // The bar was added to the navigation stack's bar, which can outlive this manager and would go
    // on showing it.
    if (downloadProgressBar_) downloadProgressBar_->removeFromSuperview();
}

bool NUVLearnAssetDetailToolbarManagerTavix::isDeviceLandscape() {
    const auto orientation = platform::Device::current().orientation();
    return orientation == platform::Device::Orientation::LandscapeLeft ||
           orientation == platform::Device::Orientation::LandscapeRight;
}

void NUVLearnAssetDetailToolbarManagerTavix::initializeInterface() {
    if (auto toolbar = toolBar()) toolbar->setItems({}, false);
    placeNavigationItems();
}

void NUVLearnAssetDetailToolbarManagerTavix::placeNavigationItems() {
    auto item = navigationItem();
    if (!item) return;
    if (NUVCommonScreens::isHorizontalCompactMode()) {
        item->setRightBarButtonItems(tavixPresent({trashButton(), favoriteButton(), downloadButton()}));
        // With somewhere to go back to, the back button shows instead of left items.
        auto bar = navigationBar();
        // True only when the item is found past the first place: in a bar holding [root, pager]
        // the pager is at 1. As the root, or while not yet in the bar, it has nothing to go back
        // to.
        const bool hasBackItem = bar && [&] {
            const auto& items = bar->items();
            auto at = std::find(items.begin(), items.end(), item);
            return at != items.end() && at != items.begin();
        }();
        if (hasBackItem) item->setLeftBarButtonItems({});
    } else {
        item->setRightBarButtonItems(tavixPresent({favoriteButton(), trashButton()}));
        item->setLeftBarButtonItems(tavixPresent({downloadButton()}));
    }
}

void NUVLearnAssetDetailToolbarManagerTavix::makeViewWillAppearChanges() {
    const platform::Size size = isDeviceLandscape() ? landscapeSize_ : portraitSize_;
    // A zero size means no transition has been recorded for this orientation, and the view keeps
    // the bounds it has.
    if (tavixIsZero(size)) return;
    auto shown = view();
    if (!shown) return;
    shown->setBounds({0, 0, size.width, size.height});
    shown->layoutIfNeeded();
}

void NUVLearnAssetDetailToolbarManagerTavix::viewWillTransitionToSize(platform::Size size) {
    platform::Size& recorded = isDeviceLandscape() ? landscapeSize_ : portraitSize_;
    // The first size wins: once 1024 by 768 is recorded for landscape, a later 700 by 768 in
    // landscape leaves it alone.
    if (tavixIsZero(recorded)) recorded = size;
    initializeInterface();
}

void NUVLearnAssetDetailToolbarManagerTavix::createProgressView() {
    auto bar = createProgressBar();
    downloadProgressBar_ = bar;
    bar->setHidden(true);
    auto navigation = navigationBar();
    if (!navigation) return;
    navigation->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleBottomMargin);
    // The bar has no height of its own yet: it takes the progress view's natural one.
    double height = bar->frame().height();
    if (height <= 0) height = platform::ProgressView::NaturalHeight;
    const platform::Rect bounds = navigation->bounds();
    // With bounds of 1024 by 44 and a height of 2 the frame is {0, 42, 1024, 2}, flush with the
    // bottom edge.
    bar->setFrame({0, bounds.height() - height, bounds.width(), height});
    // It follows the bar's width when the tablet turns.
    bar->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    navigation->addSubview(bar);
}

void NUVLearnAssetDetailToolbarManagerTavix::toggleTrashButton(bool show) {
    auto item = navigationItem();
    auto trash = trashButton();
    if (!item || !trash) return;
    Items items = item->rightBarButtonItems();
    const bool present = std::find(items.begin(), items.end(), trash) != items.end();
    if (show) {
        if (present) return;
        // The size test keeps the index in range: [favourite] becomes [favourite, trash], while
        // two or more items take the trash at index 1, behind the first.
        if (items.size() < 2) items.push_back(trash);
        else items.insert(items.begin() + static_cast<std::ptrdiff_t>(TrashNavigationIndex), trash);
    } else {
        if (!present) return;
        std::erase(items, trash);
    }
    item->setRightBarButtonItems(std::move(items));
}

void NUVLearnAssetDetailToolbarManagerTavix::removeFavoriteButton() {
    auto item = navigationItem();
    auto favorite = favoriteButton();
    if (!item || !favorite) return;
    Items items = item->rightBarButtonItems();
    if (std::find(items.begin(), items.end(), favorite) == items.end()) return;
    // Raised only after the favourite was found among the right items, so the flag stands for a
    // removal that took place.
    favoriteRemoved_ = true;
    std::erase(items, favorite);
    item->setRightBarButtonItems(std::move(items));
}

// Where the width places it: first in regular width, before download in compact width.
void NUVLearnAssetDetailToolbarManagerTavix::restoreFavoriteButton() {
    favoriteRemoved_ = false;
    auto item = navigationItem();
    auto favorite = favoriteButton();
    if (!item || !favorite) return;
    Items items = item->rightBarButtonItems();
    if (std::find(items.begin(), items.end(), favorite) != items.end()) return;
    auto at = items.begin();
    // find gives the end when download is not among the items, so the favourite is then appended.
    // Otherwise [trash, download] becomes [trash, favourite, download].
    if (NUVCommonScreens::isHorizontalCompactMode()) at = std::find(items.begin(), items.end(), downloadButton());
    items.insert(at, favorite);
    item->setRightBarButtonItems(std::move(items));
}

void NUVLearnAssetDetailToolbarManagerTavix::removeAllButtons() {
    if (auto item = navigationItem()) {
        item->setRightBarButtonItems({});
        item->setLeftBarButtonItems({});
    }
}

void NUVLearnAssetDetailToolbarManagerTavix::setAllButtonsHidden(bool hidden) {
    if (hidden) {
        navigationItemsHidden_ = true;
        NUVLearnAssetDetailToolbarManager::setAllButtonsHidden(true);
        return;
    }
    // Without this the buttons would stay away until the next size change.
    if (navigationItemsHidden_) {
        // Clearing the flag makes the placing happen once for each hide. A repeated show leaves
        // the right items alone, with whatever trash or favourite changes were made since.
        navigationItemsHidden_ = false;
        placeNavigationItems();
    }
    NUVLearnAssetDetailToolbarManager::setAllButtonsHidden(false);
}

}  // namespace zova
