/*
 * Hands out sign-in answers from a first-in, first-out queue, then from a demo account, then as a
 * no-account error. The script methods fill the queue; takeAnswer removes one answer, publishes
 * its token to KlTrelbyIDSession and is what signIn builds on. accountResults and accountError
 * turn the same answer into the account framework's pair, of which exactly one is present. Mutable
 * state sits behind one mutex, and completions run from the answer queue without it.
 */
#include "Platform/maker/KlSignOnProvider.hpp"

#include <cstdlib>

#include "Platform/maker/KlTrelbyIDSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {
namespace {

KlSignOnProvider::Answer tokenAnswer(std::optional<std::string> token, std::optional<std::string> userName) {
    KlSignOnProvider::Answer answer;
    answer.token = std::move(token);
    answer.userName = std::move(userName);
    return answer;
}

}  // namespace

KlSignOnProvider::KlSignOnProvider() {
    const char* token = std::getenv(DemoAccountTokenSetting);
    const char* user = std::getenv(DemoAccountUserSetting);
    // An empty token setting counts as no demo account, and an empty user setting as no user name.
    if (token && *token)
        demoAccount_ = tokenAnswer(std::string(token), user && *user ? std::optional<std::string>(user) : std::nullopt);
}

KlSignOnProvider& KlSignOnProvider::shared() {
    static KlSignOnProvider provider;
    return provider;
}

void KlSignOnProvider::scriptToken(std::string token, std::optional<std::string> userName) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(tokenAnswer(std::move(token), std::move(userName)));
}

void KlSignOnProvider::scriptError(std::int64_t code) {
    Answer answer;
    answer.errorCode = code;
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(answer));
}

void KlSignOnProvider::scriptCancel() { scriptError(CancelledErrorCode); }

void KlSignOnProvider::script(Answer answer) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(answer));
}

void KlSignOnProvider::scriptAccount(std::optional<std::string> userName, std::optional<std::string> alternateDirectoryID,
                                     std::optional<std::map<std::string, std::string>> serviceTokens) {
    Answer answer;
    answer.userName = std::move(userName);
    answer.alternateDirectoryID = std::move(alternateDirectoryID);
    answer.serviceTokens = std::move(serviceTokens);
    // script takes the mutex itself, and std::mutex is not recursive, so this method must not hold
    // it here.
    script(std::move(answer));
}

void KlSignOnProvider::configureDemoAccount(std::optional<std::string> userName, std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    // A user name without a token clears the demo account, since the token is what makes one.
    if (token)
        demoAccount_ = tokenAnswer(std::move(token), std::move(userName));
    else
        demoAccount_.reset();
}

void KlSignOnProvider::reset() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    // The demo account stays gone after this: the environment is read in the constructor, which
    // runs once for shared(). The account token already given to KlTrelbyIDSession is not touched.
    demoAccount_.reset();
    clientInstalled_ = true;
    answerQueue_.reset();
    answersGiven_ = 0;
    lastClientRequest_.reset();
    lastAccountContext_.reset();
}

void KlSignOnProvider::setSignOnClientInstalled(bool installed) {
    std::lock_guard lock(mutex_);
    clientInstalled_ = installed;
}

bool KlSignOnProvider::signOnClientInstalled() const {
    std::lock_guard lock(mutex_);
    return clientInstalled_;
}

void KlSignOnProvider::setAnswerQueue(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    answerQueue_ = std::move(queue);
}

std::shared_ptr<DispatchQueue> KlSignOnProvider::answerQueue() const {
    std::lock_guard lock(mutex_);
    return answerQueue_ ? answerQueue_ : DispatchQueue::main();
}

std::int64_t KlSignOnProvider::answersGiven() const {
    std::lock_guard lock(mutex_);
    return answersGiven_;
}

void KlSignOnProvider::recordClientRequest(const OPAuthenticationRequest& request) {
    std::lock_guard lock(mutex_);
    lastClientRequest_ = request;
}

std::optional<OPAuthenticationRequest> KlSignOnProvider::lastClientRequest() const {
    std::lock_guard lock(mutex_);
    return lastClientRequest_;
}

void KlSignOnProvider::recordAccountContext(const KlTrelbyIDAuthenticationInAppContext& context) {
    std::lock_guard lock(mutex_);
    lastAccountContext_ = context;
    // The delegate is a raw pointer that may dangle once the sign-in is over, so the stored copy
    // drops it.
    lastAccountContext_->delegate = nullptr;
}

std::optional<KlTrelbyIDAuthenticationInAppContext> KlSignOnProvider::lastAccountContext() const {
    std::lock_guard lock(mutex_);
    return lastAccountContext_;
}

std::optional<Dictionary> KlSignOnProvider::accountResults(const Answer& answer) {
    // An error code rules out results, even if the answer also carries a user name or service
    // tokens.
    if (answer.errorCode) return std::nullopt;
    Dictionary results;
    if (answer.userName) results.set(KlAuthenticationUsernameKey, *answer.userName);
    if (answer.alternateDirectoryID) results.set(KlAuthenticationAlternatePDIDKey, *answer.alternateDirectoryID);
    if (answer.serviceTokens) {
        Dictionary tokens;
        for (const auto& [identifier, token] : *answer.serviceTokens) tokens.set(identifier, token);
        results.set(KlAuthenticationKramTokenKey, std::move(tokens));
    }
    return results;
}

std::optional<Error> KlSignOnProvider::accountError(const Answer& answer) {
    if (!answer.errorCode) return std::nullopt;
    Error error(KlTrelbyIDAuthenticationErrorDomain, *answer.errorCode);
    if (answer.errorDescription) error.userInfo.set(Error::LocalizedDescriptionKey, *answer.errorDescription);
    if (answer.errorFailureReason) error.userInfo.set(KlLocalizedFailureReasonKey, *answer.errorFailureReason);
    return error;
}

KlSignOnProvider::Answer KlSignOnProvider::takeAnswer(const std::optional<std::string>& requestedUserName) {
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        // Counted before the choice, so a no-account error adds one as well.
        ++answersGiven_;
        if (!scripts_.empty()) {
            // Scripts come first and are used once; the demo account is copied and can serve
            // again.
            answer = scripts_.front();
            scripts_.pop_front();
        } else if (demoAccount_) {
            answer = *demoAccount_;
        } else {
            answer.errorCode = NoAccountErrorCode;
        }
    }
    if (answer.token) {
        // Only a token answer borrows the requested name: asked for "ann", a token scripted
        // without a name comes back with "ann", while a nameless scriptAccount answer stays
        // nameless.
        if (!answer.userName) answer.userName = requestedUserName;
        // The mutex is already released here, so it is not held together with the session's own.
        KlTrelbyIDSession::setSignedInAccountToken(answer.token);
    }
    return answer;
}

void KlSignOnProvider::signIn(const std::optional<std::string>& requestedUserName, Completion completion) {
    // The answer is taken on the calling thread, so sign-ins get their scripts in call order,
    // whenever their completions run.
    Answer answer = takeAnswer(requestedUserName);
    answerQueue()->async([completion = std::move(completion), answer] {
        if (completion) completion(answer);
    });
}

}  // namespace platform
