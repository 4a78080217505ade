#pragma once
// A direct upload of telemetry bytes to the environment's telemetry host, outside the app's HTTP
// layer (none of its headers). Nothing in the app calls it.

#include <functional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVTeleMetricsNetworkService {
public:
    NUVTeleMetricsNetworkService() = delete;

    // In "PROD" nothing is sent and success is reported at once. Without a network: 999 "Network
    // Not Available"; a host that forms no URL: 9000 "Invalid telemetry host". A status outside
    // 200-299 fails with 9000 "Invalid response object" and the status. Callbacks run on the URL
    // session's queue.
    static void uploadTelemetricsData(const platform::Data& bytes, std::function<void()> success,
                                      std::function<void(const platform::Error&)> failure);
};

}  // namespace zova
