/*
 * Chooses the address and folder of the help package and passes them to the shared package routine
 * with the unpacking step. The flag affects only the address; the folder follows the given locale
 * code.
 */
#include "Zova/api/NUVHelpNetworkService.hpp"

#include "Platform/storage/Bundle.hpp"
#include "Zova/api/internal/PackageServices.hpp"
#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void NUVHelpNetworkService::fetchHelpForCurrentUserForLocale(const std::string& localeCode, bool preferredLocale,
                                                             Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    std::string urlLocaleCode = preferredLocale
                                    ? NUVLocalization::sharedLocalizer().localizedStringForKey(HelpURLLocaleCodeKey)
                                    : packageLocaleCode();
    // The folder lambda refers to the caller's localeCode, so it must be called before this method
    // returns.
    detail::fetchPackage(NUVCommon::helpURLStringForLocale(urlLocaleCode), MissingURLMessage,
                         [&localeCode] { return NUVHelpPersistentService::helpFilePathUrl(localeCode); }, localeCode,
                         NUVHelpPersistentService::unzipHelp, outcome);
}

std::string NUVHelpNetworkService::packageLocaleCode() {
    // The bundle answers a missing text with the key itself.
    std::string code = platform::Bundle::main()->localizedString(PackageLocaleCodeKey);
    // Comparing with the key tells a missing text from a real one; without it the key itself would
    // end up in the package address.
    return code == PackageLocaleCodeKey ? std::string() : code;
}

}  // namespace zova
