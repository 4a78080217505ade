/*
 * Turns three optional texts into one callback script for the page that asked. The payload gives
 * the callbacks, the presence of the texts decides between failure and success, and the finished
 * script is queued on the main queue. The queued closure owns both the script and a strong
 * reference to the web view, so neither depends on the caller.
 */
#include "Zova/web/ui/NUVEventMetaDataHandler.hpp"

#include <utility>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/web/ui/NUVRouteCallbacks.hpp"

namespace zova {

void NUVEventMetaDataHandler::handleEventMetaDataWithUrl(const platform::URL& url,
                                                        const std::shared_ptr<platform::WebView>& webView,
                                                        const std::optional<std::string>& sessionName,
                                                        const std::optional<std::string>& eventTitle,
                                                        const std::optional<std::string>& assessmentType) {
    if (!webView) return;
    auto payload = NUVRouteCallbacks::payload(url, RoutePrefix);
    if (!payload) return;
    NUVRouteCallbacks callbacks = NUVRouteCallbacks::read(*payload);

    std::optional<std::string> script;
    // Tests presence, not content: "" for a title still leads to success, while one absent text
    // out of three leads to failure.
    if (!sessionName || !eventTitle || !assessmentType) {
        script = callbacks.failureScript();
    } else if (callbacks.success) {
        auto json = NUVDictionaryAdditions::jsonString(platform::Dictionary{
            {"sessionName", *sessionName}, {"eventTitle", *eventTitle}, {"assessmentType", *assessmentType}});
        if (json) script = callbacks.successScript(NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json));
    }
    // Empty here, for instance, when the texts are all there but the page named no success
    // callback or the JSON could not be written; the page then hears nothing.
    if (!script) return;
    // Never within the page's own call: the answer comes in a later turn.
    platform::DispatchQueue::main()->async([webView, script = std::move(*script)] { webView->evaluate(script); });
}

}  // namespace zova
