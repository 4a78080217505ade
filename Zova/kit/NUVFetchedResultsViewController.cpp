/*
 * Passes the list's life cycle on to attachment_, adding just the screen itself as delegate and
 * the hook-up at view load. Setting a list or starting a fetch hands over a weak reference to the
 * screen, and logout ends in the same detach as stopFetching.
 */
#include "Zova/kit/NUVFetchedResultsViewController.hpp"

namespace zova {

NUVFetchedResultsViewController::NUVFetchedResultsViewController() = default;

NUVFetchedResultsViewController::~NUVFetchedResultsViewController() = default;

void NUVFetchedResultsViewController::setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller) {
    // Weak, because the screen owns attachment_ and a strong reference could form a cycle. The
    // screen must already be owned by a std::shared_ptr.
    std::weak_ptr<platform::FetchedResultsControllerDelegate> self =
        std::static_pointer_cast<NUVFetchedResultsViewController>(shared_from_this());
    attachment_.assign(std::move(controller), self);
}

void NUVFetchedResultsViewController::performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller) {
    NUVFetchedResultsAttachment::performFetch(controller);
}

void NUVFetchedResultsViewController::startFetching() {
    std::weak_ptr<platform::FetchedResultsControllerDelegate> self =
        std::static_pointer_cast<NUVFetchedResultsViewController>(shared_from_this());
    attachment_.attach(self);
}

void NUVFetchedResultsViewController::stopFetching() { attachment_.detach(); }

void NUVFetchedResultsViewController::applicationWillLogout() { stopFetching(); }

void NUVFetchedResultsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // Set up ahead of the hook, so lists built there are covered by the logout handler.
    attachment_.observeLogout([this] { applicationWillLogout(); });
    initFetchedResultsControllers();
}

}  // namespace zova
