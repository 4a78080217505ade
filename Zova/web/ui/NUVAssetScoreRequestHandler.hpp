#pragma once
// Game results from content: "/zova/submitGameScore/" (a raw score) and "/zova/submitAwardGameXP/"
// (a completion percentage). Each is sent to the server at once; when sending fails it is kept as
// a stored result of the signed-in learner for the later upload. The page is never answered, only
// told of a malformed payload. Main thread; the failure is stored from the main queue.

#include <memory>

#include "Platform/foundation/URL.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVAssetScoreRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* GameScorePrefix = "/zova/submitGameScore/";
    static constexpr const char* AwardGameXPPrefix = "/zova/submitAwardGameXP/";

    // The IDs come from the learn asset when isLearnAsset, else from the communication.
    static void submitGameScore(const platform::URL& url, const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                const std::shared_ptr<NUVLearnAssetUserData>& learnAsset, platform::WebView& webView,
                                bool isLearnAsset);
    static void submitAwardGameXP(const platform::URL& url,
                                  const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                  const std::shared_ptr<NUVLearnAssetUserData>& learnAsset, platform::WebView& webView,
                                  bool isLearnAsset);
};

}  // namespace zova
