#pragma once
// A few task groups run as prioritised operations: each run makes its own NUVTaskOperationQueue
// and error list, hands all its operations to the queue at once and calls its completion once,
// after the last operation has finished, with every error the tasks reported (in the order they
// reported them; empty when all succeeded). The completion runs on one of the queue's threads,
// never the main thread. A cancelled run completes with NUVNetworkService::cancellationError()
// among its errors. Nothing in the app starts these groups; the groups it runs are
// NUVTaskScheduler's.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/runtime/OperationQueue.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"

namespace zova {

class NUVTaskOperationScheduler {
public:
    using Completion = NUVTaskQSKScheduler::Completion;
    using Operations = std::vector<std::shared_ptr<platform::Operation>>;

    NUVTaskOperationScheduler() = delete;

    // Configuration, then localization, then communication assets, each after the previous one
    // has finished, whether it failed or not.
    static void executeAllCriticalTasksCompletion(Completion completion = nullptr);
    // Content assets, FAQ, feedback categories, the learner's points, the achievement history and
    // the crash report upload, side by side.
    static void executeAllNonCriticalTasksCompletion(Completion completion = nullptr);
    static void executeLanguageSwitchTasksCompletion(Completion completion = nullptr);
    static void executeStagingSwitchTasksCompletion(Completion completion = nullptr);
    static void executeContentAssetsTaskCompletion(Completion completion = nullptr);
    // The two numbers are not used: the task fetches what the back end offers.
    static void executeCommunicationAssetsOlderThan(double olderThan, std::int64_t batchSize,
                                                    Completion completion = nullptr);

    // Adds the operations to the queue at once and calls the completion exactly once, after the
    // last of them has finished (and its own completion block has run); at once, on a global
    // queue, when there are none.
    static void startQueue(const std::shared_ptr<platform::OperationQueue>& queue, const Operations& operations,
                           platform::Block completion);
};

}  // namespace zova
