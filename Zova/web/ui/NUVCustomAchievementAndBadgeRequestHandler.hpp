#pragma once
// Custom achievements and badges raised by content: "/zova/submit/achievement/" and
// "/zova/submit/badge/". Each becomes a "CustomEvent" metrics event that the server turns into an
// award; nothing is awarded here. The page's success function, when it names one, is called back
// with the title. Main thread.

#include <cstdint>

#include "Platform/foundation/URL.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVCustomAchievementAndBadgeRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* AchievementPrefix = "/zova/submit/achievement/";
    static constexpr const char* BadgePrefix = "/zova/submit/badge/";

    // The IDs as the dispatcher derived them, 0 when the content has none (the event is then
    // dropped by the metrics capture; the page is still answered).
    static void handleSubmitCustomAchievementRequest(const platform::URL& url, platform::WebView& webView,
                                                     std::int64_t assetID, std::int64_t principalAssetID);
    static void handleSubmitCustomBadgeRequest(const platform::URL& url, platform::WebView& webView,
                                               std::int64_t assetID, std::int64_t principalAssetID);
};

}  // namespace zova
