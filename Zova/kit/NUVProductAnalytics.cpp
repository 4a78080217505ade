/*
 * Brings up the marketing-analytics SDK in two stages: the log level and extension list are set at
 * once, while the identifier and the lifecycle start wait for the registration callback. The
 * session reaches these steps through the hook that installSessionHook fills.
 */
#include "Zova/kit/NUVProductAnalytics.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void NUVProductAnalytics::start() {
    using Analytics = platform::MarketingAnalytics;
    using Extension = Analytics::Extension;
    Analytics::setLogLevel(LogLevel);
    Analytics::registerExtensions(
        {Extension::Analytics, Extension::UserProfile, Extension::Signal, Extension::Lifecycle, Extension::Identity}, [] {
            auto details = NUVCommon::environmentDetails();
            // Missing details, an entry that is not text and an empty string all end in the log
            // line below, before any lifecycle start.
            auto appID = details ? (*details)[AppIDKey].textValue() : std::nullopt;
            if (!appID || appID->empty()) {
                platform::Log::error(LogCategory, "the environment names no analytics application identifier");
                return;
            }
            Analytics::configureWithAppID(*appID);
            Analytics::lifecycleStart(NUVCommon::analyiticsMetaData());
        });
}

void NUVProductAnalytics::installSessionHook() { NUVAppSession::productAnalyticsHook().install(&NUVProductAnalytics::start); }

}  // namespace zova
