#pragma once
// What the fetched-results screen bases keep of one list: the list, its delegate while attached,
// and the registration for "ApplicationWillLogout" that detaches it. The binders get the same from
// NUVFetchedResultsController. Main thread only.

#include <functional>
#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {
class FetchedResultsController;
class FetchedResultsControllerDelegate;
}  // namespace platform

namespace zova {

class NUVFetchedResultsAttachment {
public:
    NUVFetchedResultsAttachment() = default;
    ~NUVFetchedResultsAttachment();
    NUVFetchedResultsAttachment(const NUVFetchedResultsAttachment&) = delete;
    NUVFetchedResultsAttachment& operator=(const NUVFetchedResultsAttachment&) = delete;

    const std::shared_ptr<platform::FetchedResultsController>& controller() const { return controller_; }
    // False for the list already held (nothing happens). Otherwise the old list is let go, the new
    // one kept, driven by the delegate and fetched when there is one.
    bool assign(std::shared_ptr<platform::FetchedResultsController> controller,
                std::weak_ptr<platform::FetchedResultsControllerDelegate> delegate);
    // The delegate again and a new fetch, when a list is held.
    void attach(std::weak_ptr<platform::FetchedResultsControllerDelegate> delegate);
    void detach();
    // The fetch of any list; its error is logged and dropped.
    static void performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller);
    // Runs `onLogout` at "ApplicationWillLogout" until this object goes.
    void observeLogout(std::function<void()> onLogout);

private:
    std::shared_ptr<platform::FetchedResultsController> controller_;
    platform::NotificationCenter::Observation logoutObserver_;
};

}  // namespace zova
