/*
 * Keeps one fetched-results list attached to this object as its delegate. Setting a list detaches
 * the old one, attaches the new one and fetches; stopFetching, which logout triggers, only
 * detaches, and startFetching attaches the kept list again and refetches.
 */
#include "Zova/store/NUVFetchedResultsController.hpp"

#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

NUVFetchedResultsController::NUVFetchedResultsController() {
    // Gone with this object; delivered on the posting thread, the main thread.
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ApplicationWillLogoutNotification, nullptr, nullptr,
        [this](const platform::Notification& notification) { applicationWillLogout(notification); });
}

NUVFetchedResultsController::~NUVFetchedResultsController() {
    // Ended first, since its callback holds a bare this.
    logoutObserver_.reset();
    if (fetchedResultsController_) fetchedResultsController_->setDelegate({});
}

void NUVFetchedResultsController::setFetchedResultsController(
    std::shared_ptr<platform::FetchedResultsController> controller) {
    if (controller == fetchedResultsController_) return;
    // Others may still hold the old list, which would otherwise go on reporting its changes here.
    if (fetchedResultsController_) fetchedResultsController_->setDelegate({});
    fetchedResultsController_ = std::move(controller);
    if (!fetchedResultsController_) return;
    // Needs an owning shared_ptr: in a constructor weak_from_this is empty and the list would get
    // no delegate. The delegate is in place before the fetch.
    fetchedResultsController_->setDelegate(weak_from_this());
    performFetch(fetchedResultsController_);
}

void NUVFetchedResultsController::performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller) {
    platform::Error error;
    if (controller && !controller->performFetch(&error))
        detail::storeLog("Failed to fetch the list's records: " + error.localizedDescription());
}

void NUVFetchedResultsController::startFetching() {
    if (!fetchedResultsController_) return;
    fetchedResultsController_->setDelegate(weak_from_this());
    performFetch(fetchedResultsController_);
}

void NUVFetchedResultsController::stopFetching() {
    if (fetchedResultsController_) fetchedResultsController_->setDelegate({});
}

void NUVFetchedResultsController::applicationWillLogout(const platform::Notification&) { stopFetching(); }

}  // namespace zova
