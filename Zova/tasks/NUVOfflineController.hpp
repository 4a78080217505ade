#pragma once
// Sends what was recorded offline once the app is active, online and signed in, at most once in
// any 15 seconds. This is the entry point and its spacing rule; the flushes are filled in as the
// services they call (metrics, learning assets, communications, feedback, game results) arrive.

#include <cstdint>
#include <memory>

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
};

}  // namespace zova
