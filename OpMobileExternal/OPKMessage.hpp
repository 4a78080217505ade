#pragma once
// One message serves both directions of a sign-in: the caller fills an OPKMessage as the request
// (the base fields, then the extended ones), and the facade answers with a new OPKMessage as the
// response. OPKKeyloomResponseObject wraps the account framework's results.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpMobileExternal/OPKValue.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace opmobile {

class OPKMessage;

// The account framework's results as the response carries them.
class OPKKeyloomResponse {
public:
    virtual ~OPKKeyloomResponse() = default;
    // The alternate directory identifier; none without results.
    [[nodiscard]] virtual std::optional<std::string> altPDID() const = 0;
    // The service token for identifier; none when the results, their token dictionary or that
    // entry is missing.
    [[nodiscard]] virtual std::optional<std::string> serviceTokenForIdentifier(const std::string& identifier) const = 0;
};

class OPKKeyloomResponseObject : public OPKKeyloomResponse {
public:
    explicit OPKKeyloomResponseObject(std::optional<platform::Dictionary> results)
        : keyloomResponse_(std::move(results)) {}

    const std::optional<platform::Dictionary>& keyloomResponse() const { return keyloomResponse_; }
    std::optional<std::string> altPDID() const override;
    std::optional<std::string> serviceTokenForIdentifier(const std::string& identifier) const override;

private:
    std::optional<platform::Dictionary> keyloomResponse_;
};

class OPKRequest {
public:
    virtual ~OPKRequest() = default;
    // The one way to make a request: a new message with its defaults.
    [[nodiscard]] static std::shared_ptr<OPKMessage> authenticationRequest();
};

#define OPK_MESSAGE_FIELD(Type, name, setter, initial)        \
public:                                                       \
    const Type& name() const { return name##_; }              \
    void setter(Type value) { name##_ = std::move(value); }   \
                                                              \
private:                                                      \
    Type name##_ = initial;

class OPKMessage : public OPKRequest {
    // Request base.
    OPK_MESSAGE_FIELD(std::optional<std::string>, realm, setRealm, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<std::string>, userName, setUserName, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<platform::Value>, appID, setAppID, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<std::string>, appIDKey, setAppIDKey, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<platform::Value>, serverResponseTimeout, setServerResponseTimeout, std::nullopt)

    // Extended request. authenticationType: 1 the sign-on client; 2 the account sign-in, with a
    // choice of the sign-on client when it is installed; other values the account sign-in.
    OPK_MESSAGE_FIELD(std::int64_t, authenticationType, setAuthenticationType, 2)
    OPK_MESSAGE_FIELD(bool, useAlertView, setUseAlertView, false)
    OPK_MESSAGE_FIELD(bool, userNameFieldEditable, setUserNameFieldEditable, false)
    OPK_MESSAGE_FIELD(std::optional<std::string>, alertViewPrompt, setAlertViewPrompt, std::nullopt)
    OPK_MESSAGE_FIELD(bool, automaticallyCancelWhenSwitchingToBackground,
                      setAutomaticallyCancelWhenSwitchingToBackground, false)
    OPK_MESSAGE_FIELD(bool, canUsePollex, setCanUsePollex, false)
    OPK_MESSAGE_FIELD(bool, isEphemeral, setIsEphemeral, false)
    OPK_MESSAGE_FIELD(std::int64_t, keyloomInteractivity, setKeyloomInteractivity, 1)
    OPK_MESSAGE_FIELD(std::uint64_t, serviceType, setServiceType, 0)
    OPK_MESSAGE_FIELD(std::optional<std::vector<std::string>>, serviceIdentifiers, setServiceIdentifiers, std::nullopt)
    OPK_MESSAGE_FIELD(std::uint64_t, accessLevel, setAccessLevel, 1)
    OPK_MESSAGE_FIELD(bool, shouldAllowTrelbyIDCreation, setShouldAllowTrelbyIDCreation, false)
    OPK_MESSAGE_FIELD(bool, needsCredentialRecovery, setNeedsCredentialRecovery, false)
    OPK_MESSAGE_FIELD(bool, needsNewTrelbyID, setNeedsNewTrelbyID, false)
    OPK_MESSAGE_FIELD(bool, needsPasswordChange, setNeedsPasswordChange, false)
    OPK_MESSAGE_FIELD(std::optional<std::string>, reason, setReason, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<std::string>, defaultButtonString, setDefaultButtonString, std::nullopt)
    OPK_MESSAGE_FIELD(std::int64_t, maximumLoginAttempts, setMaximumLoginAttempts, 0)
    OPK_MESSAGE_FIELD(bool, shouldOfferSecurityUpgrade, setShouldOfferSecurityUpgrade, false)
    OPK_MESSAGE_FIELD(std::int64_t, blurEffectStyle, setBlurEffectStyle, 0)
    OPK_MESSAGE_FIELD(bool, usesVibrancy, setUsesVibrancy, false)
    OPK_MESSAGE_FIELD(std::optional<std::string>, secondaryButtonTitle, setSecondaryButtonTitle, std::nullopt)
    OPK_MESSAGE_FIELD(std::optional<std::string>, tertiaryButtonTitle, setTertiaryButtonTitle, std::nullopt)
    // Targets held strongly; actions as selector names.
    OPK_MESSAGE_FIELD(OPKObject, secondaryTarget, setSecondaryTarget, OPKObject())
    OPK_MESSAGE_FIELD(std::optional<std::string>, secondaryAction, setSecondaryAction, std::nullopt)
    OPK_MESSAGE_FIELD(OPKObject, tertiaryTarget, setTertiaryTarget, OPKObject())
    OPK_MESSAGE_FIELD(std::optional<std::string>, tertiaryAction, setTertiaryAction, std::nullopt)

    // Response. authenticationResultType: 1 the sign-on client's result, 0 the account
    // framework's (also of a failure that set nothing else).
    OPK_MESSAGE_FIELD(std::optional<std::string>, token, setToken, std::nullopt)
    OPK_MESSAGE_FIELD(std::int64_t, authenticationResultType, setAuthenticationResultType, 0)
    OPK_MESSAGE_FIELD(std::optional<platform::Error>, error, setError, std::nullopt)
    OPK_MESSAGE_FIELD(bool, generatedWithPollex, setGeneratedWithPollex, false)
    OPK_MESSAGE_FIELD(std::shared_ptr<const OPKKeyloomResponse>, keyloomResponse, setKeyloomResponse, nullptr)

public:
    // Stores target and the selector's name.
    void setSecondaryButtonTarget(OPKObject target, std::optional<std::string> action);
    void setTertiaryButtonTarget(OPKObject target, std::optional<std::string> action);
};

#undef OPK_MESSAGE_FIELD

}  // namespace opmobile
