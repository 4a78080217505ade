/*
 * Downloads and unpacks the terms of service for a locale, and reports whether the user accepted
 * the terms and the privacy policy. A fetch runs as a chain: find the folder and URL, download the
 * package, unpack it, with one NUVOutcome handed from step to step. A failed download may restart
 * the chain once with the fallback locale. The acceptance calls are single POST requests outside
 * that chain.
 */
#include "Zova/api/NUVTOSNetworkService.hpp"

#include "Platform/runtime/Log.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/api/internal/PackageDownload.hpp"
#include "Zova/archive/NUVTOSPersistentService.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {
namespace {

// Declared ahead because this function and retryTermsOrFail call each other. The fallback flag
// says that the attempt is the last one.
void fetchTermsAttempt(const std::string& localeCode, bool fallback, NUVOutcome<> outcome);

void retryTermsOrFail(const platform::Error& error, bool fallback, const NUVOutcome<>& outcome) {
    // A cancel-all or logout ends the download as it is; it is no reason to try another locale.
    if (fallback || NUVNetworkService::isCancellation(error)) return outcome.fail(error);
    // Passing true is what ends the recursion. For example, a fetch for "de" with fallback false
    // that fails to download comes here and tries the fallback locale; if that fails too, the test
    // above hands the second error to the caller.
    fetchTermsAttempt(NUVTOSNetworkService::FallbackLocaleCode, true, outcome);
}

void fetchTermsAttempt(const std::string& localeCode, bool fallback, NUVOutcome<> outcome) {
    auto folder = detail::folderOfFileURL(NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode(localeCode));
    // A locale code that gives no folder fails at once, without trying the fallback locale.
    if (!folder) return outcome.fail(detail::localeCodeError(localeCode));
    auto url = NUVCommon::tosURLStringForLocale(localeCode);
    if (!url) {
        // No content host: the same for every locale, so the retry fails alike.
        return retryTermsOrFail(
            NUVErrorAdditions::errorWithCode(9000, "No terms of service URL for locale " + localeCode), fallback, outcome);
    }
    detail::downloadPackageIntoFolder(
        *url, *folder,
        [fallback, outcome](const std::optional<std::string>& file, const std::optional<platform::Error>& error) {
            if (error) return retryTermsOrFail(*error, fallback, outcome);
            // Only download errors lead to a retry. A package that arrived but cannot be unpacked
            // is reported as it is.
            if (auto unpackError = NUVTOSPersistentService::unzipContent(file)) return outcome.fail(*unpackError);
            outcome.succeed();
        });
}

void postAcceptance(const std::string& path, bool accepted, NUVTOSNetworkService::Done success,
                    NUVTOSNetworkService::Failure failure) {
    // The answer is part of the path: "true" or "false" is appended directly to it, so the path
    // constant must end where that word belongs. The body is an empty value.
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->POST(NUVNetworkService::appendBaseName(path + (accepted ? "true" : "false")),
                                             platform::Value(), outcome.onSuccess(), outcome.onFailure());
}

}  // namespace

void NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode(const std::string& localeCode, bool fallback, Done success,
                                                           Failure failure) {
    // A caller that passes fallback as true gets a single attempt, with no second locale.
    fetchTermsAttempt(localeCode, fallback, NUVOutcome<>(std::move(success), std::move(failure)));
}

void NUVTOSNetworkService::updateTOSAcceptedStatusWithIsAccepted(bool accepted, Done success, Failure failure) {
    postAcceptance(TOSAcceptedPath, accepted, std::move(success), std::move(failure));
}

void NUVTOSNetworkService::updatePrivacyAcceptedStatusWithIsPrivacyAccepted(bool accepted, Done success,
                                                                            Failure failure) {
    postAcceptance(PrivacyAcceptedPath, accepted, std::move(success), std::move(failure));
}

void NUVTOSNetworkService::unzipTOSWithFilePath(const std::string& fileURL, Done success) {
    auto path = detail::folderOfFileURL(fileURL);
    auto error = NUVTOSPersistentService::unzipContent(path);
    // Done has no room for an error, so a failure goes to the log and success is not called.
    if (error) {
        platform::Log::error("terms", "Unpacking the terms at " + fileURL + " failed: " + error->localizedDescription());
        return;
    }
    callIfGiven(success);
}

}  // namespace zova
