/*
 * Posts telemetry bytes as JSON to the host named in the environment's details. The checks run in
 * order, environment, host, then network, and each one that stops the upload reports through a
 * callback before the call returns. Past them, the outcome comes from the upload task's
 * completion. Either callback may be empty.
 */
#include "Zova/telemetry/reporter/app/NUVTeleMetricsNetworkService.hpp"

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSession.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

void NUVTeleMetricsNetworkService::uploadTelemetricsData(const platform::Data& bytes, std::function<void()> success,
                                                         std::function<void(const platform::Error&)> failure) {
    if (NUVCommon::environment() == "PROD") {
        if (success) success();
        return;
    }
    std::optional<platform::URL> url;
    if (auto details = NUVCommon::environmentDetails()) {
        if (auto host = (*details)["telemetricsHost"].textValue()) url = platform::URL::parse(*host);
    }
    // Missing details, a missing host text and text that does not parse all leave the URL empty
    // and end here, as does a bare host name without a scheme.
    if (!url || !url->scheme() || !url->host()) {
        if (failure) failure(NUVErrorAdditions::errorWithCode(9000, std::string("Invalid telemetry host")));
        return;
    }
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        if (failure) failure(NUVErrorAdditions::errorWithCode(999, std::string("Network Not Available")));
        return;
    }
    platform::URLRequest request(*url);
    request.httpMethod = "POST";
    request.setValue("application/json", "Content-Type");
    auto task = platform::URLSession::sharedSession()->uploadTaskWithRequest(
        std::move(request), bytes,
        [success = std::move(success), failure = std::move(failure)](
            const platform::Data&, const std::shared_ptr<const platform::HTTPURLResponse>& response,
            const std::optional<platform::Error>& error) {
            if (error) {
                if (failure) failure(*error);
                return;
            }
            // A missing response counts as status 0, which falls outside 200-299 and so fails with
            // "statusCode" 0 in the error's details.
            const int status = response ? response->statusCode : 0;
            if (status < 200 || status > 299) {
                if (failure)
                    failure(NUVErrorAdditions::errorWithCodeUserInfo(
                        9000, std::string("Invalid response object"),
                        platform::Dictionary{{platform::Error::LocalizedDescriptionKey, "Invalid response object"},
                                             {"statusCode", status}}));
                return;
            }
            if (success) success();
        });
    // The callbacks were moved into the task's handler, so from here on only that handler can
    // report the outcome.
    task->resume();
}

}  // namespace zova
