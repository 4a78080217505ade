#pragma once
// The award history records waiting for their banner, oldest first, with one broadcast per burst:
// the first enqueue while armed posts NewAchievementInQueueNotification and disarms the queue; the
// display's QueuedAchievementProcessingCompleteNotification (it found the queue empty) re-arms it.
//
// The records are guarded by the concurrent queue "com.nuv.achievement.queue" (reads together,
// writes as barriers), so enqueue and dequeue may come from any thread; the flag and the observers
// belong to the main thread, where the engine enqueues and the display dequeues.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class NUVAchievementQueue {
public:
    static constexpr const char* QueueLabel = "com.nuv.achievement.queue";
    static constexpr const char* NewAchievementInQueueNotification = "NUVNewAchievementInQueueNotification";
    static constexpr const char* QueuedAchievementProcessingCompleteNotification =
        "QueuedAchievementProcessingCompleteNotification";

    using Record = NUVAchievementHistoryUserData::Record;

    static NUVAchievementQueue& sharedQueue();

    // The block hears every broadcast, on the posting thread; the queue also starts hearing the
    // display's report of an empty queue. A second registration replaces the first.
    void registerObserverUsingBlock(std::function<void()> block);
    void unregisterObserver();

    // Appends the record (a missing one is not appended), then broadcasts while armed.
    void enqueueAchievement(Record record);
    // The oldest record, removed; none when the queue is empty.
    Record dequeueAchievement();
    // Empties the queue (asynchronously, behind what was submitted before).
    void clearQueue();
    // The next enqueue broadcasts again.
    void rearm();

    [[nodiscard]] bool postEnqueuedNotification() const { return postEnqueuedNotification_; }
    [[nodiscard]] std::size_t count() const;

    NUVAchievementQueue(const NUVAchievementQueue&) = delete;
    NUVAchievementQueue& operator=(const NUVAchievementQueue&) = delete;

private:
    NUVAchievementQueue();

    bool postEnqueuedNotification_ = true;
    std::deque<Record> dataQueue_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    platform::NotificationCenter::Observation achievementObserver_;
    platform::NotificationCenter::Observation queueProcessingCompleteObserver_;
};

}  // namespace zova
