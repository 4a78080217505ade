/*
 * Builds the search row of a grid: a layout registered under the reuse identifier creates the
 * cell, fills its content view with a search field and ties that field to the cell's weak outlet.
 */
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchBarResuableView.hpp"

#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

NUVLearnMultipleAssetSearchBarResuableView::NUVLearnMultipleAssetSearchBarResuableView() : GridCell(platform::Rect{0, 0, 375, 44}) {
    // The outlet name must match the one registerLayout passes to build.outlet, or searchBar() has
    // no field to return.
    declareOutlet("searchBar", searchBar_);
}

void NUVLearnMultipleAssetSearchBarResuableView::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLearnMultipleAssetSearchBarResuableView>();
        auto content = cell->contentView();
        auto bar = build.make<platform::SearchField>();
        bar->setFrame(content->bounds());
        bar->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        bar->setSearchBarStyle(platform::SearchField::Style::Minimal);
        content->addSubview(bar);
        build.outlet(cell, "searchBar", bar);
    });
}

}  // namespace zova
