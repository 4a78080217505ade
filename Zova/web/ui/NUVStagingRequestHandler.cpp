/*
 * Gives the shared mode helper this route's prefix, function name and error text, with a lambda
 * that reads the session.
 */
#include "Zova/web/ui/NUVStagingRequestHandler.hpp"

#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void NUVStagingRequestHandler::handleStagingRequest(const platform::URL& url, platform::WebView& webView) {
    answerModeRequest(url, webView, {Prefix, FunctionName, ParseErrorFormat},
                      [] { return NUVAppSession::sharedSession().isStagingOn(); });
}

}  // namespace zova
