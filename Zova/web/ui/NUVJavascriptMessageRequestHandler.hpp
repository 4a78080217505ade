#pragma once
// "/zova/postErrorMessage/": the page's own error message in an alert with an empty title, "OK"
// and, outside view-as mode, "Report issue", which opens the feedback screen through
// NUVWebContentScreens::feedbackHook with a screenshot taken once the alert is up and the
// content's two asset IDs. Shown only while the content (or, on a tablet, the split view) is the
// top-most screen and its view is in a window. Main thread.

#include <cstdint>
#include <memory>

#include "Platform/net/URLRequest.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class ViewController;
}  // namespace platform

namespace zova {

class NUVJavascriptMessageRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/postErrorMessage/";
    static constexpr const char* ReportIssueTitleKey = "NUV.ALERT.REPORTISSUE.BUTTON.TITLE";

    static void handleJavascriptMessageRequest(
        const platform::URLRequest& request, std::int64_t assetID, std::int64_t principalAssetID,
        const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
