/*
 * Both fetches send one GET through the shared service and turn its reply into either display
 * tables or an error. NUVOutcome holds the caller's two callbacks, and the reply handler and the
 * failure handler report through it. Each reply must first yield a non-empty dictionary; the
 * locale list then passes the tables straight on, while the pre-login set is saved before success
 * is reported.
 */
#include "Zova/api/NUVLocalizationNetworkService.hpp"

#include "Platform/foundation/URL.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {
namespace {

// The reply's table sets; nothing for an empty reply or one that is not an object.
const platform::Dictionary* localizationTables(const std::optional<platform::Value>& reply) {
    // The result is a borrowed pointer, not a copy, so both handlers finish with it before they
    // return.
    if (!reply) return nullptr;
    const platform::Dictionary* tables = reply->dictionary();
    return tables && !tables->empty() ? tables : nullptr;
}

platform::Error emptyLocalizationError() {
    return NUVErrorAdditions::errorWithCode(9000, NUVLocalizationNetworkService::EmptyLocalizationMessage);
}

}  // namespace

void NUVLocalizationNetworkService::fetchLocalizationForLocales(const std::vector<std::string>& localeCodes,
                                                                ReplySuccess success, Failure failure) {
    NUVOutcome<const platform::Dictionary&> outcome(std::move(success), std::move(failure));
    std::string joined;
    for (const std::string& code : localeCodes) {
        // Commas are added after each code is encoded, so they stay separators: "en" and "fr" give
        // "en,fr".
        if (!joined.empty()) joined += ',';
        joined += platform::percentEncode(code, platform::URLCharacterSet::PathSegment);
    }
    sharedService()->GET(
        appendBaseName("/localizations/" + joined), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* tables = localizationTables(reply);
            if (!tables) return outcome.fail(emptyLocalizationError());
            // The caller gets a reference into the reply and must copy what it keeps after the
            // callback.
            outcome.succeed(*tables);
        },
        outcome.onFailure());
}

void NUVLocalizationNetworkService::fetchLocalizationForPrelogin(const std::string& localeCode, Done success,
                                                                 Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/localizations/prelogin?locale=" +
                       platform::percentEncode(localeCode, platform::URLCharacterSet::QueryItem)),
        platform::Value(),
        [outcome, localeCode](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* tables = localizationTables(reply);
            if (!tables) return outcome.fail(emptyLocalizationError());
            platform::Error error;
            // Saving comes before success, so a failed write reaches the caller as the storage
            // error.
            if (!NUVLocalizationPersistentService::savePreloginLocalization(*tables, localeCode, &error))
                return outcome.fail(error);
            outcome.succeed();
        },
        outcome.onFailure());
}

}  // namespace zova
