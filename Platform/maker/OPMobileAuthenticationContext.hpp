#pragma once
// The maker's corporate sign-on client: a context made with the controller its sheet is shown
// over, whose version is non-zero when the client is installed, and which runs one request at a
// time. Its answers come from the scriptable KlSignOnProvider, which also says whether the client
// counts as installed and records each request it is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class ViewController;

struct OPAuthenticationRequest {
    enum Environment : std::int64_t { Production = 0, UAT = 1, Compact = 2 };

    std::optional<std::string> userName;
    std::int64_t environment = Production;
    std::optional<Value> appID;
    bool cancelable = false;
    bool suppressSingleSignOn = false;
    bool lockUserName = false;

    bool operator==(const OPAuthenticationRequest&) const = default;
};

struct OPAuthenticationResponse {
    // The client's own failure codes are in OPMobileAuthenticationContext::ErrorDomain.
    std::optional<Error> error;
    std::optional<std::string> userName;
    std::optional<std::string> serviceTicket;
};

class OPMobileAuthenticationContext {
public:
    static constexpr const char* ErrorDomain = "OPAuthenticationErrorDomain";
    static constexpr std::int64_t CancelledErrorCode = -100;
    // What version answers when the client is installed.
    static constexpr double InstalledVersion = 7.2;

    using Completion = std::function<void(const OPAuthenticationResponse& response)>;

    explicit OPMobileAuthenticationContext(std::shared_ptr<ViewController> hostViewController);

    const std::shared_ptr<ViewController>& hostViewController() const { return host_; }
    // Zero when the client is not installed.
    [[nodiscard]] double version() const;
    // The answer arrives on the provider's answer queue (the main queue unless set).
    void authenticateWithRequest(const OPAuthenticationRequest& request, Completion completion);

    // How many contexts the process has made.
    [[nodiscard]] static std::int64_t contextsMade();

private:
    std::shared_ptr<ViewController> host_;
};

}  // namespace platform
