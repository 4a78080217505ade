#pragma once
// Where every in-app link ends. A link that arrives while nobody is signed in, or while the app is
// cold-launching, is kept in the one deferred slot (a newer one replaces it) and replayed by the
// root controller once the main screen's tabs exist. The route table that opens each link's
// target is not here yet: a link that would be routed writes one log line and answers false.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class Application;
class ViewController;
}  // namespace platform

namespace zova {

class NUVDeepLinkRouter {
public:
    static constexpr const char* SwitchTabKey = "switchTab";
    static constexpr const char* ShouldDismissModalsKey = "shouldDismissModals";
    static constexpr const char* LogCategory = "shell.deeplink";

    struct DeferredURL {
        std::shared_ptr<platform::Application> application;
        std::optional<platform::URL> url;
        std::optional<std::string> sourceApplication;
        std::optional<platform::Value> annotation;
    };

    // True when the link was kept for later; false otherwise, also once it was routed.
    static bool routeURL(const std::optional<platform::URL>& url, const std::shared_ptr<platform::Application>& application,
                         const std::optional<std::string>& sourceApplication,
                         const std::optional<platform::Value>& annotation, bool isColdLaunch);
    static bool routeOnMain(const std::optional<platform::URL>& url, const std::shared_ptr<platform::Application>& application,
                            const std::optional<std::string>& sourceApplication,
                            const std::optional<platform::Value>& annotation, bool isColdLaunch);
    // Empties the slot, then routes what it held (not as a cold launch); false when it was empty.
    static bool routeDeferredURL();
    // Dismisses, without animation, what the current top screen presents; calls the completion at
    // once (not after the dismissal), also without a top screen. Whether there was a top screen.
    static bool dismissAllModals(const std::function<void()>& completion);
    // The screen on top of the selected tab's navigation stack (through a split view's last child).
    static std::shared_ptr<platform::ViewController> currentTopViewController();

    // The slot (read by tests; replaced by routeURL).
    static std::optional<DeferredURL>& deferredURL();

    NUVDeepLinkRouter() = default;
};

}  // namespace zova
