/*
 * Fetches the server's configuration and its audience refresh time through the shared service. One
 * path stores the reply and then empties the in-memory configuration, while the other two only
 * pass on what came back. The storing path reads two special cases from the answer: a reply that
 * cannot be saved becomes an error, and a refusal carrying the version marker becomes a success.
 */
#include "Zova/api/NUVConfigNetworkService.hpp"

#include "Zova/api/NUVNetworking.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

void NUVConfigNetworkService::fetchConfigurationSuccess(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/configuration"), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary empty;
            // A missing reply is treated as an empty dictionary and still offered to the store,
            // which decides whether it is accepted. A reply of another shape, such as a list,
            // gives a null pointer and fails with code 9000 without reaching the store.
            const platform::Dictionary* fields = reply ? reply->dictionary() : &empty;
            if (!fields || !NUVConfigPersistentService::saveConfiguration(*fields))
                return outcome.fail(
                    NUVErrorAdditions::errorWithCode(EmptyConfigurationErrorCode, EmptyConfigurationMessage));
            // Runs only after the save worked, so a refused reply leaves the in-memory
            // configuration as it was.
            NUVConfiguration::sharedConfiguration().clear();
            outcome.succeed();
        },
        [outcome](const TaskPointer&, const platform::Error& error) {
            // The stored and in-memory configurations are both left untouched on this path.
            if (isVersionMissing(error)) return outcome.succeed();
            outcome.fail(error);
        });
}

void NUVConfigNetworkService::fetchConfigurationFromServerCompletion(ReplyCompletion completion) {
    sharedService()->GET(
        appendBaseName("/configuration"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            callIfGiven(completion, reply, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(ReplyCompletion completion) {
    sharedService()->GET(
        appendBaseName("/configuration/audienceLastRefreshTime"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            std::optional<platform::Value> refreshTime;
            // A reply without the key completes with neither a value nor an error, so callers must
            // be ready for both to be none.
            if (reply)
                if (const platform::Value* value = reply->find("refreshTime")) refreshTime = *value;
            callIfGiven(completion, refreshTime, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

// Searches the response text kept in the error's user info, wherever the marker stands in it. An
// error without such text is an ordinary failure.
bool NUVConfigNetworkService::isVersionMissing(const platform::Error& error) {
    const std::string* text = error.userInfo[NUVNetworking::ResponseDataKey].text();
    return text && text->find(VersionNotFoundMarker) != std::string::npos;
}

}  // namespace zova
