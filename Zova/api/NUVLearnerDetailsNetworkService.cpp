/*
 * Signs a learner in, completes the session's learner details with the profile, and covers logout,
 * the preferred locale and a telemetry token. Sign-in runs in a fixed order: authenticate by one
 * of two tokens, start the session with the returned details, fetch the profile, merge it into the
 * session and save it. Both token paths meet in handleAuthenticationResponse(), which also
 * recognises a sign-in that has further stages to go. The session's learner details are the shared
 * state: the profile and locale steps fail when there are none.
 */
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVAppSession.hpp"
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

using SignInOutcome = NUVOutcomeOf<const std::optional<platform::Error>&>;
using AccountOutcome = NUVOutcomeOf<const std::optional<platform::Error>&, const std::shared_ptr<NUVLearnerDetails>&>;

// A reply of another shape than the one read.
platform::Error invalidResponseError() {
    return NUVErrorAdditions::errorWithCode(NUVLearnerDetailsNetworkService::InvalidResponseErrorCode,
                                            NUVLearnerDetailsNetworkService::InvalidResponseMessage);
}

platform::Error noLearnerDetailsError() {
    return NUVErrorAdditions::errorWithCode(NUVLearnerDetailsNetworkService::InvalidResponseErrorCode,
                                            "No learner details to save");
}

// Saves the session's learner details; the error when that fails (also when there are none).
std::optional<platform::Error> saveSessionLearnerDetails() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return noLearnerDetailsError();
    std::optional<platform::Error> failure;
    // The callback writes to a local variable by reference, which works only if the save calls it
    // before returning. The result is read on the next line.
    NUVLearnerDetailsPersistentService::saveLearnerDetails(*details, nullptr,
                                                           [&failure](const platform::Error& error) { failure = error; });
    return failure;
}

}  // namespace

// The identifier set in the bundle's info dictionary wins over the bundle's own identifier; with
// neither, the header that carries it is sent empty.
std::string NUVLearnerDetailsNetworkService::keyloomServiceIdentifier() {
    auto bundle = platform::Bundle::main();
    if (auto identifier = bundle->infoDictionary()[KeyloomServiceIdentifierKey].textValue()) return *identifier;
    return bundle->bundleIdentifier().value_or("");
}

// Success is reported only after the profile has been fetched and saved. A failure in the profile
// step fails the whole call, although the session has already been started by then.
void NUVLearnerDetailsNetworkService::fetchLearnerDetails(const std::string& token, bool accountSignIn,
                                                          const std::optional<std::string>& userName, Done success,
                                                          OptionalFailure failure) {
    SignInOutcome outcome(std::move(success), std::move(failure));
    auto signedIn = [outcome](const std::shared_ptr<NUVLearnerDetails>& details) {
        // Must come before the profile fetch, which updates the details held by the session and
        // fails when it finds none.
        NUVAppSession::sharedSession().initSession(details);
        fetchLearnerProfileDetailsSuccess(
            [outcome] {
                NUVAppSession::sharedSession().startProductAnalyticsIfPossible();
                outcome.succeed();
            },
            [outcome](const platform::Error& error) { outcome.fail(error); });
    };
    // The account path can fail without an error object, so it takes the optional failure as it
    // is. The other path reports a plain error and needs the small adapter.
    if (accountSignIn)
        authenticateUserWithKeyloomToken(token, userName, signedIn, outcome.failure());
    else
        authenticateUserWithPDToken(token, userName, signedIn,
                                    [outcome](const platform::Error& error) { outcome.fail(error); });
}

// The token travels in a header and the body is an empty JSON object, whereas
// authenticateUserWithPDToken() sends its token in the body.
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

// Uses a session of its own, made by OPKTrelbyConnect, instead of the shared service. Status
// checking and JSON parsing, which the shared service's callers do not do themselves, therefore
// happen in the callback here.
void NUVLearnerDetailsNetworkService::authenticateUserWithKeyloomToken(const std::string& token,
                                                                       const std::optional<std::string>& userName,
                                                                       DetailsSuccess success, OptionalFailure failure) {
    auto request = keyloomAuthenticationRequestWithToken(token);
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpAdditionalHeaders.emplace_back("User-Agent", NUVSystem::sharedSystem().userAgent());
    auto session = opmobile::OPKTrelbyConnect::createURLSessionWith(std::move(configuration));
    AccountOutcome outcome(std::move(success), std::move(failure));
    auto task = session->dataTaskWithRequest(
        std::move(request),
        [userName, outcome](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                            const std::optional<platform::Error>& error) {
            if (error) return outcome.fail(error);
            int status = response ? response->statusCode : 0;
            // A status outside 200 to 299, or no response at all (counted as 0), fails with no
            // error object. Callers must not expect one.
            if (status < 200 || status > 299) return outcome.fail(std::nullopt);
            platform::Error decodeError;
            auto reply = platform::JSON::parse(data, &decodeError);
            if (!reply || !reply->isDictionary()) {
                // A reply such as [1, 2] parses without trouble and leaves no parse error, so one
                // is made here. For text that is not JSON, the parser's own error is passed on.
                if (reply) decodeError = platform::makeError(platform::JSON::ErrorDomain, platform::JSON::InvalidInput,
                                                             "The reply is not a JSON object.");
                return outcome.fail(decodeError);
            }
            handleAuthenticationResponse(reply, userName, outcome.success(),
                                         [outcome](const platform::Error& staged) { outcome.fail(staged); });
        });
    task->resume();
}

