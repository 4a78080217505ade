/*
 * Keeps the settings given to an inline sign-in and plays its end. A setter stores its value and
 * appends its name to settings_, so calling one twice lists it twice. finishSignIn draws an answer
 * from KlSignOnProvider, lets the authentication controller's delegate decide when there is one,
 * and reports to the sign-in delegate. Context and delegates need to be set before finishSignIn,
 * which reads them as it runs.
 */
#include "Platform/maker/KlInlineSignInViewController.hpp"

#include "Platform/maker/KlSignOnProvider.hpp"

namespace platform {

void KlInlineSignInViewController::setContext(KlContextPointer context) {
    context_ = std::move(context);
    settings_.emplace_back("context");
}

void KlInlineSignInViewController::setDelegate(KlInlineSignInViewControllerDelegate* delegate) {
    delegate_ = delegate;
    settings_.emplace_back("delegate");
}

void KlInlineSignInViewController::setWantsAuthenticationProgress(bool wants) {
    wantsAuthenticationProgress_ = wants;
    settings_.emplace_back("wantsAuthenticationProgress");
}

void KlInlineSignInViewController::setAuthenticationControllerDelegate(
    KlTrelbyIDAuthenticationControllerDelegate* delegate) {
    // The name is recorded on this path only: assigning delegate through
    // authenticationController() leaves settings_ unchanged.
    authenticationController_.delegate = delegate;
    settings_.emplace_back("authenticationController.delegate");
}

void KlInlineSignInViewController::setBlurEffectStyle(std::int64_t style) {
    blurEffectStyle_ = style;
    settings_.emplace_back("blurEffectStyle");
}

void KlInlineSignInViewController::setUsesVibrancy(bool uses) {
    usesVibrancy_ = uses;
    settings_.emplace_back("usesVibrancy");
}

void KlInlineSignInViewController::setSecondaryButtonTitle(std::optional<std::string> title) {
    secondaryTitle_ = std::move(title);
    settings_.emplace_back("secondaryButtonTitle");
}

void KlInlineSignInViewController::setTertiaryButtonTitle(std::optional<std::string> title) {
    tertiaryTitle_ = std::move(title);
    settings_.emplace_back("tertiaryButtonTitle");
}

void KlInlineSignInViewController::setSecondaryButtonTarget(std::any target, std::optional<std::string> action) {
    secondaryTarget_ = ButtonTarget{std::move(target), std::move(action)};
    settings_.emplace_back("secondaryButtonTarget");
}

void KlInlineSignInViewController::setTertiaryButtonTarget(std::any target, std::optional<std::string> action) {
    tertiaryTarget_ = ButtonTarget{std::move(target), std::move(action)};
    settings_.emplace_back("tertiaryButtonTarget");
}

void KlInlineSignInViewController::finishSignIn() {
    auto& provider = KlSignOnProvider::shared();
    if (context_) provider.recordAccountContext(*context_);
    KlSignOnProvider::Answer answer = provider.takeAnswer(context_ ? context_->username : std::nullopt);
    auto results = KlSignOnProvider::accountResults(answer);
    auto error = KlSignOnProvider::accountError(answer);
    // finish captures this without owning it, so the controller must outlive a delegate that keeps
    // the callback for later.
    auto finish = [this, results, error](bool proceed) {
        // A refusal without an error of its own still ends the sign-in as a cancel.
        if (!proceed && !error) {
            if (delegate_)
                delegate_->signInViewControllerDidAuthenticate(*this, std::nullopt,
                                                               Error(KlTrelbyIDAuthenticationErrorDomain,
                                                                     KlCancelledErrorCode));
            return;
        }
        // Refused with error -7010, say, the delegate gets no results and that error; accepted
        // without an error, it gets the results alone.
        if (delegate_) delegate_->signInViewControllerDidAuthenticate(*this, proceed ? results : std::nullopt, error);
    };
    // With nobody to ask, an answer without an error goes ahead, and one with an error ends the
    // sign-in with it.
    if (auto* asked = authenticationController_.delegate)
        asked->authenticationControllerShouldContinue(results, error, context_, finish);
    else
        finish(!error);
}

}  // namespace platform
