#pragma once
// The tasks the operation-queue scheduler runs, each made into an operation with its priority:
// very high for configuration, localization and the two asset fetches, high for the rest. The
// queue argument is not used. A task whose service call is an empty slot gives an operation
// without a block, which finishes at once and never calls back.

#include <memory>

#include "Platform/runtime/OperationQueue.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"
#include "Zova/tasks/groups/NUVTaskOperation.hpp"

namespace zova {

class NUVTaskOperations {
public:
    using Queue = std::shared_ptr<platform::OperationQueue>;
    using Callback = NUVTaskQSKScheduler::TaskCallback;
    using Made = std::shared_ptr<NUVTaskOperation>;

    NUVTaskOperations() = delete;

    static Made configurationTaskOn(const Queue& queue, Callback callback);
    static Made localizationTaskOn(const Queue& queue, Callback callback);
    static Made contentAssetsTaskOn(const Queue& queue, Callback callback);
    static Made communicationAssetsTaskOn(const Queue& queue, Callback callback);
    static Made faqTaskOn(const Queue& queue, Callback callback);
    static Made feedbackCategoriesTaskOn(const Queue& queue, Callback callback);
    // The learner's points and level, not the badges.
    static Made achievementBadgesTaskOn(const Queue& queue, Callback callback);
    static Made achievementHistoryLogTaskOn(const Queue& queue, Callback callback);
    static Made uploadCrashReportTaskOn(const Queue& queue, Callback callback);
};

}  // namespace zova
