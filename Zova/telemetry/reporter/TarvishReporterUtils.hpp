#pragma once
// Class-level helpers of the reporter that need no interface elements: the opt-out flag, error
// objects of the reporter's domain, the move to the main thread, the network-failure test and
// the reporter's folders.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"

namespace zova {

class TarvishReporterUtils {
public:
    static constexpr const char* ErrorDomain = "com.trelby.qum.TarvishReporter";
    static constexpr const char* DisableSwizzleKey = "Tarvish_Disable_Swizzle";
    static constexpr const char* TelemetryFolderName = "Tarvish";

    // The app information's opt-out of method wrapping, read once per process.
    static bool disableSwizzle();
    // None for an empty message.
    static std::optional<platform::Error> errorWithMessage(std::string_view message, std::int64_t code);
    // On the main thread the work runs before this returns; from elsewhere it joins the main
    // queue, in the order queued.
    static void runOnMainQueue(std::function<void()> work);
    // No connection, connection lost, host unreachable or not found, timed out.
    static bool isNetworkFailureError(const platform::Error& error);
    // The app bundle's file name without its extension.
    static std::string mainBundleName();
    // <application support>/<bundle name>, made with its parents when missing.
    static std::string applicationSupportPath();
    // The telemetry folder inside it; its creation is tried on every call.
    static std::string applicationSupportTelemetryPath();
};

}  // namespace zova
