/*
 * Posts a crash report and its key line through the shared network service.
 */
#include "Zova/telemetry/crash/NUVCrashReportNetworkService.hpp"

#include <utility>

#include "Zova/api/NUVOutcome.hpp"

namespace zova {

void NUVCrashReportNetworkService::sendCrashReport(const std::string& report, const std::string& splunkKey,
                                                   Done success, Failure failure) {
    // Both callbacks go into one outcome, which supplies the success and the failure handler for
    // the same POST.
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->POST(appendBaseName(CrashLogPath), platform::Dictionary{{LogKey, report}, {SplunkKeyKey, splunkKey}},
                          outcome.onSuccess(), outcome.onFailure());
}

}  // namespace zova
