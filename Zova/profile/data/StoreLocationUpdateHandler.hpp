#pragma once
// Follows the learner's pending store change or removal until the back end has processed it:
// while polling, a repeating main-loop timer asks for the request status (the first time at once),
// the reply replaces the learner's store-update details, and the handler posts
// "StoreUpdateChangedNotification" when the in-progress status moved and
// "StoreUpdateCompletedNotification" when the request succeeded (then it stops). It stops
// silently when no update is processing any more, on entering the background and on a tick with
// nobody signed in. Main thread only; a reply counts only for the polling run that asked for it,
// and a reply that lands after its run stopped is not stored.
//
// The status request is the Discover service's, a layer above: requestStatusHook() reaches it
// (installed by the discover data at launch).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/runtime/Hook.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/session/SelfServiceStoreUpdateDetails.hpp"

namespace platform {
class Timer;
}

namespace zova {

class StoreLocationUpdateHandler : public std::enable_shared_from_this<StoreLocationUpdateHandler> {
public:
    static constexpr const char* StoreUpdateChangedNotification = "StoreUpdateChangedNotification";
    static constexpr const char* StoreUpdateCompletedNotification = "StoreUpdateCompletedNotification";

    // Sends the status request. A readable reply is stored only while `wanted` (asked as it is
    // stored, on any thread) says so; the callback gets whether it was stored.
    using StatusRequest = void(std::function<bool()> wanted, std::function<void(bool stored)> completion);
    static platform::Hook<StatusRequest>& requestStatusHook();

    // The app's one handler, made on first use.
    static std::shared_ptr<StoreLocationUpdateHandler> sharedInstance();
    // A handler of its own (the interval read now); sharedInstance() is the app's.
    [[nodiscard]] static std::shared_ptr<StoreLocationUpdateHandler> create();

    // Nothing while polling, or without a usable poll interval.
    void startPolling();
    void stopPolling();
    void applicationDidEnterBackground() { stopPolling(); }

    bool isPolling() const { return pollTimer_ != nullptr; }
    std::int64_t status() const { return status_; }
    std::optional<std::int64_t> pollTime() const { return pollTime_; }

private:
    StoreLocationUpdateHandler() = default;
    void observeApplication();
    void tick();
    void handleRequestStatusResponse(bool stored, std::uint64_t run);

    std::shared_ptr<platform::Timer> pollTimer_;
    std::optional<std::int64_t> pollTime_;
    std::int64_t status_ = StoreUpdateStatusSucceeded;
    // Which polling run is current: a reply of an earlier one is dropped.
    std::uint64_t run_ = 0;
    // Whether the current run still polls, for its replies landing off the main thread: a
    // stopped run's late reply stores nothing.
    std::shared_ptr<std::atomic<bool>> runPolls_;
    platform::NotificationCenter::Observation background_;
};

}  // namespace zova
