#pragma once
// The maker's sign-on sheet, scriptable: each sign-in takes the next scripted answer (a token, an
// error code or a cancel); with none scripted it answers with the configured demo account, and
// without one with NoAccountErrorCode. A token answer also becomes the signed-in account of the
// account sessions (KlTrelbyIDSession). The demo account is read at first use from the settings
// DemoAccountUserSetting and DemoAccountTokenSetting (the local back end prints both).

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class KlSignOnProvider {
public:
    static constexpr std::int64_t CancelledErrorCode = -7003;
    static constexpr std::int64_t NoAccountErrorCode = -7005;
    static constexpr const char* DemoAccountUserSetting = "ZOVA_DEMO_ACCOUNT_USER";
    static constexpr const char* DemoAccountTokenSetting = "ZOVA_DEMO_ACCOUNT_TOKEN";

    struct Answer {
        std::optional<std::string> token;
        std::optional<std::string> userName;
        // Set for a failed sign-in (CancelledErrorCode for a cancel).
        std::optional<std::int64_t> errorCode;
    };
    // Runs on the main queue.
    using Completion = std::function<void(const Answer& answer)>;

    static KlSignOnProvider& shared();

    void scriptToken(std::string token, std::optional<std::string> userName = {});
    void scriptError(std::int64_t code);
    void scriptCancel();
    void configureDemoAccount(std::optional<std::string> userName, std::optional<std::string> token);
    // Scripts and the demo account dropped.
    void reset();

    // requestedUserName is the answer's user name when the script gives none.
    void signIn(const std::optional<std::string>& requestedUserName, Completion completion);

private:
    KlSignOnProvider();

    std::mutex mutex_;
    std::deque<Answer> scripts_;
    std::optional<Answer> demoAccount_;
};

}  // namespace platform
