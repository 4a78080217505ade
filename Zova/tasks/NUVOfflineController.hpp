#pragma once
// Sends what was recorded offline once the app is active, online and signed in, at most once in
// any 15 seconds. The metrics events go through NUVMetricsEventManager's run; the other four flushes
// live with the services they call (learning assets, communications, feedback, game results) in the
// feature libraries above this layer, each reached through its own hook that the library installs
// at launch. An uninstalled hook sends nothing. Each flush only starts its requests; failures keep
// the marks for a later flush. The became-active broadcast starts an upload once the controller
// exists.

#include <cstdint>
#include <memory>

#include "Platform/runtime/Hook.hpp"
#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class NUVOfflineController {
public:
    static constexpr const char* QueueLabel = "nuv.flushtask.serial.queue";
    static constexpr const char* LastFlushExecutionTimestampKey = "lastFlushExecutionTimestamp";
    static constexpr double FlushDelaySeconds = 5;
    static constexpr std::int64_t MinimumFlushIntervalMilliseconds = 15000;

    static NUVOfflineController& sharedController();
    // Lets each reachability change start an upload (NUVReachabilityController's hook); the app
    // calls it once at launch.
    static void installReachabilityHook();

    // Favourites then ratings of the signed-in learner's learning assets.
    static platform::Hook<void()>& learnAssetsFlushHook();
    // The read, flag and deletion marks of communications, three independent flushes.
    static platform::Hook<void()>& communicationsFlushHook();
    // The feedback reports kept while offline.
    static platform::Hook<void()>& feedbackFlushHook();
    // The stored game results.
    static platform::Hook<void()>& gameResultsFlushHook();

    // Any thread: one flush attempt, FlushDelaySeconds later on the main thread.
    void uploadOfflineData();
    // More than the minimum interval since the stored last flush (missing counts as 0).
    bool shouldFlushOfflineData(std::int64_t nowMilliseconds) const;

    // Started in this order on the controller's queue by each flush.
    void flushPendingEvents();
    void flushPendingLearnAssetsData();
    void flushPendingCommunicationAssetsData();
    void flushPendingFeedbacks();
    void flushPendingGameSore();

    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

private:
    NUVOfflineController();
    void attemptFlush();

    std::shared_ptr<platform::DispatchQueue> queue_;
    platform::NotificationCenter::Observation becameActive_;
};

}  // namespace zova
