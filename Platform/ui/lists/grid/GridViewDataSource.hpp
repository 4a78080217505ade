#pragma once
// What a grid asks its data source and tells its delegate (both held weakly). The delegate is the
// grid's scroll view delegate too.

#include <cstddef>
#include <memory>
#include <string>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"

namespace platform {

class GridCell;
class GridView;
class ReusableView;

class GridViewDataSource {
public:
    virtual ~GridViewDataSource() = default;
    virtual std::size_t numberOfSections(GridView&) { return 1; }
    virtual std::size_t numberOfItems(GridView&, std::size_t section) = 0;
    // A cell dequeued from the grid.
    virtual std::shared_ptr<GridCell> cellForItem(GridView&, const IndexPath& path) = 0;
    // None: the grid shows nothing there.
    virtual std::shared_ptr<ReusableView> viewForSupplementaryElement(GridView&, const std::string& /*kind*/,
                                                                      const IndexPath& /*path*/) {
        return nullptr;
    }
};

class GridViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItem(GridView&, const IndexPath&) { return true; }
    virtual bool shouldSelectItem(GridView&, const IndexPath&) { return true; }
    virtual void didSelectItem(GridView&, const IndexPath&) {}
    virtual void didDeselectItem(GridView&, const IndexPath&) {}
    // Each time the cell comes into the visible bounds.
    virtual void willDisplayCell(GridView&, GridCell&, const IndexPath&) {}
    virtual void willDisplaySupplementaryView(GridView&, ReusableView&, const std::string& /*kind*/, const IndexPath&) {}
    // Focus (keyboard and remote navigation) only: false keeps the item out of it.
    virtual bool canFocusItem(GridView&, const IndexPath&) { return true; }
};

}  // namespace platform
