#pragma once
// Whether the network is there, as the system's interfaces and routes tell. Changes are reported
// on the main thread.
//
// On Linux: a default route makes the network reachable through that route's interface
// (cellular for "ww*"/"rmnet*" interfaces, Wi-Fi for every other). Without one, any interface
// that is up and running with an address — the loopback one included — still counts as Wi-Fi:
// a machine without a default route (a CI box) talks to back ends on its own networks, and to
// the local back end on loopback. Only a machine without any usable interface is not reachable.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class NetworkReachabilityManager {
public:
    enum class Status : int {
        Unknown = -1,
        NotReachable = 0,
        ReachableViaWWAN = 1,
        ReachableViaWiFi = 2,
    };
    using StatusBlock = std::function<void(Status)>;

    struct Interface {
        std::string name;
        bool upAndRunning = false;
        bool hasAddress = false;
        bool loopback = false;
    };

    static NetworkReachabilityManager& sharedManager();

    // Evaluates now and reports the first status, then follows the system's changes.
    void startMonitoring();
    void stopMonitoring();
    // Unknown until monitoring has given a first answer.
    Status networkReachabilityStatus() const { return status_; }
    bool isReachable() const { return status_ == Status::ReachableViaWWAN || status_ == Status::ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return status_ == Status::ReachableViaWWAN; }
    bool isReachableViaWiFi() const { return status_ == Status::ReachableViaWiFi; }
    // Called on the main thread for each change.
    void setReachabilityStatusChangeBlock(StatusBlock block);

    // Tests: a fixed status, reported as a change; nothing goes back to the system's status.
    void setStatusForTesting(std::optional<Status> status);

    // The rule above over a route table (the text of /proc/net/route) and the interfaces.
    static Status evaluate(const std::string& routeTable, const std::vector<Interface>& interfaces);
    // The rule over this machine's state now.
    static Status currentSystemStatus();

    ~NetworkReachabilityManager();

private:
    NetworkReachabilityManager() = default;
    // Reports a change; `always` reports also an unchanged status.
    void update(Status status, bool always = false);
    void watch();

    std::atomic<Status> status_{Status::Unknown};
    std::optional<Status> override_;
    mutable std::mutex mutex_;
    StatusBlock block_;
    std::thread watcher_;
    std::atomic<bool> monitoring_{false};
};

}  // namespace platform
