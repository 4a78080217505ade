/*
 * Signs the learner in at the back end with a stored token and asks again after a failure until
 * the attempts run out. initToken comes first, since performLoginWithAttempts otherwise sends an
 * empty token and no user name. The public form wraps the completion, and the private form calls
 * itself from the failure callback with one attempt fewer and the latest error. One mutex guards
 * the token and the user name.
 */
#include "Zova/signin/NUVLoginHandler.hpp"

#include <utility>

#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

// The instance is never deleted, so the service callbacks may capture a plain this.
NUVLoginHandler& NUVLoginHandler::handlerInstance() {
    static NUVLoginHandler* instance = new NUVLoginHandler();
    return *instance;
}

void NUVLoginHandler::initToken(const std::string& token, const std::string& userName) {
    std::lock_guard lock(mutex_);
    token_ = token;
    userName_ = userName;
}

std::optional<std::string> NUVLoginHandler::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::optional<std::string> NUVLoginHandler::userName() const {
    std::lock_guard lock(mutex_);
    return userName_;
}

platform::Error NUVLoginHandler::failureError(const std::optional<platform::Error>& error) {
    return error ? *error : NUVErrorAdditions::errorWithCode(UnknownErrorCode, std::string(UnknownErrorMessage));
}

void NUVLoginHandler::performLoginWithAttempts(std::int64_t attempts, bool isKeyloomLogin, Completion completion) {
    // Calling an empty std::function throws, so the wrapper makes a missing completion harmless.
    // Sharing it lets both callbacks of every attempt hold the same one.
    auto wrapped = std::make_shared<const Completion>([completion = std::move(completion)](const std::optional<platform::Error>& error) {
        if (completion) completion(error);
    });
    performLoginWithAttempts(attempts, isKeyloomLogin, std::move(wrapped), std::nullopt);
}

void NUVLoginHandler::performLoginWithAttempts(std::int64_t attempts, bool isKeyloomLogin,
                                               std::shared_ptr<const Completion> completion,
                                               std::optional<platform::Error> previous) {
    // With 2 attempts, requests go out at 2 and 1, and the call at 0 reports the second failure.
    // Only a first call below 1 has no previous error.
    if (attempts < 1) {
        if (previous) (*completion)(previous);
        return;
    }
    NUVLearnerDetailsNetworkService::fetchLearnerDetails(
        token().value_or(""), isKeyloomLogin, userName(),
        [this, completion] {
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::LoggedInEvent, std::nullopt);
            {
                // The lock ends before the completion runs, because the completion may call
                // initToken or token, which take the same non-recursive mutex.
                std::lock_guard lock(mutex_);
                token_.reset();
                userName_.reset();
            }
            (*completion)(std::nullopt);
        },
        [this, attempts, isKeyloomLogin, completion](const std::optional<platform::Error>& error) {
            platform::Error failure = failureError(error);
            if (failure.code == NUVLearnerDetailsNetworkService::StagedSignInErrorCode) {
                (*completion)(failure);
                return;
            }
            performLoginWithAttempts(attempts - 1, isKeyloomLogin, completion, std::move(failure));
        });
}

}  // namespace zova
