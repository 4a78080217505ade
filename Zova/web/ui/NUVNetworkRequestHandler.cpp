/*
 * Answers the page's network question by giving the shared mode handling a function that asks the
 * reachability controller.
 */
#include "Zova/web/ui/NUVNetworkRequestHandler.hpp"

#include "Zova/api/NUVReachabilityController.hpp"

namespace zova {

void NUVNetworkRequestHandler::handleNetworkRequest(const platform::URL& url, platform::WebView& webView) {
    answerModeRequest(url, webView, {Prefix, FunctionName, ParseErrorFormat},
                      [] { return NUVReachabilityController::sharedController()->isNetworkAvailable(); });
}

}  // namespace zova
