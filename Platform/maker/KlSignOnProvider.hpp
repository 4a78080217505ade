#pragma once
// The maker's sign-on sheets, scriptable: each sign-in takes the next scripted answer (a token, an
// error code, a cancel or an account's results); with none scripted it answers with the configured
// demo account, and without one with NoAccountErrorCode. A token answer also becomes the
// signed-in account of the account sessions (KlTrelbyIDSession). The demo account is read at first
// use from the settings DemoAccountUserSetting and DemoAccountTokenSetting (the local back end
// prints both).
//
// The corporate sign-on client (OPMobileAuthenticationContext) and the account framework's
// sign-ins (KlTrelbyIDAuthenticationController, KlInlineSignInViewController) take their answers
// here too; the provider says whether the client counts as installed, records the last request and
// context each was given, and answers on its answer queue.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/maker/KlTrelbyIDAuthentication.hpp"
#include "Platform/maker/OPMobileAuthenticationContext.hpp"

namespace platform {

class DispatchQueue;

class KlSignOnProvider {
public:
    static constexpr std::int64_t CancelledErrorCode = -7003;
    static constexpr std::int64_t NoAccountErrorCode = -7005;
    static constexpr const char* DemoAccountUserSetting = "ZOVA_DEMO_ACCOUNT_USER";
    static constexpr const char* DemoAccountTokenSetting = "ZOVA_DEMO_ACCOUNT_TOKEN";

    struct Answer {
        std::optional<std::string> token;
        std::optional<std::string> userName;
        // Set for a failed sign-in (CancelledErrorCode for a cancel). The corporate client
        // answers it beside the token and user name; the account framework answers it alone.
        std::optional<std::int64_t> errorCode;
        // Account sign-ins: the alternate directory identifier and the service tokens by service
        // identifier, each left out of the results when missing.
        std::optional<std::string> alternateDirectoryID;
        std::optional<std::map<std::string, std::string>> serviceTokens;
        // The error's description and failure reason, when it has them.
        std::optional<std::string> errorDescription;
        std::optional<std::string> errorFailureReason;
    };
    // Runs on the main queue.
    using Completion = std::function<void(const Answer& answer)>;

    static KlSignOnProvider& shared();

    void scriptToken(std::string token, std::optional<std::string> userName = {});
    void scriptError(std::int64_t code);
    // The account framework's cancel (CancelledErrorCode); the corporate client's own cancel is
    // scriptError(OPMobileAuthenticationContext::CancelledErrorCode).
    void scriptCancel();
    void script(Answer answer);
    // An account sign-in's results.
    void scriptAccount(std::optional<std::string> userName, std::optional<std::string> alternateDirectoryID,
                       std::optional<std::map<std::string, std::string>> serviceTokens);
    void configureDemoAccount(std::optional<std::string> userName, std::optional<std::string> token);
    // Scripts, the demo account and the records dropped; the client installed; answers on the
    // main queue.
    void reset();

    // Whether the corporate sign-on client counts as installed (it does unless told otherwise).
    void setSignOnClientInstalled(bool installed);
    [[nodiscard]] bool signOnClientInstalled() const;
    // Where answers are delivered; none: the main queue.
    void setAnswerQueue(std::shared_ptr<DispatchQueue> queue);
    [[nodiscard]] std::shared_ptr<DispatchQueue> answerQueue() const;

    // requestedUserName is the answer's user name when the script gives none.
    void signIn(const std::optional<std::string>& requestedUserName, Completion completion);
    // The next answer, taken now, as signIn takes it (also counted in answersGiven).
    [[nodiscard]] Answer takeAnswer(const std::optional<std::string>& requestedUserName);
    [[nodiscard]] std::int64_t answersGiven() const;

    void recordClientRequest(const OPAuthenticationRequest& request);
    [[nodiscard]] std::optional<OPAuthenticationRequest> lastClientRequest() const;
    void recordAccountContext(const KlTrelbyIDAuthenticationInAppContext& context);
    [[nodiscard]] std::optional<KlTrelbyIDAuthenticationInAppContext> lastAccountContext() const;

    // The answer as the account framework gives it: the results, or an error of its domain.
    [[nodiscard]] static std::optional<Dictionary> accountResults(const Answer& answer);
    [[nodiscard]] static std::optional<Error> accountError(const Answer& answer);

private:
    KlSignOnProvider();

    mutable std::mutex mutex_;
    std::deque<Answer> scripts_;
    std::optional<Answer> demoAccount_;
    bool clientInstalled_ = true;
    std::shared_ptr<DispatchQueue> answerQueue_;
    std::int64_t answersGiven_ = 0;
    std::optional<OPAuthenticationRequest> lastClientRequest_;
    std::optional<KlTrelbyIDAuthenticationInAppContext> lastAccountContext_;
};

}  // namespace platform
