#pragma once
// Who the learner is, for content: learner details (positional callback arguments), program
// history and entity data from the back end, device facts, and the hosted-video player's
// subtitle choice and start-up delays.
//
// Called on the main thread. Program history and entity data complete on the HTTP completion
// queue: they hold the web view weakly and answer on the main queue. The subtitle choice is
// stored per learner, in the user defaults; nothing else here changes stored data.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVUserDetailsRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* InitUserDetailsPrefix = "/zova/inituserdetails/";
    static constexpr const char* ProgramDetailsPrefix = "/zova/initProgramDetails/";
    static constexpr const char* EntitiesMetadataDetailsPrefix = "/zova/initUserEntity/metadataDetails/";
    static constexpr const char* DeviceInfoPrefix = "/zova/fetchDeviceInfo/";
    static constexpr const char* LocaleSelectedPrefix = "/zova/brightcoveLocaleSelected/";
    static constexpr const char* UserDelayPrefix = "/zova/brightcoveUserDelay/";
    static constexpr const char* InitUserDetailsFunctionName = "initUserDetails";
    // A page's stored subtitle choice and its badge list are bounded: longer is refused.
    static constexpr std::size_t MaximumSubtitleLocaleLength = 64;
    static constexpr std::size_t MaximumBadgeIDs = 500;

    // Answers at once. partNumber is the content's, as the dispatcher found it.
    static void handleInitUserDetailsRequest(const platform::URL& url, platform::WebView& webView,
                                             const std::optional<std::string>& partNumber,
                                             const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                             const std::shared_ptr<NUVLearnAssetUserData>& learnAsset);
    static void handleUserProgramDetailsRequest(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView);
    // The page's "data" goes to the back end as it came; the stored badges it names follow the
    // back end's items in the reply.
    static void handleUserEntitiesMetadataDetailsRequest(const platform::URL& url,
                                                         const std::shared_ptr<platform::WebView>& webView);
    // Answers on the main queue.
    static void fetchDeviceInfo(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView);
    static void handleBrightcoveLocaleSelection(const platform::URL& url, platform::WebView& webView);
    // assetID 0: the content has none (the metrics layer then keeps nothing).
    static void handleBrightcoveUserDelay(const platform::URL& url, std::int64_t assetID, platform::WebView& webView);
};

}  // namespace zova
