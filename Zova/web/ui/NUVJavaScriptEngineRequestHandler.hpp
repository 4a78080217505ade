#pragma once
// The one entry from a hosting screen into the bridge: works out the call's facts once, then runs
// the first route whose prefix the request matches. Never answers the page itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;
class NUVTrainingCourse;
struct NUVBridgeCall;

class NUVJavaScriptEngineRequestHandler : public NUVContentRequestHandler {
public:
    struct Route {
        std::string_view prefix;
        void (*handle)(const NUVBridgeCall& call);
    };

    // The communication entry.
    static void handleJavaScriptEngineRequest(const platform::URLRequest& request,
                                              const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                              const std::optional<platform::Dictionary>& params,
                                              const std::shared_ptr<platform::WebView>& webView,
                                              const std::shared_ptr<platform::ViewController>& containingViewController);
    // The learn-asset entry.
    static void handleJavaScriptEngineRequest(const platform::URLRequest& request,
                                              const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                              const std::optional<platform::Dictionary>& params,
                                              const std::shared_ptr<platform::WebView>& webView,
                                              const std::shared_ptr<platform::ViewController>& containingViewController);
    // The course entry.
    static void handleJavaScriptEngineRequest(const platform::URLRequest& request,
                                              const std::shared_ptr<NUVTrainingCourse>& course,
                                              const std::optional<platform::Dictionary>& params,
                                              std::int64_t assessmentID,
                                              const std::shared_ptr<platform::WebView>& webView, bool enableQSP,
                                              const std::shared_ptr<platform::ViewController>& containingViewController);
    // The common form.
    static void handleJavaScriptEngineRequest(const platform::URLRequest& request,
                                              const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                              const std::shared_ptr<NUVLearnAssetUserData>& learn,
                                              const std::shared_ptr<NUVTrainingCourse>& course,
                                              const std::optional<platform::Dictionary>& failSafeParams,
                                              const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType,
                                              const std::optional<platform::Value>& assessmentID, bool enableQSP,
                                              const std::shared_ptr<platform::ViewController>& containingViewController);

    // The call with its prelude and descriptor, as the routes receive it.
    static NUVBridgeCall prepare(const platform::URLRequest& request,
                                 const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                 const std::shared_ptr<NUVLearnAssetUserData>& learn,
                                 const std::shared_ptr<NUVTrainingCourse>& course,
                                 const std::optional<platform::Dictionary>& failSafeParams,
                                 const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType,
                                 const std::optional<platform::Value>& assessmentID, bool enableQSP,
                                 const std::shared_ptr<platform::ViewController>& containingViewController);

    // The route table in its fixed order (row n at index n - 1).
    static std::span<const Route> routes();
    // The row (from 1) whose prefix the request matches first, none when no row does.
    static std::optional<std::size_t> routeNumber(const platform::URLRequest& request);
};

}  // namespace zova
