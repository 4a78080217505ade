#pragma once
// The base of the objects that drive a list from a fetched-results list on the main context: it is
// the list's delegate and stops hearing of changes at logout ("ApplicationWillLogout") until
// startFetching or a new list. Main thread only. Subclasses override the change callbacks and
// initFetchedResultsControllers. Held in a std::shared_ptr (a list holds its delegate weakly).

#include <cstdint>
#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/FetchedResultsController.hpp"

namespace zova {

class NUVFetchedResultsController : public platform::FetchedResultsControllerDelegate,
                                    public std::enable_shared_from_this<NUVFetchedResultsController> {
public:
    static constexpr const char* ApplicationWillLogoutNotification = "ApplicationWillLogout";

    NUVFetchedResultsController();
    ~NUVFetchedResultsController() override;
    NUVFetchedResultsController(const NUVFetchedResultsController&) = delete;
    NUVFetchedResultsController& operator=(const NUVFetchedResultsController&) = delete;

    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    // A different list is kept, driven by this object and fetched; the same list again does nothing.
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    // The list's fetch; its error is ignored.
    void performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller);
    void startFetching();
    // The list keeps its results but reports no more changes.
    void stopFetching();
    void applicationWillLogout(const platform::Notification& notification);
    // Subclasses build their lists here.
    virtual void initFetchedResultsControllers() {}

private:
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsController_;
    platform::NotificationCenter::Observation logoutObserver_;
};

}  // namespace zova
