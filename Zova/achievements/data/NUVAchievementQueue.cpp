/*
 * Keeps records first in, first out and announces a burst once. The deque is touched only on
 * queue_: changes as barriers, the size as a plain read. Control runs from the enqueue to the
 * broadcast, the display's dequeues and its report of an empty queue; the report re-arms the flag
 * for the next enqueue.
 */
#include "Zova/achievements/data/NUVAchievementQueue.hpp"

#include "Platform/runtime/DispatchQueue.hpp"

namespace zova {

NUVAchievementQueue& NUVAchievementQueue::sharedQueue() {
    static NUVAchievementQueue* queue = new NUVAchievementQueue();  // lives for the process
    return *queue;
}

NUVAchievementQueue::NUVAchievementQueue() : queue_(platform::DispatchQueue::concurrent(QueueLabel)) {}

void NUVAchievementQueue::registerObserverUsingBlock(std::function<void()> block) {
    auto& center = platform::NotificationCenter::defaultCenter();
    achievementObserver_ = center.observe(NewAchievementInQueueNotification, nullptr, nullptr,
                                          [block = std::move(block)](const platform::Notification&) {
                                              if (block) block();
                                          });
    // Without this observation the flag stays false after the first broadcast until someone calls
    // rearm.
    queueProcessingCompleteObserver_ = center.observe(QueuedAchievementProcessingCompleteNotification, nullptr, nullptr,
                                                      [this](const platform::Notification&) { rearm(); });
}

void NUVAchievementQueue::unregisterObserver() {
    achievementObserver_.reset();
    queueProcessingCompleteObserver_.reset();
}

void NUVAchievementQueue::enqueueAchievement(Record record) {
    queue_->asyncBarrier([this, record = std::move(record)]() mutable {
        if (record) dataQueue_.push_back(std::move(record));
    });
    // The append is already submitted, so an observer that dequeues during the post waits behind
    // it and finds the record. The flag drops before the post, so a re-arm made during it is not
    // overwritten.
    if (postEnqueuedNotification_) {
        postEnqueuedNotification_ = false;
        platform::NotificationCenter::defaultCenter().post(NewAchievementInQueueNotification);
    }
}

NUVAchievementQueue::Record NUVAchievementQueue::dequeueAchievement() {
    Record record;
    queue_->syncBarrier([&] {
        if (dataQueue_.empty()) return;
        record = std::move(dataQueue_.front());
        dataQueue_.pop_front();
    });
    return record;
}

void NUVAchievementQueue::clearQueue() {
    queue_->asyncBarrier([this] { dataQueue_.clear(); });
}

void NUVAchievementQueue::rearm() { postEnqueuedNotification_ = true; }

std::size_t NUVAchievementQueue::count() const {
    std::size_t size = 0;
    queue_->sync([&] { size = dataQueue_.size(); });
    return size;
}

}  // namespace zova
