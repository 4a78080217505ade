#pragma once
// Progress of one ZIP operation: a total and a completed unit count, a cancelled flag that any
// thread may set, and children that each stand for a number of their parent's units.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace trackline {

class TaskProgress : public std::enable_shared_from_this<TaskProgress> {
public:
    [[nodiscard]] static std::shared_ptr<TaskProgress> make(std::int64_t totalUnitCount = 0);

    std::int64_t totalUnitCount() const { return total_.load(); }
    void setTotalUnitCount(std::int64_t count) { total_.store(count); }
    std::int64_t completedUnitCount() const { return completed_.load(); }
    void setCompletedUnitCount(std::int64_t count) { completed_.store(count); }
    void addCompletedUnitCount(std::int64_t count) { completed_.fetch_add(count); }

    // Cancelled when this record or any parent was cancelled.
    bool isCancelled() const;
    void cancel() { cancelled_.store(true); }

    // The child's work counts for pendingUnitCount of this record's units.
    void addChild(const std::shared_ptr<TaskProgress>& child, std::int64_t pendingUnitCount);

    // Own completed units plus each child's pending units in proportion to its completion,
    // over the total; 0 without a positive total.
    double fractionCompleted() const;

private:
    TaskProgress() = default;

    struct Child {
        std::shared_ptr<TaskProgress> progress;
        std::int64_t pendingUnitCount;
    };

    std::atomic<std::int64_t> total_{0};
    std::atomic<std::int64_t> completed_{0};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;  // guards children_ and parent_
    std::vector<Child> children_;
    std::weak_ptr<TaskProgress> parent_;
};

}  // namespace trackline
