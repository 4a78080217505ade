/*
 * Passes this route's prefix, function name and error text to the shared mode helper; the lambda
 * supplies the session's current flag.
 */
#include "Zova/web/ui/NUVTrainingModeRequestHandler.hpp"

#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void NUVTrainingModeRequestHandler::handleTrainingModeRequest(const platform::URL& url, platform::WebView& webView) {
    answerModeRequest(url, webView, {Prefix, FunctionName, ParseErrorFormat},
                      [] { return NUVAppSession::sharedSession().isTrainingMode(); });
}

}  // namespace zova
