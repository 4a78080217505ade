#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVSessionBridge.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {
namespace {

constexpr const char* AuthenticationPath = "/authentication";
constexpr const char* CurrentStageKey = "currentStage";
constexpr const char* TotalStagesKey = "totalStages";
constexpr const char* RetryDurationKey = "retryDuration";
constexpr const char* RetryFrequencyKey = "retryFrequency";
constexpr const char* FirstTimeLoginKey = "isFirstTimeLogin";
constexpr const char* ProfileKey = "profile";

}  // namespace

std::string NUVLearnerDetailsNetworkService::keyloomServiceIdentifier() {
    auto bundle = platform::Bundle::main();
    if (auto identifier = bundle->infoDictionary()[KeyloomServiceIdentifierKey].textValue()) return *identifier;
    return bundle->bundleIdentifier().value_or("");
}

void NUVLearnerDetailsNetworkService::fetchLearnerDetails(const std::string& token, bool accountSignIn,
                                                          const std::optional<std::string>& userName, Done success,
                                                          OptionalFailure failure) {
    auto signedIn = [success, failure](const std::shared_ptr<NUVLearnerDetails>& details) {
        NUVSessionBridge::initSession(details);
        fetchLearnerProfileDetailsSuccess(
            [success] {
                NUVSessionBridge::startProductAnalyticsIfPossible();
                if (success) success();
            },
            [failure](const platform::Error& error) {
                if (failure) failure(error);
            });
    };
    if (accountSignIn) {
        authenticateUserWithKeyloomToken(token, userName, signedIn, failure);
    } else {
        authenticateUserWithPDToken(token, userName, signedIn, [failure](const platform::Error& error) {
            if (failure) failure(error);
        });
    }
}

platform::URLRequest NUVLearnerDetailsNetworkService::keyloomAuthenticationRequestWithToken(const std::string& token) {
    platform::URLRequest request;
    if (auto url = platform::URL::parse(baseURL() + appendBaseName(AuthenticationPath))) request.url = *url;
    request.httpMethod = "POST";
    request.httpBody = platform::Text::data("{}");
    request.setValue(NUVSystem::sharedSystem().userAgent(), "User-Agent");
    request.setValue("application/json", "Content-Type");
    request.setValue("true", "validateVxToken");
    request.setValue(token, "X-Trelby-Vx-Token");
    request.setValue(keyloomServiceIdentifier(), "X-Trelby-App-Info");
    platform::kl_addDeviceUDIDHeader(request);
    platform::kl_addClientInfoHeader(request);
    platform::kl_addQorrinHeaders(request);
    return request;
}

void NUVLearnerDetailsNetworkService::authenticateUserWithKeyloomToken(const std::string& token,
                                                                       const std::optional<std::string>& userName,
                                                                       DetailsSuccess success, OptionalFailure failure) {
    auto request = keyloomAuthenticationRequestWithToken(token);
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpAdditionalHeaders.emplace_back("User-Agent", NUVSystem::sharedSystem().userAgent());
    auto session = opmobile::OPKTrelbyConnect::createURLSessionWith(std::move(configuration));
    auto fail = [failure](const std::optional<platform::Error>& error) {
        if (failure) failure(error);
    };
    auto task = session->dataTaskWithRequest(
        std::move(request),
        [userName, success, fail](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                  const std::optional<platform::Error>& error) {
            if (error) return fail(error);
            int status = response ? response->statusCode : 0;
            if (status < 200 || status > 299) return fail(std::nullopt);
            platform::Error decodeError;
            auto reply = platform::JSON::parse(data, &decodeError);
            if (!reply || !reply->isDictionary()) {
                if (reply) decodeError = platform::makeError(platform::JSON::ErrorDomain, platform::JSON::InvalidInput,
                                                             "The reply is not a JSON object.");
                return fail(decodeError);
            }
            handleAuthenticationResponse(reply, userName, success,
                                         [fail](const platform::Error& staged) { fail(staged); });
        });
    task->resume();
}

