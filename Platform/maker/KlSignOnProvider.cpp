#include "Platform/maker/KlSignOnProvider.hpp"

#include <cstdlib>

#include "Platform/maker/KlTrelbyIDSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

KlSignOnProvider::KlSignOnProvider() {
    const char* token = std::getenv(DemoAccountTokenSetting);
    const char* user = std::getenv(DemoAccountUserSetting);
    if (token && *token)
        demoAccount_ = Answer{std::string(token), user && *user ? std::optional<std::string>(user) : std::nullopt,
                              std::nullopt};
}

KlSignOnProvider& KlSignOnProvider::shared() {
    static KlSignOnProvider provider;
    return provider;
}

void KlSignOnProvider::scriptToken(std::string token, std::optional<std::string> userName) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(Answer{std::move(token), std::move(userName), std::nullopt});
}

void KlSignOnProvider::scriptError(std::int64_t code) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(Answer{std::nullopt, std::nullopt, code});
}

void KlSignOnProvider::scriptCancel() { scriptError(CancelledErrorCode); }

void KlSignOnProvider::configureDemoAccount(std::optional<std::string> userName, std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    if (token)
        demoAccount_ = Answer{std::move(token), std::move(userName), std::nullopt};
    else
        demoAccount_.reset();
}

void KlSignOnProvider::reset() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    demoAccount_.reset();
}

void KlSignOnProvider::signIn(const std::optional<std::string>& requestedUserName, Completion completion) {
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        if (!scripts_.empty()) {
            answer = scripts_.front();
            scripts_.pop_front();
        } else if (demoAccount_) {
            answer = *demoAccount_;
        } else {
            answer.errorCode = NoAccountErrorCode;
        }
    }
    if (answer.token) {
        if (!answer.userName) answer.userName = requestedUserName;
        KlTrelbyIDSession::setSignedInAccountToken(answer.token);
    }
    DispatchQueue::main()->async([completion = std::move(completion), answer] {
        if (completion) completion(answer);
    });
}

}  // namespace platform
