/*
 * Reads single values out of the account framework's result dictionary, makes request messages
 * with their defaults, and stores a button's target together with its action.
 */
#include "OpMobileExternal/OPKMessage.hpp"

#include "Platform/maker/KlTrelbyIDAuthentication.hpp"

namespace opmobile {

std::optional<std::string> OPKKeyloomResponseObject::altPDID() const {
    if (!keyloomResponse_) return std::nullopt;
    const platform::Value* identifier = keyloomResponse_->find(platform::KlAuthenticationAlternatePDIDKey);
    if (!identifier || !identifier->text()) return std::nullopt;
    return *identifier->text();
}

// Looks up two levels: the token dictionary under KlAuthenticationKramTokenKey, then the entry for
// identifier. Each step checks the value's kind before dereferencing, so an entry that is present
// but not text also gives nullopt.
std::optional<std::string> OPKKeyloomResponseObject::serviceTokenForIdentifier(const std::string& identifier) const {
    if (!keyloomResponse_) return std::nullopt;
    const platform::Value* tokens = keyloomResponse_->find(platform::KlAuthenticationKramTokenKey);
    if (!tokens || !tokens->dictionary()) return std::nullopt;
    const platform::Value* token = tokens->dictionary()->find(identifier);
    if (!token || !token->text()) return std::nullopt;
    return *token->text();
}

std::shared_ptr<OPKMessage> OPKRequest::authenticationRequest() { return std::make_shared<OPKMessage>(); }

void OPKMessage::setSecondaryButtonTarget(OPKObject target, std::optional<std::string> action) {
    secondaryTarget_ = std::move(target);
    secondaryAction_ = std::move(action);
}

void OPKMessage::setTertiaryButtonTarget(OPKObject target, std::optional<std::string> action) {
    tertiaryTarget_ = std::move(target);
    tertiaryAction_ = std::move(action);
}

}  // namespace opmobile
