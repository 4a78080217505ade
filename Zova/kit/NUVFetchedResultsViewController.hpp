#pragma once
// A screen driven by a fetched-results list without a list view of its own (a pager over the
// fetched assets): it keeps the list, is its delegate while attached, and stops hearing of changes
// at "ApplicationWillLogout". Loading its view registers for logout, then calls
// initFetchedResultsControllers. Subclasses override the change callbacks. Main thread only.

#include <memory>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/kit/NUVFetchedResultsAttachment.hpp"

namespace zova {

class NUVFetchedResultsViewController : public platform::ViewController, public platform::FetchedResultsControllerDelegate {
public:
    NUVFetchedResultsViewController();
    ~NUVFetchedResultsViewController() override;
    std::string_view className() const override { return "NUVFetchedResultsViewController"; }

    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return attachment_.controller();
    }
    // A different list is kept, driven by this screen and fetched; the same list again does nothing.
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    void performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller);
    void startFetching();
    void stopFetching();
    void applicationWillLogout();
    // Subclasses build their lists here.
    virtual void initFetchedResultsControllers() {}

    void viewDidLoad() override;

private:
    NUVFetchedResultsAttachment attachment_;
};

}  // namespace zova
