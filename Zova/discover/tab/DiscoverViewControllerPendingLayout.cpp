// Least forms of the layout's part of the Discover screen, until the layout arrives: the grid
// filling the view with the pull-to-refresh control and an empty compositional layout.

#include "Platform/ui/controls/Control.hpp"
#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"

namespace zova {

void DiscoverViewController::setupCollectionView() {
    auto root = view();
    auto grid = std::make_shared<platform::GridView>(root->bounds(), makeLayout());
    grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    grid->setBackgroundColor(platform::Color::clear());
    root->addSubview(grid);
    auto self = std::dynamic_pointer_cast<DiscoverViewController>(shared_from_this());
    grid->setDataSource(self);
    grid->setDelegate(self);
    refreshControl_->addTarget(self, RefreshTabAction, platform::ControlEvent::ValueChanged);
    grid->setRefreshControl(refreshControl_);
    setCollectionView(grid);
}

std::shared_ptr<platform::CompositionalLayout> DiscoverViewController::makeLayout() {
    return std::make_shared<platform::CompositionalLayout>(
        [](std::size_t, const platform::LayoutEnvironment&) -> std::optional<platform::LayoutSection> { return std::nullopt; });
}

bool DiscoverViewController::usesLargeCell(const platform::IndexPath& path) const { return path.item() == 0; }

}  // namespace zova
