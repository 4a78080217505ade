/*
 * Runs each group as operations on a queue of its own and calls back once with all their errors.
 * The tasks' callbacks share one Run and append to its list; start then hands the operations to
 * startQueue, whose countdown calls the completion after the last of them. Order comes only from
 * dependencies, which the critical group alone sets; operations of the other groups may run side
 * by side.
 */
#include "Zova/tasks/groups/NUVTaskOperationScheduler.hpp"

#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "Zova/tasks/groups/NUVTaskOperationQueue.hpp"
#include "Zova/tasks/groups/NUVTaskOperations.hpp"

namespace zova {
namespace {

using ErrorList = NUVTaskQSKScheduler::ErrorList;
using Factory = NUVTaskOperations::Made (*)(const NUVTaskOperations::Queue&, NUVTaskOperations::Callback);
using Ops = NUVTaskOperations;

// One group run: its queue, its operations, the list their tasks append to.
struct Run {
    std::shared_ptr<platform::OperationQueue> queue = std::make_shared<NUVTaskOperationQueue>();
    NUVTaskOperationScheduler::Operations operations;
    std::mutex mutex;
    ErrorList errors;

    std::shared_ptr<NUVTaskOperation> add(Factory make, const std::shared_ptr<Run>& self) {
        // The task holds the run; an operation lets go of its block once it has finished.
        auto made = make(queue, [self](ErrorList reported) {
            // Tasks of one group may report from several threads at once, hence the lock. The
            // errors end up in reporting order, not in the order the operations were added.
            std::lock_guard lock(self->mutex);
            for (auto& error : reported) self->errors.push_back(std::move(error));
        });
        operations.push_back(made);
        return made;
    }
};

void start(const std::shared_ptr<Run>& run, NUVTaskOperationScheduler::Completion completion) {
    auto queue = run->queue;
    // Moving the operations out breaks a cycle: the run would otherwise hold the operations, whose
    // task blocks hold the run.
    auto operations = std::move(run->operations);
    NUVTaskOperationScheduler::startQueue(queue, operations, [run, completion = std::move(completion)] {
        ErrorList errors;
        {
            std::lock_guard lock(run->mutex);
            errors = std::move(run->errors);
        }
        if (completion) completion(std::move(errors));
    });
}

void runAll(std::initializer_list<Factory> makes, NUVTaskOperationScheduler::Completion completion) {
    auto run = std::make_shared<Run>();
    for (Factory make : makes) (void)run->add(make, run);
    start(run, std::move(completion));
}

}  // namespace

void NUVTaskOperationScheduler::executeAllCriticalTasksCompletion(Completion completion) {
    auto run = std::make_shared<Run>();
    auto configuration = run->add(Ops::configurationTaskOn, run);
    auto localization = run->add(Ops::localizationTaskOn, run);
    auto communications = run->add(Ops::communicationAssetsTaskOn, run);
    // Set before the queue receives the operations, since a ready one may start at once. The chain
    // is configuration, localization, communications, so the three run one after another.
    localization->addDependency(configuration);
    communications->addDependency(localization);
    start(run, std::move(completion));
}

void NUVTaskOperationScheduler::executeAllNonCriticalTasksCompletion(Completion completion) {
    runAll({Ops::contentAssetsTaskOn, Ops::faqTaskOn, Ops::feedbackCategoriesTaskOn, Ops::achievementBadgesTaskOn,
            Ops::achievementHistoryLogTaskOn, Ops::uploadCrashReportTaskOn},
           std::move(completion));
}

void NUVTaskOperationScheduler::executeLanguageSwitchTasksCompletion(Completion completion) {
    runAll({Ops::contentAssetsTaskOn, Ops::communicationAssetsTaskOn}, std::move(completion));
}

void NUVTaskOperationScheduler::executeStagingSwitchTasksCompletion(Completion completion) {
    runAll({Ops::contentAssetsTaskOn, Ops::communicationAssetsTaskOn}, std::move(completion));
}

void NUVTaskOperationScheduler::executeContentAssetsTaskCompletion(Completion completion) {
    runAll({Ops::contentAssetsTaskOn}, std::move(completion));
}

void NUVTaskOperationScheduler::executeCommunicationAssetsOlderThan(double, std::int64_t, Completion completion) {
    runAll({Ops::communicationAssetsTaskOn}, std::move(completion));
}

void NUVTaskOperationScheduler::startQueue(const std::shared_ptr<platform::OperationQueue>& queue,
                                           const Operations& operations, platform::Block completion) {
    // Without operations no completion block would ever count down, so the completion is sent to a
    // global queue instead.
    if (operations.empty()) {
        platform::DispatchQueue::global()->async([completion = std::move(completion)] {
            if (completion) completion();
        });
        return;
    }
    // Decided under one lock, so two operations finishing together cannot both call it. The
    // finishing state holds the queue until then.
    struct Finishing {
        std::mutex mutex;
        std::size_t left;
        platform::Block completion;
        std::shared_ptr<platform::OperationQueue> queue;
    };
    auto finishing = std::make_shared<Finishing>();
    finishing->left = operations.size();
    finishing->completion = std::move(completion);
    finishing->queue = queue;
    for (const auto& operation : operations) {
        // A completion block set earlier is kept and runs first, outside the lock. With three
        // operations, left goes from 3 to 2, 1 and 0: the first two return early and the third
        // takes the completion.
        operation->setCompletionBlock([finishing, previous = operation->completionBlock()] {
            if (previous) previous();
            platform::Block last;
            {
                std::lock_guard lock(finishing->mutex);
                if (--finishing->left > 0) return;
                // Moved out under the lock but called after it is released, so the completion
                // never runs with the mutex held.
                last = std::move(finishing->completion);
                finishing->queue.reset();
            }
            if (last) last();
        });
    }
    // Comes last: an operation that finished before its completion block was set would not be
    // counted, and the group would never complete.
    queue->addOperations(operations, false);
}

}  // namespace zova
