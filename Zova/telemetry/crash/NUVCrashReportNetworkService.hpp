#pragma once
// Sends one crash report to the back end: POST "/log/crash" below the service base path with the
// report text as "log" and the key line as "splunkKey".

#include <functional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVCrashReportNetworkService : public NUVNetworkService {
public:
    static constexpr const char* CrashLogPath = "/log/crash";
    static constexpr const char* LogKey = "log";
    static constexpr const char* SplunkKeyKey = "splunkKey";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVCrashReportNetworkService() = delete;

    // Exactly one of the callbacks is called, on the HTTP layer's completion queue.
    static void sendCrashReport(const std::string& report, const std::string& splunkKey, Done success,
                                Failure failure);
};

}  // namespace zova
