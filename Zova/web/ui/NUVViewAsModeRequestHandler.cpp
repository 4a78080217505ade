/*
 * Supplies the inherited answerModeRequest with this route's texts and a lambda that reads the
 * flag from the shared session.
 */
#include "Zova/web/ui/NUVViewAsModeRequestHandler.hpp"

#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void NUVViewAsModeRequestHandler::handleViewAsRequest(const platform::URL& url, platform::WebView& webView) {
    answerModeRequest(url, webView, {Prefix, FunctionName, ParseErrorFormat},
                      [] { return NUVAppSession::sharedSession().isViewAsMode(); });
}

}  // namespace zova
