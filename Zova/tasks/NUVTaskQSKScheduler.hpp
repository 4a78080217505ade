#pragma once
// Runs groups of tasks that fill the store from the back end and reports all their errors once.
// This is the mechanism every group shares; the groups themselves (which tasks, in which order,
// on which label) are built on it.
//
// A task blocks the thread it runs on until its server calls have reported, then calls its
// callback once, on that same thread, with its own errors. So the services it calls must answer
// on queues of their own (the HTTP completion queue, the store contexts' queues), never on the
// run's queue; the pool grows past threads blocked in semaphore and group waits, so ten blocked
// tasks never starve the threads that deliver their answers.
//
// Each run makes its own queue (serial or concurrent, named with the group's label), error list
// and dispatch group, and keeps nothing once its completion has returned; two starts of one group
// are two independent runs. A failing task never stops its group. The completion runs on the
// run's queue (never the main thread) and owns the list it receives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace zova {

class NUVTaskQSKScheduler {
public:
    static constexpr const char* LocalizationUpdateTask = "NUVLocalizationUpdateTask";
    static constexpr const char* LaunchUpdateTask = "NUVLaunchUpdateTask";
    // Configuration key: seconds between two app launch groups.
    static constexpr const char* LaunchTasksDelayTimeKey = "APP_LAUNCH_TASKS_DELAY_TIME";
    static constexpr std::int64_t LocalizationUpdateIntervalSeconds = 7200;

    using ErrorList = std::vector<platform::Error>;
    // Optional wherever it is taken.
    using Completion = std::function<void(ErrorList errors)>;
    // A task's report of its own errors (possibly none).
    using TaskCallback = std::function<void(ErrorList errors)>;
    // Makes a task that reports through the callback.
    using TaskFactory = std::function<platform::Block(TaskCallback callback)>;

    struct Task {
        TaskFactory make;
        // Read once, while the run is built; none: the task always runs.
        std::function<bool()> condition;
    };

    struct Group {
        std::string label;
        platform::DispatchQueue::Kind kind = platform::DispatchQueue::Kind::Serial;
        std::vector<Task> tasks;
    };

    // One half of a composite group run as a single-queue group, completion included.
    using HalfRun = std::function<void(Completion completion)>;

    NUVTaskQSKScheduler() = delete;

    // Builds the run (reading the conditions), submits its tasks in listed order and returns. On a
    // serial queue the tasks run one at a time; on a concurrent one side by side, their errors
    // appended in the order they finish. A group without tasks completes at once, on its queue.
    static void executeGroup(const Group& group, Completion completion = nullptr);
    // Runs the serial half, then, whatever it reported, the concurrent half (built, its conditions
    // read, only then); the completion receives the serial half's errors first. Both halves are
    // required.
    static void executeCompositeGroup(HalfRun serialHalf, HalfRun concurrentHalf, Completion completion = nullptr);

    // Throttles, per task name and signed-in learner, kept in the user defaults as the time of
    // the task's last run in milliseconds. Without a learner: not due, and the update stores
    // nothing. Without a record: due. LocalizationUpdateTask is due two hours after its last run
    // (or when that lies in the future), LaunchUpdateTask once LaunchTasksDelayTimeKey seconds
    // have passed (missing: at once; never while the last run lies in the future); any other
    // name is due only while it has no record.
    [[nodiscard]] static bool shouldStartUpdateForTask(const std::string& taskName);
    static void updateLastUpdateTaskTimeForTask(const std::string& taskName);
    // The task name immediately followed by the learner's ID ("NUVLocalizationUpdateTask42").
    static std::string lastUpdateTaskTimeKey(const std::string& taskName, std::int64_t learnerID);
};

}  // namespace zova
