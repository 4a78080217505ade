/*
 * Collects sign-in settings and turns them into one inline controller that reports back to the
 * widget. klAuthContext() makes the context on demand, so the user name and presenting controller
 * can be set before or after view(); the other settings are read once, when view() builds the
 * controller. Success arrives through authenticationControllerShouldContinue(), which holds the
 * framework's completion until dissmissWidget(). Errors arrive through
 * signInViewControllerDidAuthenticate() and pass over the main queue before the delegate hears of
 * them.
 */
#include "OpMobileExternal/OPKSignInWidgetKeyloom.hpp"

#include "Platform/runtime/DispatchQueue.hpp"

namespace opmobile {

OPKSignInWidgetKeyloom::~OPKSignInWidgetKeyloom() {
    if (!controller_) return;
    // Both delegates are bare pointers to this widget. Each is cleared only while it still points
    // here, so a delegate that someone else has set since is left alone.
    if (controller_->delegate() == this) controller_->setDelegate(nullptr);
    if (controller_->authenticationController().delegate == this) controller_->setAuthenticationControllerDelegate(nullptr);
}

const platform::KlContextPointer& OPKSignInWidgetKeyloom::klAuthContext() {
    if (!context_) {
        context_ = std::make_shared<platform::KlTrelbyIDAuthenticationInAppContext>();
        context_->shouldOfferSecurityUpgrade = true;
    }
    return context_;
}

void OPKSignInWidgetKeyloom::setRequstedUserName(std::optional<std::string> userName) {
    // An unchanged name returns before klAuthContext(), so setting nullopt on a fresh widget does
    // not create a context.
    if (userName == requestedUserName_) return;
    requestedUserName_ = std::move(userName);
    klAuthContext()->username = requestedUserName_;
}

void OPKSignInWidgetKeyloom::setPresentingViewController(const std::shared_ptr<platform::ViewController>& controller) {
    presenting_ = controller;
    klAuthContext()->presentingViewController = controller;
}

const std::shared_ptr<platform::KlInlineSignInViewController>& OPKSignInWidgetKeyloom::view() {
    // Later calls return the same controller without reading the settings again, so a field or box
    // changed after the first call has no effect on it.
    if (controller_) return controller_;
    controller_ = std::make_shared<platform::KlInlineSignInViewController>();
    auto& context = klAuthContext();
    controller_->setContext(context);
    context->username = requestedUserName_;
    context->isEphemeral = isEphemeral;
    context->authenticationType = static_cast<std::int64_t>(authType);
    context->serviceType = serviceType;
    context->serviceIdentifiers = serviceIdentifiers;
    controller_->setDelegate(this);
    context->isUsernameEditable = userNameEditable;
    controller_->setWantsAuthenticationProgress(true);
    controller_->setAuthenticationControllerDelegate(this);

    auto apply = [](const OPKValuePointer& box, const std::function<void(const OPKObject&)>& block) {
        if (box) box->get(block);
    };
    // A value that does not convert counts as false here and as 0 in number, so a box of the wrong
    // kind still overwrites the setting.
    auto flag = [](const OPKObject& value) { return opkBool(value).value_or(false); };
    auto number = [](const OPKObject& value) { return opkInteger(value).value_or(0); };
    apply(shouldAllowTrelbyIDCreation, [&](const OPKObject& v) { context->shouldAllowTrelbyIDCreation = flag(v); });
    apply(needsCredentialRecovery, [&](const OPKObject& v) { context->needsCredentialRecovery = flag(v); });
    apply(needsNewTrelbyID, [&](const OPKObject& v) { context->needsNewTrelbyID = flag(v); });
    apply(needsPasswordChange, [&](const OPKObject& v) { context->needsPasswordChange = flag(v); });
    apply(reason, [&](const OPKObject& v) { context->reason = opkText(v); });
    apply(defaultButtonString, [&](const OPKObject& v) { context->defaultButtonString = opkText(v); });
    apply(maximumLoginAttempts, [&](const OPKObject& v) { context->maximumLoginAttempts = number(v); });
    // klAuthContext() starts this setting at true. Without a box it stays true; a box holding
    // false turns it off.
    apply(shouldOfferSecurityUpgrade, [&](const OPKObject& v) { context->shouldOfferSecurityUpgrade = flag(v); });
    apply(blurEffectStyle, [&](const OPKObject& v) { controller_->setBlurEffectStyle(number(v)); });
    apply(usesVibrancy, [&](const OPKObject& v) { controller_->setUsesVibrancy(flag(v)); });
    apply(secondaryButtonTitle, [&](const OPKObject& v) { controller_->setSecondaryButtonTitle(opkText(v)); });
    apply(tertiaryButtonTitle, [&](const OPKObject& v) { controller_->setTertiaryButtonTitle(opkText(v)); });
    // A target box is applied with the selector its action box names (none when that box is
    // missing or empty).
    auto selector = [](const OPKValuePointer& box) {
        std::optional<std::string> name;
        if (box) box->get([&](const OPKObject& v) { name = opkText(v); });
        return name;
    };
    apply(tertiaryButtonTarget, [&](const OPKObject& target) {
        controller_->setTertiaryButtonTarget(target, selector(tertiaryButtonAction));
    });
    apply(secondaryButtonTarget, [&](const OPKObject& target) {
        controller_->setSecondaryButtonTarget(target, selector(secondaryButtonAction));
    });
    return controller_;
}

void OPKSignInWidgetKeyloom::dissmissWidget() {
    if (!klShouldCompleteBlock_) return;
    auto completion = std::move(klShouldCompleteBlock_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. This
    // happens before the call, so a nested or second dissmissWidget() finds nothing to run.
    klShouldCompleteBlock_ = nullptr;
    completion(true);
}

void OPKSignInWidgetKeyloom::signInViewControllerDidAuthenticate(platform::KlInlineSignInViewController&,
                                                                 const std::optional<platform::Dictionary>& results,
                                                                 const std::optional<platform::Error>& error) {
    // The queued block holds only a weak reference, so it does not extend the widget's life. If
    // the widget is gone when the main queue gets to it, the answer is dropped.
    std::weak_ptr<OPKSignInWidgetKeyloom> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak, results, error] {
        if (auto widget = weak.lock()) widget->handleResults(results, error);
    });
}

void OPKSignInWidgetKeyloom::handleResults(const std::optional<platform::Dictionary>&,
                                           const std::optional<platform::Error>& error) {
    // Results without an error are ignored here, since success is reported from
    // authenticationControllerShouldContinue().
    if (error && delegate_) delegate_->onSignInError(*error);
}

void OPKSignInWidgetKeyloom::authenticationControllerShouldContinue(const std::optional<platform::Dictionary>& results,
                                                                    const std::optional<platform::Error>& error,
                                                                    const platform::KlContextPointer&,
                                                                    std::function<void(bool)> completion) {
    if (error) {
        // A failed attempt is refused at once and nothing is held.
        if (completion) completion(false);
        return;
    }
    // Stored before the delegate is told, so that the delegate may call dissmissWidget() from
    // inside onKeyloomSignIn(). Missing results reach it as an empty dictionary.
    klShouldCompleteBlock_ = std::move(completion);
    if (delegate_) delegate_->onKeyloomSignIn(results.value_or(platform::Dictionary{}));
}

}  // namespace opmobile
