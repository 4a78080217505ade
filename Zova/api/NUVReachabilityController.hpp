#pragma once
// The app's view of network reachability: 0 means not reachable; every other value, including the
// unknown state before the monitor's first answer, counts as reachable. Each change starts the
// offline upload (through offlineUploadHook, which the task layer installs at launch) and, while
// the app is active and a learner is signed in, posts NetworkReachabilityChangedNotification on the
// main thread.

#include <cstdint>
#include <memory>

#include "Platform/runtime/Hook.hpp"

namespace zova {

class NUVReachabilityController : public std::enable_shared_from_this<NUVReachabilityController> {
public:
    static constexpr const char* NetworkReachabilityChangedNotification = "NUVNetworkReachablityChanged";
    static constexpr const char* StatusKey = "reachabilityStatus";

    static std::shared_ptr<NUVReachabilityController> sharedController();
    // Called on every change, before the broadcast.
    static platform::Hook<void()>& offlineUploadHook();
    ~NUVReachabilityController();

    void startMonitoringNetworkAvailability();
    void stopMonitoringNetworkAvailability();
    // Any thread.
    bool isNetworkAvailable() const;
    std::int64_t currentReachabilityStatus() const;
    bool shouldPostNotification() const;
    // The monitor's change handler (main thread).
    void reachabilityChanged(std::int64_t status);

private:
    NUVReachabilityController() = default;
};

}  // namespace zova
