/*
 * Chooses which welcome package to download, the given one or the app's own for the locale, and
 * leaves the download, the unpack and the reporting to the shared package road.
 */
#include "Zova/api/NUVWelcomeNetworkService.hpp"

#include "Zova/api/internal/PackageServices.hpp"
#include "Zova/archive/NUVWelcomePersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

void NUVWelcomeNetworkService::fetchWelcomeContentForCurrentUserForLocale(const std::string& localeCode,
                                                                          const std::optional<std::string>& welcomeURL,
                                                                          Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    std::optional<std::string> url = welcomeURL;
    // A missing or empty URL is passed on unchanged, so fetchPackage reports MissingURLMessage
    // even when the key is set.
    if (url && !url->empty()) {
        auto useOwnServer = NUVConfiguration::sharedConfiguration().valueForKey(UseZovaServerKey);
        if (useOwnServer && NUVJSONFields::flagOf(*useOwnServer))
            url = NUVCommon::fallbackWelcomeURLStringForLocale(localeCode);
    }
    // Capturing localeCode by reference relies on fetchPackage calling this lambda before it
    // returns and not keeping it.
    detail::fetchPackage(url, MissingURLMessage, [&localeCode] { return NUVWelcomePersistentService::welcomeFilePathUrl(localeCode); }, localeCode,
                         NUVWelcomePersistentService::unzipWelcome, outcome);
}

}  // namespace zova
