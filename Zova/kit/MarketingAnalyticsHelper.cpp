/*
 * Passes screen states and user actions on to the marketing-analytics SDK behind a consent check.
 * The check reads the session's learner anew for each event, so a changed setting counts from the
 * next event on. baseContextData is not behind the check; it only prepares data for a caller to
 * pass in.
 */
#include "Zova/kit/MarketingAnalyticsHelper.hpp"

#include "Platform/services/MarketingAnalytics.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

// Without learner details the answer is no, so nothing is sent while they are absent.
bool marketingAnalyticsHelperAllowed() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    return details && details->productAnalyticsEnabled;
}

}  // namespace

void MarketingAnalyticsHelper::trackState(const std::string& name, std::optional<platform::Dictionary> contextData) {
    if (marketingAnalyticsHelperAllowed()) platform::MarketingAnalytics::trackState(name, std::move(contextData));
}

void MarketingAnalyticsHelper::trackAction(const std::string& name, std::optional<platform::Dictionary> contextData) {
    if (marketingAnalyticsHelperAllowed()) platform::MarketingAnalytics::trackAction(name, std::move(contextData));
}

std::optional<platform::Dictionary> MarketingAnalyticsHelper::baseContextData() {
    platform::Dictionary data = NUVCommon::analyiticsMetaData();
    if (data.empty()) return std::nullopt;
    return data;
}

}  // namespace zova
