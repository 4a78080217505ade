#pragma once
// The training shell item's screen: a table without rows whose whole content is its header, a
// ShellResourceView fitted to the table's width on each layout pass, with an empty footer so no
// separator lines show under it. The opener sets completed (the learner attended) before the view
// loads; it decides what the header reads out. Main thread only.

#include <memory>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class ShellResourceView;

class TEShellResourceViewController : public platform::ListViewController {
public:
    TEShellResourceViewController();
    std::string_view className() const override { return "TEShellResourceViewController"; }

    // Registers the header's layout and answers the training shell hook with the screen.
    static void registerScreen();

    std::shared_ptr<ShellResourceView> shellResourceHeaderView;
    bool completed = false;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
};

}  // namespace zova
