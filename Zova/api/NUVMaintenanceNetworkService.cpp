/*
 * Requests the configured check address on a service created for this one call and reduces the
 * outcome to a yes or no, with success and failure judged by the same test.
 */
#include "Zova/api/NUVMaintenanceNetworkService.hpp"

#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"

namespace zova {

void NUVMaintenanceNetworkService::serverMaintananceCheckCompletion(Completion completion) {
    auto service = createNewService();
    auto url = NUVConfiguration::sharedConfiguration().valueForKey(MaintenanceCheckURLKey);
    std::string text = url ? url->textValue().value_or("") : "";
    auto answer = [completion](const TaskPointer& task, bool suppressed) {
        // A task without a response counts as NO, so an unreachable host does not read as
        // maintenance. On the failure path a 200 still counts, unless the error is a cancellation.
        bool inMaintenance = !suppressed && task && task->response() && task->response()->statusCode == 200;
        callIfGiven(completion, inMaintenance);
    };
    if (text.empty()) {
        // No check URL: no response, so not in maintenance.
        service->completionQueue()->async([completion] { callIfGiven(completion, false); });
        return;
    }
    service->GET(
        text, platform::Value(), [answer](const TaskPointer& task, const std::optional<platform::Value>&) { answer(task, false); },
        [answer](const TaskPointer& task, const platform::Error& error) { answer(task, isCancellation(error)); });
}

}  // namespace zova
