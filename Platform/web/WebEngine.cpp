/*
 * Decides which engine serves the process and builds the user agent text for a configuration.
 * current() prefers the installed engine; without one it makes a scripted fallback on first need
 * and keeps it, so installing an engine and then none comes back to the same fallback object.
 */
#include "Platform/web/WebEngine.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"

namespace platform {

namespace {
std::shared_ptr<WebEngine> installedEngine;
}  // namespace

void WebEngine::install(std::shared_ptr<WebEngine> engine) {
    ui_detail::requireMainThread("WebEngine::install");
    installedEngine = std::move(engine);
}

std::shared_ptr<WebEngine> WebEngine::installed() {
    return installedEngine;
}

WebEngine& WebEngine::current() {
    ui_detail::requireMainThread("WebEngine::current");
    // Installing another engine may destroy this one, so call current() again rather than keep the
    // reference.
    if (installedEngine) return *installedEngine;
    static std::shared_ptr<ScriptedWebEngine> fallback;
    if (!fallback) {
        Log::info("web", "no web engine installed: web views load file and HTML pages blank (the scripted engine's "
                         "automatic mode) and fail the rest");
        fallback = std::make_shared<ScriptedWebEngine>();
        fallback->setAutomatic(true);
    }
    return *fallback;
}

std::string composedUserAgent(const std::string& engineUserAgent, const WebViewConfiguration& configuration) {
    if (configuration.userAgentOverride) return *configuration.userAgentOverride;
    // An empty name counts as none, which avoids a trailing space. "Engine/1" with the name
    // "Reader" gives "Engine/1 Reader".
    if (!configuration.userAgentApplicationName || configuration.userAgentApplicationName->empty()) return engineUserAgent;
    return engineUserAgent + " " + *configuration.userAgentApplicationName;
}

}  // namespace platform
