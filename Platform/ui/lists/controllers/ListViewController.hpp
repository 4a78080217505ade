#pragma once
// A controller whose view is a list ("ListScreen"), plain or grouped from its creation. It is the
// list's data source and delegate (override their operations), holds the list's refresh control,
// turns editing on and off with the list (setEditing, and the edit button item that toggles it),
// and deselects the selected rows, animated, as it appears again (clearsSelectionOnViewWillAppear).
// Main thread only.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

class BarButtonItem;
class RefreshControl;

class ListViewController : public ViewController, public ListViewDataSource, public ListViewDelegate {
public:
    explicit ListViewController(ListView::Style style = ListView::Style::Plain);
    ~ListViewController() override;
    std::string_view className() const override { return "ListScreen"; }

    // Loads the view.
    std::shared_ptr<ListView> listView();
    ListView::Style style() const { return style_; }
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

    // The data source's operations by default: no rows.
    std::size_t numberOfRows(ListView&, std::size_t) override { return 0; }
    std::shared_ptr<ListCell> cellForRow(ListView&, const IndexPath&) override { return nullptr; }

private:
    ListView::Style style_;
    bool clearsSelection_ = true;
    bool editing_ = false;
    std::shared_ptr<BarButtonItem> editItem_;
};

}  // namespace platform
