#pragma once
// Class-level helpers of the reporter: the opt-out flag, error objects of the reporter's domain,
// the move to the main thread, the network-failure test, the reporter's folders, and the
// telemetry identifier and value of an interface element and the top screen (main thread).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Hook.hpp"

namespace platform {
class Object;
}

namespace zova {

class TarvishReporterUtils {
public:
    static constexpr const char* ErrorDomain = "com.trelby.qum.TarvishReporter";
    static constexpr const char* DisableSwizzleKey = "Tarvish_Disable_Swizzle";
    static constexpr const char* TelemetryFolderName = "Tarvish";
    // Attached values of interface elements: an explicit identifier (text) and a label whose text
    // is the explicit value.
    static constexpr const char* TeleMetricsIDKey = "_tarvishReporter_teleMetricsID";
    static constexpr const char* TeleMetricsValueKey = "_tarvishReporter_teleMetricsValue";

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

    // Main thread. The explicit identifier, else the accessibility identifier with everything a
    // URL path may not hold removed, else one derived from the kind of element, else
    // "Unknown_<class>"; never empty.
    static std::string teleMetricsIDFor(platform::Object& element);
    // Main thread. The explicit value's text, else what the kind of element shows (a segment's
    // title, "ON"/"OFF", a slider's or stepper's value to two decimals), else none.
    static std::optional<std::string> telemetricsValueFor(platform::Object& element);
    // The screen at the top of the key window. The toolkit's screens install the walk here;
    // without it there is none.
    static platform::Hook<std::shared_ptr<platform::Object>()>& topMostViewControllerHook();
    static std::shared_ptr<platform::Object> topMostViewController();
};

}  // namespace zova
