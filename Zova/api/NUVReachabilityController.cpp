/*
 * Connects the platform's reachability monitor to the app. The first call of sharedController
 * creates the one controller and installs its change handler, but changes are watched only after
 * startMonitoringNetworkAvailability. Each change then runs the offline upload hook and, if the
 * conditions hold, a notification. Status queries go straight to the monitor, as the controller
 * keeps no status of its own.
 */
#include "Zova/api/NUVReachabilityController.hpp"

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

std::shared_ptr<NUVReachabilityController> NUVReachabilityController::sharedController() {
    static const std::shared_ptr<NUVReachabilityController> controller = [] {
        // The constructor is private, so std::make_shared could not reach it.
        std::shared_ptr<NUVReachabilityController> made(new NUVReachabilityController());
        // The handler holds the controller weakly, so the monitor does not keep it alive; a change
        // that arrives after the controller is gone is dropped.
        std::weak_ptr<NUVReachabilityController> weak = made;
        platform::NetworkReachabilityManager::sharedManager().setReachabilityStatusChangeBlock(
            [weak](platform::NetworkReachabilityManager::Status status) {
                if (auto controller = weak.lock()) controller->reachabilityChanged(static_cast<std::int64_t>(status));
            });
        return made;
    }();
    return controller;
}

platform::Hook<void()>& NUVReachabilityController::offlineUploadHook() {
    // Created on first use, so a hook can be installed before the controller exists.
    static platform::Hook<void()> hook;
    return hook;
}

NUVReachabilityController::~NUVReachabilityController() { stopMonitoringNetworkAvailability(); }

void NUVReachabilityController::startMonitoringNetworkAvailability() {
    platform::NetworkReachabilityManager::sharedManager().startMonitoring();
}

void NUVReachabilityController::stopMonitoringNetworkAvailability() {
    platform::NetworkReachabilityManager::sharedManager().stopMonitoring();
}

bool NUVReachabilityController::isNetworkAvailable() const { return currentReachabilityStatus() != 0; }

std::int64_t NUVReachabilityController::currentReachabilityStatus() const {
    return static_cast<std::int64_t>(platform::NetworkReachabilityManager::sharedManager().networkReachabilityStatus());
}

bool NUVReachabilityController::shouldPostNotification() const {
    return NUVApplicationState::isActive() && NUVAppSession::sharedSession().learnerID().has_value();
}

void NUVReachabilityController::reachabilityChanged(std::int64_t status) {
    // Runs ahead of the test below, so the upload hook is also called when the app is inactive or
    // nobody is signed in.
    offlineUploadHook()();
    if (shouldPostNotification())
        platform::NotificationCenter::defaultCenter().post(NetworkReachabilityChangedNotification, nullptr,
                                                           platform::Dictionary{{StatusKey, status}});
}

}  // namespace zova
