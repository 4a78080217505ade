#pragma once
// Whether the back end is in maintenance: the configured URL answering status 200 means it is.

#include <functional>

#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVMaintenanceNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MaintenanceCheckURLKey = "MAINTENANCE_CHECK_URL";
    // Runs on the HTTP completion queue, exactly once; NO also when the check was suppressed by
    // cancel-all or a logout.
    using Completion = std::function<void(bool inMaintenance)>;

    NUVMaintenanceNetworkService() = delete;

    static void serverMaintananceCheckCompletion(Completion completion);
};

}  // namespace zova
