#pragma once
// Reward codes from content: a page asks for the learner's code of a campaign group for its
// asset, or whether a code of the group was given out, through NUVRewardCodeNetworkService, and
// hears the answer through the callbacks it named. Class-level only; called on the main thread.
//
// The payload is the path after the prefix as the URL decodes it (never decoded again), JSON with
// fragments allowed; it must be an object with a text "campaignGroupUUID", else nothing is sent
// and nothing answered. Replies: "success(identifier, {json});" with the whole reply (or 1 / 0
// for the allocation check) and "failure(identifier);", the identifier 0 unless the page gave a
// number. A code request that fails queues the error alert over the containing controller before
// the failure reply; a reply's "redemptionURL" opens outside the app after the page was answered.
// Completions hold the web view and the controller weakly and answer on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class AlertDialog;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVRewardCodeHandler {
public:
    NUVRewardCodeHandler() = delete;

    static constexpr std::string_view RewardCodePrefix = "/zova/getRewardCode/";
    static constexpr std::string_view IsRewardCodeGeneratedPrefix = "/zova/checkIsRewardCodeGenerated/";

    static constexpr const char* ErrorTitleKey = "VST.ERROR.TITLE";
    static constexpr const char* ErrorMessageKey = "VST.ERROR.UNEXPECTED.MESSAGE";
    static constexpr const char* OKTitleKey = "VST.OK.TITLE";

    // The asset id as the content has it (a number or a numeric text); without one nothing is sent.
    static void handleRewardCodeWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                        const std::optional<platform::Value>& assetId,
                                        const std::shared_ptr<platform::ViewController>& containingViewController);
    static void handleIsRewardCodeGeneratedWithUrl(const platform::URL& url,
                                                   const std::shared_ptr<platform::WebView>& webView);

    // The error alert of a failed code request (title, message, one cancel-style OK), presented
    // animated over the controller; the alert it presented. Main thread.
    static std::shared_ptr<platform::AlertDialog> presentErrorAlert(platform::ViewController& controller);
};

}  // namespace zova
