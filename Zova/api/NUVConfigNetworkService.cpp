#include "Zova/api/NUVConfigNetworkService.hpp"

#include "Zova/api/NUVNetworking.hpp"
#include "Zova/api/NUVSessionBridge.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

void NUVConfigNetworkService::fetchConfigurationSuccess(Done success, Failure failure) {
    sharedService()->GET(
        appendBaseName("/configuration"), platform::Value(),
        [success, failure](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (NUVSessionBridge::saveConfiguration(reply.value_or(platform::Value(platform::Dictionary{})))) {
                NUVConfiguration::sharedConfiguration().clear();
                if (success) success();
            } else if (failure) {
                failure(NUVErrorAdditions::errorWithCode(EmptyConfigurationErrorCode, EmptyConfigurationMessage));
            }
        },
        [success, failure](const TaskPointer&, const platform::Error& error) {
            if (isVersionMissing(error)) {
                if (success) success();
            } else if (failure) {
                failure(error);
            }
        });
}

void NUVConfigNetworkService::fetchConfigurationFromServerCompletion(ReplyCompletion completion) {
    sharedService()->GET(
        appendBaseName("/configuration"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (completion) completion(reply, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            if (completion) completion(std::nullopt, error);
        });
}

void NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(ReplyCompletion completion) {
    sharedService()->GET(
        appendBaseName("/configuration/audienceLastRefreshTime"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            std::optional<platform::Value> refreshTime;
            if (reply)
                if (const platform::Value* value = reply->find("refreshTime")) refreshTime = *value;
            if (completion) completion(refreshTime, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            if (completion) completion(std::nullopt, error);
        });
}

bool NUVConfigNetworkService::isVersionMissing(const platform::Error& error) {
    const std::string* text = error.userInfo[NUVNetworking::ResponseDataKey].text();
    return text && text->find(VersionNotFoundMarker) != std::string::npos;
}

}  // namespace zova
