// Time on content: the viewer only starts, parks and ends intervals; the arithmetic, the total
// kept across background periods and the event are NUVCommonContentUsage's.

#include <cstdint>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

std::int64_t webViewTimeAssetID(const NUVLearnAssetUserData& asset) { return asset.assetID().value_or(0); }

std::int64_t webViewTimePrincipalAssetID(const NUVLearnAssetUserData& asset) {
    auto metaData = asset.metaData();
    return metaData ? metaData->principalAssetID().value_or(0) : 0;
}

}  // namespace

void WebViewViewController::captureSpentTimeOnContentEvent() {
    if (!asset_ || !startTime_) return;
    // Cleared first: the policy and the disappearance both end the same interval, once.
    std::int64_t start = *startTime_;
    startTime_.reset();
    NUVCommonContentUsage::captureSpentTimeOnContentEvent(NUVDateAdditions::currentGMTInMilliseconds(), start,
                                                          webViewTimeAssetID(*asset_),
                                                          webViewTimePrincipalAssetID(*asset_));
}

void WebViewViewController::applicationWillResignActive(const platform::Notification&) {
    if (!asset_ || !startTime_) return;
    // The interval keeps running here; becoming active replaces its start.
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(NUVDateAdditions::currentGMTInMilliseconds(), *startTime_,
                                                        webViewTimeAssetID(*asset_),
                                                        webViewTimePrincipalAssetID(*asset_));
}

void WebViewViewController::applicationDidBecomeActive(const platform::Notification&) {
    if (!asset_) return;
    startTime_ = NUVDateAdditions::currentGMTInMilliseconds();
}

void WebViewViewController::applicationWillTerminate(const platform::Notification&) {
    if (!asset_ || !NUVAppSession::sharedSession().enteredBackgroundViewingContent()) return;
    NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(webViewTimeAssetID(*asset_),
                                                                          webViewTimePrincipalAssetID(*asset_));
}

}  // namespace zova
