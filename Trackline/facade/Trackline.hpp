#pragma once
// The framework's facade: class-level settings and logging operations, and the shared instance
// that holds the configuration and the recorder. Logging works unconfigured: without a recorder
// every event is completed, printed while console output is on, turned into its record and
// dropped. Once the host has set appInfo and called configure, in either order, a recorder
// exists for the rest of the process, and a logging call returns when its record is written.
//
// Settings may be changed while other threads log. Logging calls run on the caller's thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/model/Event.hpp"

namespace trackline {

class Environment;
class EventRecorder;
class UploadConfiguration;
enum class ITLClass;

class Trackline {
public:
    static Trackline& shared();

    // False: events are still completed and printed, but never recorded.
    static bool isEnabled();
    static void setIsEnabled(bool enabled);
    // Gates every console line of the framework; consoleOutput is a second name for it.
    [[nodiscard]] static bool showOutput();
    static void setShowOutput(bool show);
    [[nodiscard]] static bool consoleOutput() { return showOutput(); }
    static void setConsoleOutput(bool show) { setShowOutput(show); }
    // True once the capture hooks are installed.
    static bool isSwizzled();
    static void setIsSwizzled(bool swizzled);
    // Made on first use.
    [[nodiscard]] static std::shared_ptr<Environment> environment();
    static void setEnvironment(std::shared_ptr<Environment> environment);
    [[nodiscard]] static std::shared_ptr<const ApplicationInfo> appInfo();
    // Makes the recorder once configure has been called too; a later application of another
    // appName switches it. An appName that cannot name a folder gets neither.
    static void setAppInfo(std::shared_ptr<const ApplicationInfo> info);
    // The "pgPrnt" of every event; "Movos" when none.
    [[nodiscard]] static std::optional<std::string> pageParent();
    static void setPageParent(std::optional<std::string> parent);
    // True: every written event triggers an upload.
    [[nodiscard]] static bool ignoreFileSizeThreshold();
    static void setIgnoreFileSizeThreshold(bool ignore);
    // The network interface whose address is "userIpAddress"; "en0" unless set.
    static std::string interfaceName();
    static void setInterfaceName(std::string name);

    using AuthenticationHandler = std::function<Authentication()>;
    // The upload configuration, the raw texts of the control kinds whose events are dropped
    // (texts that name no kind are dropped) and the function that gives the signed-in user's
    // credentials. An existing recorder keeps the configuration and handler it was made with.
    static void configure(std::shared_ptr<UploadConfiguration> configuration,
                          const std::vector<std::string>& ignoreClasses, AuthenticationHandler authenticationClosure);

    // The host's titles of control kinds; set them before configure to ignore by them.
    static std::map<ITLClass, std::string> categoryCustomTitles();
    static void setCategoryCustomTitles(std::map<ITLClass, std::string> titles);
    // Keys that are not a kind's raw text are dropped.
    static void categoryCustomTitles(const TextAttributes& titles);

    // Custom data is sent as one JSON object; data JSON cannot hold drops it, not the event.
    static void log(EventType type, Attributes attributes,
                    std::optional<platform::Dictionary> customAttributes = std::nullopt);
    // The text becomes "evtType" (replacing the caller's) and the event is logged as an action.
    static void log(std::string_view type, Attributes attributes,
                    std::optional<platform::Dictionary> customAttributes = std::nullopt);
    // JSON text not starting with "[" is enclosed in "[" and "]" and stored under "custom".
    static void logJSON(EventType type, Attributes attributes,
                        std::optional<std::string> customJSONAttributes = std::nullopt);
    static void logJSON(std::string_view type, Attributes attributes,
                        std::optional<std::string> customJSONAttributes = std::nullopt);
    // Text keys that are not exactly an attribute's raw text are dropped.
    static void logEvent(std::string_view type, const TextAttributes& attributes,
                         std::optional<platform::Dictionary> customAttributes = std::nullopt);
    static void logEvent(EventType type, const TextAttributes& attributes,
                         std::optional<platform::Dictionary> customAttributes = std::nullopt);
    static void logJSONEvent(std::string_view type, const TextAttributes& attributes,
                             std::optional<std::string> customJSONAttributes = std::nullopt);
    static void logJSONEvent(EventType type, const TextAttributes& attributes,
                             std::optional<std::string> customJSONAttributes = std::nullopt);

    [[nodiscard]] std::shared_ptr<UploadConfiguration> uploadConfiguration() const;
    // Category titles whose events are dropped.
    std::set<std::string, std::less<>> ignoreClasses() const;
    void setIgnoreClasses(std::set<std::string, std::less<>> classes);
    // The current credentials' token; empty text until there are credentials.
    std::string authenticationToken() const;
    // None until appInfo and configure have both been given.
    std::shared_ptr<EventRecorder> recorder() const;

    Trackline(const Trackline&) = delete;
    Trackline& operator=(const Trackline&) = delete;

private:
    Trackline();
    static bool isIgnored(const Attributes& attributes);
    static void printEvent(const Attributes& event, const platform::Dictionary& custom);
    void recordEvent(const Event& event) const;
    void updateRecorder();

    struct State;
    std::unique_ptr<State> state_;
};

// The four attributes every event starts from: "evtLclTimestamp" (now, in UTC), "evtId" (a new
// UUID), "pgName" (the topmost screen's title, else empty) and "pgPrnt".
Attributes defaultEventAttributes();
// "appName", "userAgent", "deviceScrnDim" and "userIpAddress": shown in the console only.
Attributes deviceAttributes();
// The numeric address of the interface named Trackline::interfaceName(); the last one listed wins.
std::string deviceIPAddress();

}  // namespace trackline
