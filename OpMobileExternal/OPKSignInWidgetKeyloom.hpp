#pragma once
// The account framework's inline sign-in, for callers whose facade delegate asks for their own
// appearance: the widget keeps the request's settings (optional ones in boxes, applied only when
// given), builds the framework's inline controller on the first view() and tells its delegate (the
// facade) of success and failure. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpMobileExternal/OPKValue.hpp"
#include "Platform/maker/KlInlineSignInViewController.hpp"

namespace opmobile {

class OPKSignInWidgetDelegate {
public:
    virtual ~OPKSignInWidgetDelegate() = default;
    virtual void onKeyloomSignIn(const platform::Dictionary& results) = 0;
    virtual void onSignInError(const platform::Error& error) = 0;
};

class OPKSignInWidgetKeyloom : public platform::KlInlineSignInViewControllerDelegate,
                               public platform::KlTrelbyIDAuthenticationControllerDelegate,
                               public std::enable_shared_from_this<OPKSignInWidgetKeyloom> {
public:
    OPKSignInWidgetKeyloom() = default;
    // The inline controller may outlive the widget: it is told to forget it.
    ~OPKSignInWidgetKeyloom() override;
    OPKSignInWidgetKeyloom(const OPKSignInWidgetKeyloom&) = delete;
    OPKSignInWidgetKeyloom& operator=(const OPKSignInWidgetKeyloom&) = delete;

    // Made on first use with no presenting controller and the security upgrade offered.
    const platform::KlContextPointer& klAuthContext();
    // Builds the inline controller on the first call; the controller whose view is shown.
    const std::shared_ptr<platform::KlInlineSignInViewController>& view();
    const std::shared_ptr<platform::KlInlineSignInViewController>& klSigninViewController() const { return controller_; }
    // Whether the view sits in a superview; placing it comes with the UI toolkit, so never yet.
    bool isInSuperview() const { return false; }

    // Not retained.
    void setDelegate(OPKSignInWidgetDelegate* delegate) { delegate_ = delegate; }
    OPKSignInWidgetDelegate* delegate() const { return delegate_; }
    // Also given to the context.
    void setRequstedUserName(std::optional<std::string> userName);
    const std::optional<std::string>& requstedUserName() const { return requestedUserName_; }
    // Not retained; also given to the context.
    void setPresentingViewController(const std::shared_ptr<platform::ViewController>& controller);
    std::shared_ptr<platform::ViewController> presentingViewController() const { return presenting_.lock(); }
    void disableControls(bool) {}
    // Lets the framework finish a sign-in it asked about, once.
    void dissmissWidget();
    bool isHoldingFrameworkCompletion() const { return static_cast<bool>(klShouldCompleteBlock_); }

    bool userNameEditable = true;
    bool isEphemeral = false;
    std::uint64_t authType = 0;
    bool forceInteractiveAuth = false;
    std::int64_t serviceType = 0;
    std::optional<std::vector<std::string>> serviceIdentifiers;
    std::uint64_t accessLevel = 0;
    OPKValuePointer shouldAllowTrelbyIDCreation, needsCredentialRecovery, needsNewTrelbyID, needsPasswordChange, reason,
        defaultButtonString, maximumLoginAttempts, shouldOfferSecurityUpgrade, blurEffectStyle, usesVibrancy,
        secondaryButtonTitle, tertiaryButtonTitle, secondaryButtonAction, secondaryButtonTarget, tertiaryButtonTarget,
        tertiaryButtonAction;

    // The framework's answers.
    void signInViewControllerDidAuthenticate(platform::KlInlineSignInViewController& controller,
                                             const std::optional<platform::Dictionary>& results,
                                             const std::optional<platform::Error>& error) override;
    void authenticationControllerShouldContinue(const std::optional<platform::Dictionary>& results,
                                                const std::optional<platform::Error>& error,
                                                const platform::KlContextPointer& context,
                                                std::function<void(bool)> completion) override;
    void handleResults(const std::optional<platform::Dictionary>& results, const std::optional<platform::Error>& error);

private:
    platform::KlContextPointer context_;
    std::shared_ptr<platform::KlInlineSignInViewController> controller_;
    OPKSignInWidgetDelegate* delegate_ = nullptr;
    std::optional<std::string> requestedUserName_;
    std::weak_ptr<platform::ViewController> presenting_;
    std::function<void(bool)> klShouldCompleteBlock_;
};

}  // namespace opmobile
