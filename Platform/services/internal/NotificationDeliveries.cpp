/*
 * Keeps one process-wide list of delivered notifications and a weak link to the delegate, both
 * behind a single mutex. Entries are appended by record and leave through trimming, take or clear.
 * To reach the delegate, the weak link is made strong under the lock and the call is made with the
 * lock released, so a delegate may call back into this class.
 */
#include "Platform/services/internal/NotificationDeliveries.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/UserNotificationCenterDelegate.hpp"

namespace platform {

namespace {

struct DeliveriesState {
    std::mutex mutex;
    std::weak_ptr<UserNotificationCenterDelegate> delegate;
    std::deque<UserNotification> delivered;
};

DeliveriesState& deliveriesState() {
    // Allocated and not deleted, so threads and static destructors that run late in process exit
    // still find a usable state.
    static auto* state = new DeliveriesState();  // lives for the process
    return *state;
}

// What the delegate is handed: only its first call counts, on whichever thread it comes.
template <class... A>
std::function<void(A...)> firstCallOnly(std::function<void(A...)> then) {
    // Copies of the returned std::function share this flag through the shared_ptr. The atomic
    // exchange picks a single winner when two threads call at the same moment.
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [called, then = std::move(then)](A... args) {
        if (called->exchange(true)) return;
        if (then) then(args...);
    };
}

}  // namespace

void NotificationDeliveries::setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate) {
    std::lock_guard lock(deliveriesState().mutex);
    deliveriesState().delegate = delegate;
}

std::shared_ptr<UserNotificationCenterDelegate> NotificationDeliveries::delegate() {
    std::lock_guard lock(deliveriesState().mutex);
    return deliveriesState().delegate.lock();
}

void NotificationDeliveries::record(UserNotification notification) {
    auto& state = deliveriesState();
    std::lock_guard lock(state.mutex);
    // An earlier entry with the same identifier is not replaced: both stay, and take hands out the
    // older one first.
    state.delivered.push_back(std::move(notification));
    while (state.delivered.size() > LocalNotificationCenter::DeliveredLimit) state.delivered.pop_front();
}

std::vector<UserNotification> NotificationDeliveries::delivered() {
    auto& state = deliveriesState();
    std::lock_guard lock(state.mutex);
    return {state.delivered.begin(), state.delivered.end()};
}

std::optional<UserNotification> NotificationDeliveries::take(const std::string& identifier) {
    auto& state = deliveriesState();
    std::lock_guard lock(state.mutex);
    auto found = std::find_if(state.delivered.begin(), state.delivered.end(),
                              [&](const UserNotification& note) { return note.request.identifier == identifier; });
    if (found == state.delivered.end()) return std::nullopt;
    // Moved out before the erase, which destroys the element and invalidates the iterator.
    UserNotification taken = std::move(*found);
    state.delivered.erase(found);
    return taken;
}

void NotificationDeliveries::clear() {
    std::lock_guard lock(deliveriesState().mutex);
    deliveriesState().delivered.clear();
}

void NotificationDeliveries::presentWhileActive(const UserNotification& notification,
                                                std::function<void(NotificationOptions)> presented) {
    auto answer = firstCallOnly(std::move(presented));
    if (auto target = delegate()) target->willPresentNotification(notification, answer);
    else answer(NotificationOptions::none());
}

void NotificationDeliveries::respond(NotificationResponse response) {
    // The delegate is looked up when the block runs, not when it is queued, so a delegate set in
    // between gets the response; with none, the response is dropped.
    DispatchQueue::main()->async([response = std::move(response)] {
        if (auto target = delegate()) target->didReceiveNotificationResponse(response, firstCallOnly(std::function<void()>()));
    });
}

}  // namespace platform
