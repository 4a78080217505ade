#pragma once
// The app's one client of the sign-on wrapper: it fills the sign-on request, is the facade's
// delegate, and turns the response into the token the back-end sign-in posts. A sign-on client
// answer gives its service ticket (a directory token); an account answer gives the account token,
// Base64 of the alternate directory identifier, ":", and the account service token. The
// completion always runs on the main queue; each new sign-on replaces the pending caller.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "Platform/foundation/Error.hpp"

namespace zova {

class NUVTrelbyConnectLogin : public opmobile::OPKTrelbyConnectDelegate {
public:
    // Error or none, the token (empty on failure), the user name (empty when unknown), and whether
    // the token is an account token.
    using Completion = std::function<void(const std::optional<platform::Error>& error, const std::string& token,
                                          const std::string& userName, bool isKeyloomLogin)>;

    static constexpr std::int64_t UnknownErrorCode = -1;
    static constexpr const char* UnknownErrorMessage = "Unknown error";

    static const std::shared_ptr<NUVTrelbyConnectLogin>& sharedInstance();

    // The account service identifier: the one build setting the account sign-in also reads.
    [[nodiscard]] static std::string keyloomServiceIdentifier();
    [[nodiscard]] static std::string accountToken(const std::string& alternateDirectoryID, const std::string& serviceToken);

    // Starts the sign-on step. userName is accepted and not used: the request carries none.
    void authenticateWithTrelbyConnect(const std::string& realm, std::int64_t appId,
                                       const std::optional<std::string>& userName,
                                       std::shared_ptr<platform::ViewController> viewControllerToPresent, Completion completion);
    std::shared_ptr<platform::ViewController> viewControllerToPresent() const;

    // The facade's delegate. The parent is the controller given, else the key window's topmost one
    // (none without a key window).
    std::shared_ptr<platform::ViewController> trelbyConnectParentViewController(opmobile::OPKTrelbyConnect& connect) override;
    void trelbyConnectAuthenticationDidEndWithResponse(opmobile::OPKTrelbyConnect& connect,
                                                       const std::shared_ptr<opmobile::OPKMessage>& response) override;

private:
    NUVTrelbyConnectLogin() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<platform::ViewController> viewControllerToPresent_;
    std::shared_ptr<const Completion> completion_;
};

}  // namespace zova
