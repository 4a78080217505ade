#pragma once
// A controller whose view is a grid placed by the layout it is given ("GridScreen"). It is the
// grid's data source and delegate (override their operations), holds the grid's refresh control,
// turns editing on and off with the grid (setEditing, and the edit button item that toggles it),
// and deselects the selected items as it appears again
// (clearsSelectionOnViewWillAppear). Main thread only.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace platform {

class BarButtonItem;
class RefreshControl;

class GridViewController : public ViewController, public GridViewDataSource, public GridViewDelegate {
public:
    explicit GridViewController(std::shared_ptr<GridLayout> layout);
    ~GridViewController() override;
    std::string_view className() const override { return "GridScreen"; }

    std::shared_ptr<GridView> gridView();
    std::shared_ptr<GridLayout> collectionViewLayout() const { return layout_; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }
    std::shared_ptr<RefreshControl> refreshControl();
    void setRefreshControl(std::shared_ptr<RefreshControl> control);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // "Edit", "Done" while editing; a tap toggles editing, animated.
    std::shared_ptr<BarButtonItem> editButtonItem();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfItems(GridView&, std::size_t) override { return 0; }
    std::shared_ptr<GridCell> cellForItem(GridView&, const IndexPath&) override { return nullptr; }

private:
    std::shared_ptr<GridLayout> layout_;
    bool clearsSelection_ = true;
    bool editing_ = false;
    std::shared_ptr<BarButtonItem> editItem_;
};

}  // namespace platform