void NUVLearnerDetailsNetworkService::authenticateUserWithPDToken(const std::string& token,
                                                                  const std::optional<std::string>& userName,
                                                                  DetailsSuccess success, Failure failure) {
    NUVOutcome<const std::shared_ptr<NUVLearnerDetails>&> outcome(std::move(success), std::move(failure));
    sharedService()->POST(
        appendBaseName(AuthenticationPath), platform::Dictionary{{"pdAuthToken", token}},
        [userName, outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            handleAuthenticationResponse(reply, userName, outcome.success(), outcome.failure());
        },
        outcome.onFailure());
}

// Turns an authentication reply into learner details, or into a failure when it has the wrong
// shape or the sign-in has stages left. It also sets the session's first-login flag, so it does
// more than read the reply.
void NUVLearnerDetailsNetworkService::handleAuthenticationResponse(const std::optional<platform::Value>& reply,
                                                                   const std::optional<std::string>& userName,
                                                                   const DetailsSuccess& success,
                                                                   const Failure& failure) {
    // An empty body or a list would read as an empty reply: a sign-in without an ID or a token.
    const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
    if (!fields) return callIfGiven(failure, invalidResponseError());
    auto currentStage = (*fields)[CurrentStageKey].integerValue();
    auto totalStages = (*fields)[TotalStagesKey].integerValue();
    std::int64_t retryDuration = (*fields)[RetryDurationKey].integerValue().value_or(DefaultRetryDuration);
    std::int64_t retryFrequency = (*fields)[RetryFrequencyKey].integerValue().value_or(DefaultRetryFrequency);
    // Set before the stages are looked at, so a staged reply changes the flag as well. A missing
    // or non-boolean value counts as a first login.
    NUVAppSession::sharedSession().setIsFirstTimeLogin((*fields)[FirstTimeLoginKey].boolValue().value_or(true));
    // Stage 1 of 2 is a failure with the staged code; 2 of 2 goes on to success. When either
    // number is missing, the sign-in counts as complete.
    if (currentStage && totalStages && *currentStage != *totalStages) {
        // The stages travel in the error's user info, which is how a caller learns how far the
        // sign-in has come. The retry values were given defaults above, so all four keys are
        // present.
        platform::Dictionary stages{{CurrentStageKey, *currentStage},
                                    {TotalStagesKey, *totalStages},
                                    {RetryDurationKey, retryDuration},
                                    {RetryFrequencyKey, retryFrequency}};
        return callIfGiven(failure, NUVErrorAdditions::errorWithCodeUserInfo(StagedSignInErrorCode, std::nullopt,
                                                                             std::move(stages)));
    }
    callIfGiven(success, NUVLearnerDetails::initWithAuthDetails(*fields, userName));
}

// Merges the fetched profile into the session's details and saves the result. Needs a session with
// learner details, and success means that the save worked too.
void NUVLearnerDetailsNetworkService::fetchLearnerProfileDetailsSuccess(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/learner"), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply without a profile object would store a record with an empty profile.
            const platform::Dictionary* profile = reply ? (*reply)[ProfileKey].dictionary() : nullptr;
            if (!profile) return outcome.fail(invalidResponseError());
            // The profile pointer refers into the reply, so the update has to run inside this call
            // and must not be kept for later.
            bool updated = NUVAppSession::sharedSession().updateLearnerDetails(
                [profile](NUVLearnerDetails& details) { details.updateLeanerDetails(*profile); });
            // The save is tried only after an update took place; a session without details gives
            // the same error that the save would give.
            auto error = updated ? saveSessionLearnerDetails() : noLearnerDetailsError();
            if (error) return outcome.fail(*error);
            outcome.succeed();
        },
        outcome.onFailure());
}

// The locale code goes only into the request path. The session's details are saved as they stand,
// so a new locale must already be set there if it is to be stored.
void NUVLearnerDetailsNetworkService::setPreferredLocale(const std::string& localeCode, Done success,
                                                         Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    // Saving comes first, and its failure means that no request is sent. A request that fails
    // afterwards does not undo the save.
    if (auto error = saveSessionLearnerDetails()) return outcome.fail(*error);
    sharedService()->PUT(appendBaseName("/learner/preferredLocale/" + localeCode), platform::Dictionary{},
                         outcome.onSuccess(), outcome.onFailure());
}

void NUVLearnerDetailsNetworkService::logoutCompletion(ErrorCompletion completion) {
    // Splits the single completion into a success and a failure side: success calls it with no
    // error, failure with the error. The session itself is not changed here.
    NUVOutcome<> outcome([completion] { callIfGiven(completion, std::nullopt); },
                         [completion](const platform::Error& error) { callIfGiven(completion, error); });
    sharedService()->DELETE(appendBaseName("/authentication/authtoken"), platform::Value(), outcome.onSuccess(),
                            outcome.onFailure());
}

// Passes the reply on unread, so checking its shape is up to the caller. The request goes through
// a newly created service, not the shared one.
void NUVLearnerDetailsNetworkService::fetchPdT9Token(ReplySuccess success, Failure failure) {
    NUVOutcome<const std::optional<platform::Value>&> outcome(std::move(success), std::move(failure));
    createNewService()->GET(appendBaseName("/telemetry/token"), platform::Dictionary{}, outcome.onSuccess(),
                            outcome.onFailure());
}

}  // namespace zova
