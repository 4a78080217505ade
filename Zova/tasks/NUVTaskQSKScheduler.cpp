/*
 * Runs groups of tasks on a serial or concurrent queue, gathers their errors into one list, and
 * decides when a named update is due again. A composite run chains two halves, the second starting
 * from the first one's completion. The due check reads a per-learner time in the user defaults,
 * which has to be written by the matching update call for the spacing to take effect.
 */
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"

#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

using ErrorList = NUVTaskQSKScheduler::ErrorList;

// The errors of one run; tasks of a concurrent half append at the same moment.
struct RunErrors {
    std::mutex mutex;
    ErrorList errors;

    void append(ErrorList more) {
        std::lock_guard lock(mutex);
        errors.insert(errors.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // Moves the list out, so it is meant to be called once, after the group's blocks have ended.
    ErrorList take() {
        std::lock_guard lock(mutex);
        return std::move(errors);
    }
};

// A configuration value as whole seconds: a number (a fraction dropped) or a decimal text; 0
// when missing or unreadable.
std::int64_t wholeSeconds(const std::optional<platform::Value>& value) {
    if (!value) return 0;
    if (auto whole = NUVJSONFields::integerOrDecimalTextOf(*value)) return *whole;
    // The bounds keep the cast inside the 64-bit range, outside which it is undefined; NaN fails
    // both comparisons. 90.7 gives 90, and 1e19 falls through to 0.
    if (auto real = NUVJSONFields::realOf(*value); real && *real > -9.2e18 && *real < 9.2e18)
        return static_cast<std::int64_t>(*real);
    return 0;
}

}  // namespace

void NUVTaskQSKScheduler::executeGroup(const Group& group, Completion completion) {
    auto queue = group.kind == platform::DispatchQueue::Kind::Serial ? platform::DispatchQueue::serial(group.label)
                                                                     : platform::DispatchQueue::concurrent(group.label);
    auto tasks = platform::DispatchGroup::create();
    auto run = std::make_shared<RunErrors>();
    // The whole run is built, every condition read, before its first task starts.
    std::vector<platform::Block> blocks;
    for (const Task& task : group.tasks) {
        // A task without a maker, or whose condition says no, is left out and adds no error.
        if (!task.make || (task.condition && !task.condition())) continue;
        platform::Block block = task.make([run](ErrorList errors) { run->append(std::move(errors)); });
        if (block) blocks.push_back(std::move(block));
    }
    for (platform::Block& block : blocks) tasks->async(queue, std::move(block));
    // Runs once the blocks have returned, so a task has to report its errors before then to be
    // sure of a place in the list. With no blocks at all, the completion still comes, with an
    // empty list.
    tasks->notify(queue, [run, completion = std::move(completion)] {
        if (completion) completion(run->take());
    });
}

void NUVTaskQSKScheduler::executeCompositeGroup(HalfRun serialHalf, HalfRun concurrentHalf, Completion completion) {
    // The halves follow each other, so the merged list is never touched by two threads at once.
    auto merged = std::make_shared<ErrorList>();
    // Errors of the serial half do not stop the concurrent one; they just come first in the merged
    // list.
    serialHalf([merged, concurrentHalf = std::move(concurrentHalf), completion = std::move(completion)](ErrorList errors) {
        *merged = std::move(errors);
        concurrentHalf([merged, completion](ErrorList more) {
            merged->insert(merged->end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            if (completion) completion(std::move(*merged));
        });
    });
}

// The task name and the learner ID are joined without a separator: "Sync" and 42 give "Sync42".
// Each learner thus has separate times.
std::string NUVTaskQSKScheduler::lastUpdateTaskTimeKey(const std::string& taskName, std::int64_t learnerID) {
    return taskName + std::to_string(learnerID);
}

bool NUVTaskQSKScheduler::shouldStartUpdateForTask(const std::string& taskName) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return false;
    auto& defaults = platform::UserDefaults::standard();
    const std::string key = lastUpdateTaskTimeKey(taskName, *learnerID);
    // No stored time means the task is due, whatever its name; the intervals below matter only
    // after a first recorded run.
    if (!defaults.object(key)) return true;
    // Wrapping arithmetic: a stored value far off must not overflow.
    auto now = static_cast<std::uint64_t>(NUVDateAdditions::currentTimeInMilliseconds());
    auto stored = static_cast<std::uint64_t>(defaults.integer(key));
    // Whole seconds, the rest dropped: 59999 ms count as 59.
    std::int64_t elapsedSeconds = static_cast<std::int64_t>(now - stored) / 1000;
    // Compared unsigned, so a stored time ahead of the clock is due at once: -5 seconds becomes a
    // huge number.
    if (taskName == LocalizationUpdateTask)
        return static_cast<std::uint64_t>(elapsedSeconds) >= static_cast<std::uint64_t>(LocalizationUpdateIntervalSeconds);
    // Compared signed, so here a stored time ahead of the clock waits. A missing or unreadable
    // delay is 0, which makes the task due as soon as the elapsed time is not negative.
    if (taskName == LaunchUpdateTask)
        return elapsedSeconds >= wholeSeconds(NUVConfiguration::sharedConfiguration().valueForKey(LaunchTasksDelayTimeKey));
    // Other names are not due again once a time is stored for them.
    return false;
}

void NUVTaskQSKScheduler::updateLastUpdateTaskTimeForTask(const std::string& taskName) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return;
    // Written through at once.
    (void)platform::UserDefaults::standard().set(lastUpdateTaskTimeKey(taskName, *learnerID),
                                                 NUVDateAdditions::currentTimeInMilliseconds());
}

}  // namespace zova