void NUVLearnerDetailsNetworkService::authenticateUserWithPDToken(const std::string& token,
                                                                  const std::optional<std::string>& userName,
                                                                  DetailsSuccess success, Failure failure) {
    sharedService()->POST(
        appendBaseName(AuthenticationPath), platform::Dictionary{{"pdAuthToken", token}},
        [userName, success, failure](const TaskPointer&, const std::optional<platform::Value>& reply) {
            handleAuthenticationResponse(reply, userName, success, failure);
        },
        [failure](const TaskPointer&, const platform::Error& error) {
            if (failure) failure(error);
        });
}

void NUVLearnerDetailsNetworkService::handleAuthenticationResponse(const std::optional<platform::Value>& reply,
                                                                   const std::optional<std::string>& userName,
                                                                   const DetailsSuccess& success,
                                                                   const Failure& failure) {
    const platform::Dictionary empty;
    const platform::Dictionary& fields = reply && reply->dictionary() ? *reply->dictionary() : empty;
    auto currentStage = fields[CurrentStageKey].integerValue();
    auto totalStages = fields[TotalStagesKey].integerValue();
    std::int64_t retryDuration = fields[RetryDurationKey].integerValue().value_or(DefaultRetryDuration);
    std::int64_t retryFrequency = fields[RetryFrequencyKey].integerValue().value_or(DefaultRetryFrequency);
    NUVSessionBridge::setIsFirstTimeLogin(fields[FirstTimeLoginKey].boolValue().value_or(true));
    if (currentStage && totalStages && *currentStage != *totalStages) {
        if (failure)
            failure(NUVErrorAdditions::errorWithCodeUserInfo(StagedSignInErrorCode, std::nullopt,
                                                             platform::Dictionary{{CurrentStageKey, *currentStage},
                                                                                  {TotalStagesKey, *totalStages},
                                                                                  {RetryDurationKey, retryDuration},
                                                                                  {RetryFrequencyKey, retryFrequency}}));
        return;
    }
    auto details = NUVSessionBridge::learnerDetailsWithAuthDetails(fields, userName);
    if (success) success(details);
}

void NUVLearnerDetailsNetworkService::fetchLearnerProfileDetailsSuccess(Done success, Failure failure) {
    sharedService()->GET(
        appendBaseName("/learner"), platform::Value(),
        [success, failure](const TaskPointer&, const std::optional<platform::Value>& reply) {
            NUVSessionBridge::updateLeanerDetails(reply ? (*reply)[ProfileKey] : platform::Value::null());
            if (auto error = NUVSessionBridge::saveLearnerDetails()) {
                if (failure) failure(*error);
            } else if (success) {
                success();
            }
        },
        [failure](const TaskPointer&, const platform::Error& error) {
            if (failure) failure(error);
        });
}

void NUVLearnerDetailsNetworkService::setPreferredLocale(const std::string& localeCode, Done success,
                                                         Failure failure) {
    if (auto error = NUVSessionBridge::saveLearnerDetails()) {
        if (failure) failure(*error);
        return;
    }
    sharedService()->PUT(
        appendBaseName("/learner/preferredLocale/" + localeCode), platform::Dictionary{},
        [success](const TaskPointer&, const std::optional<platform::Value>&) {
            if (success) success();
        },
        [failure](const TaskPointer&, const platform::Error& error) {
            if (failure) failure(error);
        });
}

void NUVLearnerDetailsNetworkService::logoutCompletion(ErrorCompletion completion) {
    sharedService()->DELETE(
        appendBaseName("/authentication/authtoken"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>&) {
            if (completion) completion(std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            if (completion) completion(error);
        });
}

void NUVLearnerDetailsNetworkService::fetchPdT9Token(ReplySuccess success, Failure failure) {
    createNewService()->GET(
        appendBaseName("/telemetry/token"), platform::Dictionary{},
        [success](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (success) success(reply);
        },
        [failure](const TaskPointer&, const platform::Error& error) {
            if (failure) failure(error);
        });
}

}  // namespace zova
