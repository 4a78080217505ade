/*
 * Turns each task into one prioritised operation: a factory here gives its callback to the
 * matching NUVTaskBlocks function, and the task that comes back becomes the operation's execution
 * block. Nothing is put on a queue here; the caller does that, and hears of the task's errors
 * through the callback it passed in.
 */
#include "Zova/tasks/groups/NUVTaskOperations.hpp"

#include <utility>

#include "Zova/tasks/groups/NUVTaskBlocks.hpp"

namespace zova {
namespace {

using Blocks = NUVTaskBlocks;
using Made = NUVTaskOperations::Made;

// The task is moved in without a test, so an empty one also reaches addExecutionBlock as it is.
Made operation(int priority, NUVTaskBlocks::Task task) {
    auto made = NUVTaskOperation::initTaskWithPriority(priority);
    made->addExecutionBlock(std::move(task));
    return made;
}

constexpr int VeryHigh = platform::Operation::VeryHighPriority;
constexpr int High = platform::Operation::HighPriority;

}  // namespace

Made NUVTaskOperations::configurationTaskOn(const Queue&, Callback callback) {
    return operation(VeryHigh, Blocks::configurationCompletion(std::move(callback)));
}

Made NUVTaskOperations::localizationTaskOn(const Queue&, Callback callback) {
    return operation(VeryHigh, Blocks::localizationCompletion(std::move(callback)));
}

Made NUVTaskOperations::contentAssetsTaskOn(const Queue&, Callback callback) {
    return operation(VeryHigh, Blocks::contentAssetsCompletion(std::move(callback)));
}

Made NUVTaskOperations::communicationAssetsTaskOn(const Queue&, Callback callback) {
    return operation(VeryHigh, Blocks::communicationAssetsCompletion(std::move(callback)));
}

Made NUVTaskOperations::faqTaskOn(const Queue&, Callback callback) {
    return operation(High, Blocks::faqCompletion(std::move(callback)));
}

Made NUVTaskOperations::feedbackCategoriesTaskOn(const Queue&, Callback callback) {
    return operation(High, Blocks::feedbackCategoriesCompletion(std::move(callback)));
}

// Wraps achievementsCompletion, not achievementBadgesCompletion, which is a separate block that
// the groups in NUVTaskScheduler use; matching the two by name would change what is fetched.
Made NUVTaskOperations::achievementBadgesTaskOn(const Queue&, Callback callback) {
    return operation(High, Blocks::achievementsCompletion(std::move(callback)));
}

Made NUVTaskOperations::achievementHistoryLogTaskOn(const Queue&, Callback callback) {
    return operation(High, Blocks::achievementHistoryLogCompletion(std::move(callback)));
}

Made NUVTaskOperations::uploadCrashReportTaskOn(const Queue&, Callback callback) {
    return operation(High, Blocks::uploadCrashReportCompletion(std::move(callback)));
}

}  // namespace zova
