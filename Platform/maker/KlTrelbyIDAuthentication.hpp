#pragma once
// The account framework's in-app sign-in: a context the caller fills, and an authentication
// controller that runs it and answers a results dictionary (user name, alternate directory
// identifier, service tokens by service identifier) or an error of its own domain. Answers come
// from the scriptable KlSignOnProvider, which records each context it is given.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class ViewController;

inline constexpr const char* KlTrelbyIDAuthenticationErrorDomain = "KlTrelbyIDAuthenticationErrorDomain";
inline constexpr const char* KlAuthenticationUsernameKey = "KlAuthenticationUsername";
inline constexpr const char* KlAuthenticationAlternatePDIDKey = "KlAuthenticationAlternatePDID";
inline constexpr const char* KlAuthenticationKramTokenKey = "KlAuthenticationKramToken";
// User-info key of an error's failure reason (beside Error::LocalizedDescriptionKey).
inline constexpr const char* KlLocalizedFailureReasonKey = "LocalizedFailureReason";

// The framework's error codes lie in this range.
inline constexpr std::int64_t KlFirstErrorCode = -7050;
inline constexpr std::int64_t KlLastErrorCode = -7001;
inline constexpr std::int64_t KlCancelledErrorCode = -7003;

// Told around the framework's own sign-in sheet.
class KlTrelbyIDAuthenticationInAppContextDelegate {
public:
    virtual ~KlTrelbyIDAuthenticationInAppContextDelegate() = default;
    virtual void contextDidPresentLoginAlert() = 0;
    virtual void contextWillDismissLoginAlert() = 0;
    virtual void contextDidDismissLoginAlert() = 0;
};

struct KlTrelbyIDAuthenticationInAppContext {
    std::shared_ptr<ViewController> presentingViewController;
    std::int64_t serviceType = 0;
    std::optional<std::vector<std::string>> serviceIdentifiers;
    bool isUsernameEditable = false;
    std::optional<std::string> username;
    bool isEphemeral = false;
    std::int64_t authenticationType = 0;
    bool shouldAllowTrelbyIDCreation = false;
    bool shouldOfferSecurityUpgrade = false;
    bool needsCredentialRecovery = false;
    bool needsNewTrelbyID = false;
    bool needsPasswordChange = false;
    std::optional<std::string> reason;
    std::optional<std::string> defaultButtonString;
    std::int64_t maximumLoginAttempts = 0;
    // Not retained; must outlive the sign-in.
    KlTrelbyIDAuthenticationInAppContextDelegate* delegate = nullptr;
};

using KlContextPointer = std::shared_ptr<KlTrelbyIDAuthenticationInAppContext>;

// Asked, in the inline sign-in, whether a finished sign-in may complete.
class KlTrelbyIDAuthenticationControllerDelegate {
public:
    virtual ~KlTrelbyIDAuthenticationControllerDelegate() = default;
    virtual void authenticationControllerShouldContinue(const std::optional<Dictionary>& results,
                                                        const std::optional<Error>& error,
                                                        const KlContextPointer& context,
                                                        std::function<void(bool)> completion) = 0;
};

class KlTrelbyIDAuthenticationController {
public:
    using Completion = std::function<void(const std::optional<Dictionary>& results, const std::optional<Error>& error)>;

    // The answer arrives on the provider's answer queue (the main queue unless set); the context's
    // delegate hears the sheet appear and go first.
    void authenticateWithContext(const KlContextPointer& context, Completion completion);

    KlTrelbyIDAuthenticationControllerDelegate* delegate = nullptr;
};

}  // namespace platform
