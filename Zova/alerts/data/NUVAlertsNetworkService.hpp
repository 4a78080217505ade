#pragma once
// The server's copy of the in-app alert state: the dismissed alert IDs, the earned-badge alert
// records and the IDs of the alerts already created, read with one request and written back whole
// with another. It keeps no copy itself.
//
// Writes run one at a time, in call order, on the serial queue "ZOVA-AlertsUpdater": each holds the
// queue until the server has answered or 60 seconds (on the clock) after the request was issued.
// A write not answered by then is only logged; its completion still comes when it is answered.
// Completions of writes and reads run on the HTTP layer's completion queue, never on the updater
// queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class NUVAlertsNetworkService : public NUVNetworkService {
public:
    static constexpr const char* UpdaterQueueLabel = "ZOVA-AlertsUpdater";
    static constexpr const char* AdhocAlertsStatePath = "assets/state/alerts/adhoc";
    static constexpr const char* DismissedAlertsKey = "dismissedAlerts";
    static constexpr const char* BadgeAlertsKey = "badgeAlerts";
    static constexpr const char* CreatedAlertsKey = "createdAlerts";
    // Seconds a write holds the updater queue at most.
    static constexpr double UpdateTimeout = 60;
    static constexpr const char* TimedOutMessage = "ZOVA alerts update timed out ";
    static constexpr const char* CompletedWithTimeoutMessage = "Completed ZOVA alert update task with timeout";
    static constexpr const char* CompletedMessage = "Completed ZOVA alert update task";

    using AlertIDs = std::vector<std::string>;
    using UpdateCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    using FetchCompletion =
        std::function<void(const std::optional<AlertIDs>& dismissedAlertIDs,
                           const std::optional<platform::Array>& badgeAlerts,
                           const std::optional<AlertIDs>& createdAlertIDs, const std::optional<platform::Error>& error)>;

    NUVAlertsNetworkService() = delete;

    // Returns at once; the write runs later on the updater queue. A list given as none is sent as
    // an empty array, which clears that list on the server.
    static void updateAlerts(std::optional<AlertIDs> dismissedAlertIDs, std::optional<platform::Array> badgeAlerts,
                             std::optional<AlertIDs> createdAlertIDs, UpdateCompletion completion);
    // Returns at once. A reply that is an object gives each list whose value has the expected type
    // (texts for the two ID lists, objects for the badges) and none for the others; any other
    // reply gives three nones; both without an error. A failure gives three nones and the error.
    static void fetchAdhocAlertsState(FetchCompletion completion);

    // The updater queue, made on first use and kept for the life of the process.
    static std::shared_ptr<platform::DispatchQueue> updaterQueue();
};

}  // namespace zova
