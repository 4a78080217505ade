#pragma once
// Course content asks which training session, event and assessment type it belongs to:
// "/zova/getEventMetadata/" answers success(identifier, {"sessionName", "eventTitle",
// "assessmentType"}) with the three texts the dispatcher found, or failure(identifier) when any
// of them is missing (content that is not a course). An empty text counts as present.
//
// Called on main; the answer is evaluated in a later main-queue turn, the web view held until then.

#include <memory>
#include <optional>
#include <string>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVEventMetaDataHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* RoutePrefix = "/zova/getEventMetadata/";

    static void handleEventMetaDataWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                           const std::optional<std::string>& sessionName,
                                           const std::optional<std::string>& eventTitle,
                                           const std::optional<std::string>& assessmentType);
};

}  // namespace zova
