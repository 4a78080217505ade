/*
 * Holds one fetched-results list and decides when it has a delegate. Taking a new list clears the
 * old one's delegate, then sets the new delegate and fetches. Detaching keeps the list, so a later
 * attach can go on with it after a new fetch.
 */
#include "Zova/kit/NUVFetchedResultsAttachment.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"

namespace zova {

NUVFetchedResultsAttachment::~NUVFetchedResultsAttachment() {
    // The registration goes first, so a logout cannot call into an object half taken apart. The
    // list may have other owners and live on, so its delegate is cleared too.
    logoutObserver_.reset();
    detach();
}

bool NUVFetchedResultsAttachment::assign(std::shared_ptr<platform::FetchedResultsController> controller,
                                         std::weak_ptr<platform::FetchedResultsControllerDelegate> delegate) {
    // Two nulls are equal as well, so assigning null when nothing is held returns false.
    if (controller == controller_) return false;
    detach();
    controller_ = std::move(controller);
    if (controller_) {
        controller_->setDelegate(std::move(delegate));
        performFetch(controller_);
    }
    return true;
}

void NUVFetchedResultsAttachment::attach(std::weak_ptr<platform::FetchedResultsControllerDelegate> delegate) {
    if (!controller_) return;
    controller_->setDelegate(std::move(delegate));
    performFetch(controller_);
}

void NUVFetchedResultsAttachment::detach() {
    if (controller_) controller_->setDelegate({});
}

void NUVFetchedResultsAttachment::performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller) {
    platform::Error error;
    // A null list is passed over without a log line.
    if (controller && !controller->performFetch(&error))
        platform::Log::error("kit", "Failed to fetch the list's records: " + error.localizedDescription());
}

void NUVFetchedResultsAttachment::observeLogout(std::function<void()> onLogout) {
    // Delivered on the posting thread, the main thread; gone with this object.
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        NUVFetchedResultsController::ApplicationWillLogoutNotification, nullptr, nullptr,
        [onLogout = std::move(onLogout)](const platform::Notification&) { onLogout(); });
}

}  // namespace zova
