/*
 * Keeps a tree of progress records in which cancellation is looked up towards the root and
 * completion is summed from the children. Parents own their children, while children point back
 * weakly, so the tree forms no ownership cycle.
 */
#include "Trackline/zip/TaskProgress.hpp"

#include <algorithm>

namespace trackline {

std::shared_ptr<TaskProgress> TaskProgress::make(std::int64_t totalUnitCount) {
    auto progress = std::shared_ptr<TaskProgress>(new TaskProgress());
    progress->setTotalUnitCount(totalUnitCount);
    return progress;
}

bool TaskProgress::isCancelled() const {
    if (cancelled_.load()) {
        return true;
    }
    std::shared_ptr<TaskProgress> parent;
    {
        // The lock covers only the copy of the pointer; the walk upwards then runs without holding
        // this mutex.
        std::lock_guard lock(mutex_);
        parent = parent_.lock();
    }
    return parent && parent->isCancelled();
}

void TaskProgress::addChild(const std::shared_ptr<TaskProgress>& child, std::int64_t pendingUnitCount) {
    {
        std::lock_guard lock(child->mutex_);
        child->parent_ = weak_from_this();
    }
    std::lock_guard lock(mutex_);
    children_.push_back({child, pendingUnitCount});
}

double TaskProgress::fractionCompleted() const {
    const auto total = static_cast<double>(totalUnitCount());
    if (total <= 0) {
        return 0;
    }
    double done = static_cast<double>(completedUnitCount());
    std::vector<Child> children;
    {
        std::lock_guard lock(mutex_);
        children = children_;
    }
    for (const auto& child : children) {
        const auto fraction = std::clamp(child.progress->fractionCompleted(), 0.0, 1.0);
        // With a total of 100, 20 own units and a half-done child worth 50, the result is (20 +
        // 25) / 100 = 0.45.
        done += static_cast<double>(std::max<std::int64_t>(child.pendingUnitCount, 0)) * fraction;
    }
    return done / total;
}

}  // namespace trackline
