#pragma once
// Completion from content: "/zova/submit/completion/" (a chapter, or the whole content, is done)
// and "/zova/isAssetCompleted/" (the dispatcher looked the flag up; this only answers).
//
// A completion records a metrics event; for the whole content it also marks the learner's
// record completed and offers the content's points. The page is answered before the store work
// (queued on the main context) finishes; there is no failure callback. Main thread.

#include <memory>

#include "Platform/foundation/URL.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVCompletionRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* SubmitCompletionPrefix = "/zova/submit/completion/";
    static constexpr const char* AssetCompletedPrefix = "/zova/isAssetCompleted/";

    // isLearnAsset picks the learn asset, else the communication.
    static void handleSubmitCompletionRequest(const platform::URL& url, platform::WebView& webView,
                                              const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                              const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                              bool isLearnAsset);
    static void handleAssetCompletedRequest(const platform::URL& url, platform::WebView& webView, bool completed);
};

}  // namespace zova
