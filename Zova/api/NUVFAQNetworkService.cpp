/*
 * Gathers the address, target folder and unpacking step of the FAQ package and leaves the download
 * to the shared package routine. Two locale codes are in play: a localized text chooses the
 * address, the learner's preferred locale the folder.
 */
#include "Zova/api/NUVFAQNetworkService.hpp"

#include "Zova/api/internal/PackageServices.hpp"
#include "Zova/archive/NUVFAQPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

void NUVFAQNetworkService::fetchFAQForCurrentUserSuccess(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    std::string urlLocaleCode = NUVLocalization::sharedLocalizer().localizedStringForKey(FAQURLLocaleCodeKey);
    auto details = NUVAppSession::sharedSession().learnerDetails();
    std::string folderLocale = details ? details->preferredLocaleCode.value_or("") : std::string();
    // Holds folderLocale by reference, so it may only be called before this method returns. No
    // locale gives no folder.
    auto folderURL = [&folderLocale]() -> std::optional<std::string> {
        if (folderLocale.empty()) return std::nullopt;
        return NUVFAQPersistentService::faqFilePathUrlForLocale(folderLocale);
    };
    detail::fetchPackage(NUVCommon::faqURLStringForLocale(urlLocaleCode), MissingURLMessage, folderURL, folderLocale,
                         NUVFAQPersistentService::unzipFAQ, outcome);
}

}  // namespace zova
