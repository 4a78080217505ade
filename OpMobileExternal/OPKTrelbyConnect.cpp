/*
 * Takes a sign-in request, picks a route for it and hands the delegate one form of response
 * whichever framework answered. authenticate() chooses between the sign-on client, the account
 * framework's own sign-in and the inline widget, and each route converts its answer to an
 * OPKMessage. The first two carry their completion in a callback; the widget route parks it in
 * members until onKeyloomSignIn() or onSignInError() collects it. mutex_ guards the delegate, log
 * level and widget state, and contextMutex_ guards the sign-on client's context, which lasts for
 * one sign-in.
 */
#include "OpMobileExternal/OPKTrelbyConnect.hpp"

#include <algorithm>
#include <initializer_list>

#include "OpMobileExternal/OPKTrelbyIDSession.hpp"
#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"

namespace opmobile {
namespace {

void debugLine(const std::string& text) { platform::Log::debug(OPKTrelbyConnect::LogCategory, text); }

std::shared_ptr<OPKMessage> cancelledResponse() {
    auto response = std::make_shared<OPKMessage>();
    response->setError(platform::Error(kTrelbyConnectMobileErrorDomain, kOPKErrorCancelled));
    return response;
}

// Puts the framework's error under UnderlyingErrorKey, so a caller that sees only this domain's
// code can still reach the original domain and code.
platform::Error wrapping(std::int64_t code, const platform::Error& underlying) {
    platform::Error error(kTrelbyConnectMobileErrorDomain, code);
    error.userInfo.set(platform::Error::UnderlyingErrorKey, platform::URLError::toValue(underlying));
    return error;
}

bool among(std::int64_t code, std::initializer_list<std::int64_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The account framework's authentication type for the request's interactivity.
std::int64_t klAuthenticationType(std::int64_t interactivity) {
    // The two numberings differ: 0 becomes 1, 2 stays 2, and everything else, including the
    // message's default of 1, becomes 0.
    if (interactivity == 0) return 1;
    if (interactivity == 2) return 2;
    return 0;
}

std::shared_ptr<OPKMessage> accountSuccess(const platform::Dictionary& results) {
    auto response = std::make_shared<OPKMessage>();
    response->setKeyloomResponse(std::make_shared<OPKKeyloomResponseObject>(results));
    // The user name is copied only when the results hold it as text; otherwise the response has
    // none, and the sign-in still counts as a success.
    if (const platform::Value* user = results.find(platform::KlAuthenticationUsernameKey); user && user->text())
        response->setUserName(*user->text());
    response->setAuthenticationResultType(0);
    return response;
}

}  // namespace

OPKTrelbyConnect& OPKTrelbyConnect::sharedInstance() {
    // Because the instance is never destroyed, the callbacks in authenticate() can capture a bare
    // this and still find it when an answer comes late.
    static OPKTrelbyConnect* connect = new OPKTrelbyConnect();  // lives for the process
    return *connect;
}

void OPKTrelbyConnect::setLogLevel(std::uint64_t level) {
    std::lock_guard lock(mutex_);
    logLevel_ = level;
}

std::uint64_t OPKTrelbyConnect::logLevel() const {
    std::lock_guard lock(mutex_);
    return logLevel_;
}

void OPKTrelbyConnect::setDelegate(const std::shared_ptr<OPKTrelbyConnectDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

std::shared_ptr<OPKTrelbyConnectDelegate> OPKTrelbyConnect::delegate() const {
    std::lock_guard lock(mutex_);
    // The delegate is held weakly, so this is null once its owner lets go. Callers keep the
    // returned pointer in a local, which holds the delegate alive while they use it.
    return delegate_.lock();
}

std::shared_ptr<platform::URLSession> OPKTrelbyConnect::createURLSessionWith(
    platform::URLSessionConfiguration configuration) {
    return sharedInstance().makeURLSession(std::move(configuration));
}

std::shared_ptr<platform::URLSession> OPKTrelbyConnect::makeURLSession(
    platform::URLSessionConfiguration configuration) const {
    // Replaces whatever account context the caller put in the configuration; every session made
    // here gets an OPKTrelbyIDSession of its own.
    configuration.accountContext = std::make_shared<OPKTrelbyIDSession>();
    return platform::URLSession::sessionWithConfiguration(std::move(configuration));
}

void OPKTrelbyConnect::authenticate(const std::shared_ptr<OPKMessage>& request) {
    // A null request ends here without a response, so the delegate is not called for it.
    if (!request) return;
    chooseWhereToConnect(request, [this, request](int choice) {
        switch (choice) {
            case ChoiceCancelled:
                // The context is dropped before the response goes out, here and in the other
                // branches. A delegate that starts another sign-in from its callback then gets a
                // new context, which would otherwise be cleared right after the call.
                clearTrelbyConnectContext();
                deliver(cancelledResponse());
                return;
            case ChoiceTrelbyConnect:
                authenticateWithTrelbyConnect(request, [this](const std::shared_ptr<OPKMessage>& response) {
                    clearTrelbyConnectContext();
                    deliver(response);
                });
                return;
            default: {
                auto finished = [this](const std::shared_ptr<OPKMessage>& response) {
                    clearTrelbyConnectContext();
                    deliver(response);
                };
                auto listener = delegate();
                // No delegate, or one that gives no answer, means the framework's own appearance.
                // The question is asked after the choice is made, so the delegate set at that
                // moment decides.
                if (listener && listener->trelbyConnectUseCustomAppearance(*this).value_or(false))
                    authenticateWithTrelbyIDWidget(request, finished);
                else
                    authenticateWithTrelbyID(request, finished);
                return;
            }
        }
    });
}

void OPKTrelbyConnect::chooseWhereToConnect(const std::shared_ptr<OPKMessage>& request, ChoiceCompletion completion) {
    std::int64_t type = request->authenticationType();
    // Type 1 goes to the sign-on client without checking that it is there. Only type 2 makes the
    // check, so a request of type 0, for example, reaches ChoiceTrelbyID without creating a
    // context.
    if (type == 1) return completion(ChoiceTrelbyConnect);
    if (type == 2 && isTrelbyConnectAvailable()) return askUserWhereToConnect(std::move(completion));
    completion(ChoiceTrelbyID);
}

bool OPKTrelbyConnect::isTrelbyConnectAvailable() {
    // The check has a side effect: it creates the context if there is none, and
    // authenticateWithTrelbyConnect() then uses that same one. A version of 0 counts as the client
    // not being available.
    auto context = getTrelbyConnectContext();
    return context && context->version() != 0;
}

std::shared_ptr<platform::OPMobileAuthenticationContext> OPKTrelbyConnect::getTrelbyConnectContext() {
    std::lock_guard lock(contextMutex_);
    if (!trelbyConnectContext_) {
        // delegate() takes mutex_ while contextMutex_ is held, so the lock order is contextMutex_
        // first. Code that holds mutex_ must not call into the context methods, or two threads
        // could block each other.
        auto listener = delegate();
        // The parent controller is asked for only when the context is made; a different parent
        // takes effect after clearTrelbyConnectContext().
        trelbyConnectContext_ = std::make_shared<platform::OPMobileAuthenticationContext>(
            listener ? listener->trelbyConnectParentViewController(*this) : nullptr);
    }
    return trelbyConnectContext_;
}

std::shared_ptr<platform::OPMobileAuthenticationContext> OPKTrelbyConnect::trelbyConnectContext() const {
    std::lock_guard lock(contextMutex_);
    return trelbyConnectContext_;
}

void OPKTrelbyConnect::clearTrelbyConnectContext() {
    std::lock_guard lock(contextMutex_);
    trelbyConnectContext_.reset();
}

void OPKTrelbyConnect::askUserWhereToConnect(ChoiceCompletion completion) {
    auto alert = platform::AlertDialog::make("Select Account", "Pick an ID to sign in with", platform::AlertDialog::Style::Alert);
    // The three button handlers need the same completion, so it sits in one shared object that
    // lives as long as a handler does.
    auto shared = std::make_shared<ChoiceCompletion>(std::move(completion));
    // The alert is gone by the time a handler runs.
    auto choose = [shared](int choice) {
        return [shared, choice](const platform::AlertDialogAction&) {
            if (*shared) (*shared)(choice);
        };
    };
    using Style = platform::AlertDialogAction::Style;
    alert->addAction(platform::AlertDialogAction::make("TrelbyConnect", Style::Default, choose(ChoiceTrelbyConnect)));
    alert->addAction(platform::AlertDialogAction::make("Trelby ID", Style::Default, choose(ChoiceTrelbyID)));
    alert->addAction(platform::AlertDialogAction::make("Cancel", Style::Cancel, choose(ChoiceCancelled)));
    auto listener = delegate();
    // Without a parent in a window nothing shows and no choice is made.
    if (auto parent = listener ? listener->trelbyConnectParentViewController(*this) : nullptr) parent->present(alert, true);
}

platform::OPAuthenticationRequest OPKTrelbyConnect::convertToTrelbyConnectRequest(const OPKMessage& request) {
    platform::OPAuthenticationRequest converted;
    converted.userName = request.userName();
    auto uat = kOPKUATRealm();
    auto compact = kOPKCompactRealm();
    // A realm counts only when the configured realm is also set. A request without a realm, or
    // with one that equals neither, falls through to Production.
    if (request.realm() && uat && *request.realm() == *uat)
        converted.environment = platform::OPAuthenticationRequest::UAT;
    else if (request.realm() && compact && *request.realm() == *compact)
        converted.environment = platform::OPAuthenticationRequest::Compact;
    else
        converted.environment = platform::OPAuthenticationRequest::Production;
    converted.appID = request.appID();
    converted.cancelable = true;
    converted.suppressSingleSignOn = true;
    // The flag is inverted: a message left at its default, not editable, sends the name locked.
    converted.lockUserName = !request.userNameFieldEditable();
    return converted;
}

std::shared_ptr<OPKMessage> OPKTrelbyConnect::convertTrelbyConnectResponse(const platform::OPAuthenticationResponse& response) {
    auto message = std::make_shared<OPKMessage>();
    if (response.error) {
        std::int64_t code = response.error->code;
        // The order of the tests decides the code. For example, -3 gives
        // kOPKErrorTrelbyConnectFailed with the original inside, CancelledErrorCode gives a bare
        // kOPKErrorCancelled with no underlying error, and a code named by neither test, such as
        // -5 if it is not the cancel code, gives kOPKErrorTrelbyConnectOther, again wrapped.
        if (among(code, {-11, -7, -6, -4, -3, -2, -1}))
            message->setError(wrapping(kOPKErrorTrelbyConnectFailed, *response.error));
        else if (code == platform::OPMobileAuthenticationContext::CancelledErrorCode)
            message->setError(platform::Error(kTrelbyConnectMobileErrorDomain, kOPKErrorCancelled));
        else
            message->setError(wrapping(kOPKErrorTrelbyConnectOther, *response.error));
    }
    // These are set after a failure too, so result type 1 shows that the answer came from the
    // sign-on client, not that it succeeded. Callers have to look at error() first.
    message->setUserName(response.userName);
    message->setToken(response.serviceTicket);
    message->setAuthenticationResultType(1);
    return message;
}

void OPKTrelbyConnect::authenticateWithTrelbyConnect(const std::shared_ptr<OPKMessage>& request,
                                                     ResponseCompletion completion) {
    auto context = getTrelbyConnectContext();
    context->authenticateWithRequest(convertToTrelbyConnectRequest(*request),
                                     [completion = std::move(completion)](const platform::OPAuthenticationResponse& answer) {
                                         if (completion) completion(convertTrelbyConnectResponse(answer));
                                     });
}

void OPKTrelbyConnect::authenticateWithTrelbyID(const std::shared_ptr<OPKMessage>& request,
                                                ResponseCompletion completion) {
    auto context = std::make_shared<platform::KlTrelbyIDAuthenticationInAppContext>();
    auto listener = delegate();
    context->presentingViewController = listener ? listener->trelbyConnectParentViewController(*this) : nullptr;
    context->serviceType = opkServiceTypeToKl(request->serviceType());
    context->serviceIdentifiers = request->serviceIdentifiers();
    context->isUsernameEditable = request->userNameFieldEditable();
    context->username = request->userName();
    context->isEphemeral = request->isEphemeral();
    context->authenticationType = klAuthenticationType(request->keyloomInteractivity());
    context->shouldAllowTrelbyIDCreation = request->shouldAllowTrelbyIDCreation();
    context->shouldOfferSecurityUpgrade = request->shouldOfferSecurityUpgrade();
    // Makes this object the receiver of the login alert notifications at the end of the file.
    context->delegate = this;
    auto controller = std::make_shared<platform::KlTrelbyIDAuthenticationController>();
    controller->authenticateWithContext(
        context, [controller, completion = std::move(completion)](const std::optional<platform::Dictionary>& results,
                                                                  const std::optional<platform::Error>& error) {
            std::shared_ptr<OPKMessage> response;
            if (!error) {
                // Missing results become an empty dictionary, so a success has a keyloomResponse
                // even when altPDID() and the tokens in it give nothing.
                response = accountSuccess(results.value_or(platform::Dictionary{}));
            } else {
                response = std::make_shared<OPKMessage>();
                // Only a cancel is translated into this library's domain. Other errors pass
                // through unchanged, unlike on the widget route, where opkErrorWithKlError()
                // rewrites them.
                if (error->code == platform::KlCancelledErrorCode)
                    response->setError(platform::Error(kTrelbyConnectMobileErrorDomain, kOPKErrorCancelled));
                else
                    response->setError(*error);
            }
            if (completion) completion(response);
        });
}

void OPKTrelbyConnect::authenticateWithTrelbyIDWidget(const std::shared_ptr<OPKMessage>& request,
                                                      ResponseCompletion completion) {
    // The settings have to be filled in before view() is called below, because it reads them only
    // when it builds the controller.
    auto widget = std::make_shared<OPKSignInWidgetKeyloom>();
    widget->setDelegate(this);
    widget->userNameEditable = request->userNameFieldEditable();
    widget->isEphemeral = request->isEphemeral();
    widget->authType = static_cast<std::uint64_t>(klAuthenticationType(request->keyloomInteractivity()));
    widget->serviceType = opkServiceTypeToKl(request->serviceType());
    widget->serviceIdentifiers = request->serviceIdentifiers();
    widget->accessLevel = request->accessLevel();
    widget->shouldAllowTrelbyIDCreation = std::make_shared<OPKBoolValue>(request->shouldAllowTrelbyIDCreation());
    widget->needsCredentialRecovery = std::make_shared<OPKBoolValue>(request->needsCredentialRecovery());
    widget->needsNewTrelbyID = std::make_shared<OPKBoolValue>(request->needsNewTrelbyID());
    widget->needsPasswordChange = std::make_shared<OPKBoolValue>(request->needsPasswordChange());
    widget->reason = std::make_shared<OPKStringValue>(request->reason());
    widget->defaultButtonString = std::make_shared<OPKStringValue>(request->defaultButtonString());
    widget->maximumLoginAttempts = std::make_shared<OPKIntegerValue>(request->maximumLoginAttempts());
    // The box is given even when the request was left at its default, so the request's false
    // replaces the true that the widget's context starts with.
    widget->shouldOfferSecurityUpgrade = std::make_shared<OPKBoolValue>(request->shouldOfferSecurityUpgrade());
    widget->blurEffectStyle = std::make_shared<OPKIntegerValue>(request->blurEffectStyle());
    widget->usesVibrancy = std::make_shared<OPKBoolValue>(request->usesVibrancy());
    widget->secondaryButtonTitle = std::make_shared<OPKStringValue>(request->secondaryButtonTitle());
    widget->tertiaryButtonTitle = std::make_shared<OPKStringValue>(request->tertiaryButtonTitle());
    widget->secondaryButtonTarget = std::make_shared<OPKObjectValue>(request->secondaryTarget());
    widget->secondaryButtonAction = std::make_shared<OPKSelectorValue>(request->secondaryAction());
    widget->tertiaryButtonTarget = std::make_shared<OPKObjectValue>(request->tertiaryTarget());
    widget->tertiaryButtonAction = std::make_shared<OPKSelectorValue>(request->tertiaryAction());
    widget->setRequstedUserName(request->userName());
    auto listener = delegate();
    widget->setPresentingViewController(listener ? listener->trelbyConnectParentViewController(*this) : nullptr);
    // Placing the view in the presenting controller's view comes with the UI toolkit; the inline
    // controller is built here so that its settings are in place.
    (void)widget->view();
    // Taken only now because delegate() above locks mutex_ itself. The widget, completion and
    // request change together under one lock, so a reader does not see a completion without its
    // widget.
    std::lock_guard lock(mutex_);
    widget_ = std::move(widget);
    widgetCompletion_ = std::move(completion);
    widgetRequest_ = request;
}

std::shared_ptr<OPKSignInWidgetKeyloom> OPKTrelbyConnect::widget() const {
    std::lock_guard lock(mutex_);
    return widget_;
}

std::shared_ptr<OPKMessage> OPKTrelbyConnect::widgetRequest() const {
    std::lock_guard lock(mutex_);
    return widgetRequest_;
}

bool OPKTrelbyConnect::hasWidgetCompletion() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(widgetCompletion_);
}

void OPKTrelbyConnect::hideAuthWidget() {
    // The local reference keeps the widget alive through the calls below, and mutex_ is free again
    // while they run.
    std::shared_ptr<OPKSignInWidgetKeyloom> shown = widget();
    // Only a view inside a superview is taken down.
    if (!shown || !shown->isInSuperview()) return;
    shown->dissmissWidget();
    std::lock_guard lock(mutex_);
    // Compared first, since another widget may have been stored while the lock was not held. The
    // local shown still owns the widget, so its destructor does not run under mutex_.
    if (widget_ == shown) widget_.reset();
}

OPKPoint OPKTrelbyConnect::widgetPosition() {
    auto listener = delegate();
    if (!listener) return {};
    // A delegate that gives no position gets the same default point as having no delegate.
    return listener->trelbyConnectWidgetPosition(*this).value_or(OPKPoint{});
}

void OPKTrelbyConnect::finishWidget(const std::shared_ptr<OPKMessage>& response) {
    ResponseCompletion completion;
    {
        std::lock_guard lock(mutex_);
        // The completion is taken out under the lock but called after it is released, because it
        // ends in deliver(), which locks mutex_ again, and the delegate may start a new sign-in
        // that fills these members. Emptying them first also means that a second answer finds no
        // completion and does nothing.
        completion = std::move(widgetCompletion_);
        widgetCompletion_ = nullptr;
        widgetRequest_.reset();
    }
    if (completion) completion(response);
}

void OPKTrelbyConnect::onKeyloomSignIn(const platform::Dictionary& results) {
    // An answer that comes when no sign-in is waiting, such as a repeated one, is ignored.
    if (!hasWidgetCompletion()) return;
    auto response = accountSuccess(results);
    hideAuthWidget();
    finishWidget(response);
}

void OPKTrelbyConnect::onSignInError(const platform::Error& error) {
    // Converted before the check, so the error is logged even when nobody is waiting for it.
    auto readable = opkErrorWithKlError(error);
    if (!hasWidgetCompletion()) return;
    auto response = std::make_shared<OPKMessage>();
    // readable may be nullopt, as for -7033. The sign-in still ends, with a response that has
    // neither an error nor a keyloomResponse, so a missing error alone does not prove success on
    // this route.
    response->setError(readable);
    hideAuthWidget();
    finishWidget(response);
}

std::int64_t OPKTrelbyConnect::opkServiceTypeToKl(std::uint64_t serviceType) {
    // Values without a counterpart fall back to 0: 3 stays 3, while 2 and 7 both become 0.
    switch (serviceType) {
        case 1: return 1;
        case 3: return 3;
        case 4: return 4;
        case 5: return 5;
        case 6: return 6;
        default: return 0;
    }
}

std::optional<platform::Error> OPKTrelbyConnect::opkErrorWithKlError(const platform::Error& error) {
    debugLine("Keyloom error " + error.domain + " " + std::to_string(error.code) + " \"" +
              error.localizedDescription() + "\"");
    // Read from the original error now, because the readable error built below starts with an
    // empty user info.
    std::optional<std::string> failureReason;
    if (const platform::Value* reason = error.userInfo.find(platform::KlLocalizedFailureReasonKey); reason && reason->text())
        failureReason = *reason->text();
    std::string text = error.localizedDescription();
    std::int64_t code = error.code;
    // Only codes of the account framework's own domain and range get a replacement text. An error
    // from elsewhere, such as a network failure, keeps its own description but is still wrapped
    // below.
    if (error.domain == platform::KlTrelbyIDAuthenticationErrorDomain && code >= platform::KlFirstErrorCode &&
        code <= platform::KlLastErrorCode) {
        auto localized = [](const char* key) { return platform::Bundle::main()->localizedString(key, ""); };
        if (among(code, {-7048, -7047, -7046, -7043, -7028, -7020, -7016})) {
            text = localized("Too Many Attempts");
        } else if (code == -7017) {
            debugLine("User FOrgot credentials");
            text = localized("Too Many Attempts");
        } else if (among(code, {-7040, -7038, -7003})) {
            text = localized("Authentication was canceled by user");
        } else if (among(code, {-7023, -7006})) {
            text = localized("Your Trelby ID or password was entered incorrectly.");
        } else if (code == -7030) {
            text = "The verification code you entered is not valid.";
        } else if (code == -7026) {
            text = localized("Not Permitted");
        } else if (among(code, {-7032, -7031, -7007})) {
            // The framework's own description.
        } else if (code == -7033) {
            // This one code is reported as no error at all; onSignInError() passes that on as a
            // response without one.
            return std::nullopt;
        } else {
            // Reached by a code inside the range that no test above names, so a code newly added
            // to the framework's range shows this general text until it is given a case.
            text = localized("Oops, an error occurred. Thanks for your patience, please try again later.");
        }
    }
    // Every error returned from here has the same code, so callers that need to tell the cases
    // apart must read the underlying error.
    platform::Error readable(kTrelbyConnectMobileErrorDomain, kOPKErrorKeyloom);
    readable.userInfo.set(platform::Error::UnderlyingErrorKey, platform::URLError::toValue(error));
    readable.userInfo.set(platform::Error::LocalizedDescriptionKey, text);
    // A missing failure reason ends the user info there.
    if (failureReason) readable.userInfo.set(platform::KlLocalizedFailureReasonKey, *failureReason);
    return readable;
}

void OPKTrelbyConnect::deliver(const std::shared_ptr<OPKMessage>& response) {
    // If the delegate has gone by now, the response is dropped.
    if (auto listener = delegate()) listener->trelbyConnectAuthenticationDidEndWithResponse(*this, response);
}

// These three only log; the result of the sign-in comes through the callback given to
// authenticateWithContext().
void OPKTrelbyConnect::contextDidPresentLoginAlert() { debugLine("Keyloom did present dialog"); }
void OPKTrelbyConnect::contextWillDismissLoginAlert() { debugLine("Keyloom will dissmiss dialog"); }
void OPKTrelbyConnect::contextDidDismissLoginAlert() { debugLine("Keyloom did dissmiss dialog"); }

}  // namespace opmobile
