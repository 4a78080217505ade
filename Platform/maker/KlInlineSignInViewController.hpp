#pragma once
// The account framework's inline sign-in, shown inside the caller's own screen. The stand-in keeps
// every setting it is given and the order in which they came; finishSignIn plays the learner
// completing the sign-in with the next answer of KlSignOnProvider.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/maker/KlTrelbyIDAuthentication.hpp"

namespace platform {

class KlInlineSignInViewController;

class KlInlineSignInViewControllerDelegate {
public:
    virtual ~KlInlineSignInViewControllerDelegate() = default;
    // The end of the sign-in: results or an error.
    virtual void signInViewControllerDidAuthenticate(KlInlineSignInViewController& controller,
                                                     const std::optional<Dictionary>& results,
                                                     const std::optional<Error>& error) = 0;
};

class KlInlineSignInViewController {
public:
    struct ButtonTarget {
        std::any target;
        std::optional<std::string> action;
    };

    void setContext(KlContextPointer context);
    const KlContextPointer& context() const { return context_; }
    // Not retained.
    void setDelegate(KlInlineSignInViewControllerDelegate* delegate);
    KlInlineSignInViewControllerDelegate* delegate() const { return delegate_; }
    void setWantsAuthenticationProgress(bool wants);
    bool wantsAuthenticationProgress() const { return wantsAuthenticationProgress_; }
    KlTrelbyIDAuthenticationController& authenticationController() { return authenticationController_; }

    void setBlurEffectStyle(std::int64_t style);
    std::optional<std::int64_t> blurEffectStyle() const { return blurEffectStyle_; }
    void setUsesVibrancy(bool uses);
    std::optional<bool> usesVibrancy() const { return usesVibrancy_; }
    void setSecondaryButtonTitle(std::optional<std::string> title);
    const std::optional<std::optional<std::string>>& secondaryButtonTitle() const { return secondaryTitle_; }
    void setTertiaryButtonTitle(std::optional<std::string> title);
    const std::optional<std::optional<std::string>>& tertiaryButtonTitle() const { return tertiaryTitle_; }
    void setSecondaryButtonTarget(std::any target, std::optional<std::string> action);
    const std::optional<ButtonTarget>& secondaryButtonTarget() const { return secondaryTarget_; }
    void setTertiaryButtonTarget(std::any target, std::optional<std::string> action);
    const std::optional<ButtonTarget>& tertiaryButtonTarget() const { return tertiaryTarget_; }

    // The names of the setters called ("context", "delegate", "wantsAuthenticationProgress",
    // "authenticationController.delegate", "blurEffectStyle", "usesVibrancy", "secondaryButtonTitle",
    // "tertiaryButtonTitle", "secondaryButtonTarget", "tertiaryButtonTarget"), in order.
    std::vector<std::string> settingsMade() const { return settings_; }
    // Records the authentication controller's delegate being set.
    void setAuthenticationControllerDelegate(KlTrelbyIDAuthenticationControllerDelegate* delegate);

    // The learner finishes the sign-in: the next answer is put to the authentication controller's
    // delegate; an error, or a yes to go on, then reaches the delegate. On the calling thread.
    void finishSignIn();

private:
    KlContextPointer context_;
    KlInlineSignInViewControllerDelegate* delegate_ = nullptr;
    bool wantsAuthenticationProgress_ = false;
    KlTrelbyIDAuthenticationController authenticationController_;
    std::optional<std::int64_t> blurEffectStyle_;
    std::optional<bool> usesVibrancy_;
    std::optional<std::optional<std::string>> secondaryTitle_;
    std::optional<std::optional<std::string>> tertiaryTitle_;
    std::optional<ButtonTarget> secondaryTarget_;
    std::optional<ButtonTarget> tertiaryTarget_;
    std::vector<std::string> settings_;
};

}  // namespace platform
