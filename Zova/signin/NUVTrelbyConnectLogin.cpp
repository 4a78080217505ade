/*
 * Runs the interactive sign-on through OPKTrelbyConnect and turns its answer into a token, a user
 * name and a login kind for the caller. authenticateWithTrelbyConnect stores the completion and
 * the presenting controller, then starts the request with the shared instance as delegate. The
 * library asks that delegate for a parent controller and later hands it the response, which is
 * passed on to the stored completion on the main queue. The mutex guards the two stored values,
 * and a new call replaces both.
 */
#include "Zova/signin/NUVTrelbyConnectLogin.hpp"

#include "Platform/foundation/Encoding.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

void debugLine(const std::string& text) { NUVConsole::write(NUVConsole::Level::Debug, text); }

}  // namespace

const std::shared_ptr<NUVTrelbyConnectLogin>& NUVTrelbyConnectLogin::sharedInstance() {
    // Lives for the process.
    static const auto* instance = new std::shared_ptr<NUVTrelbyConnectLogin>(new NUVTrelbyConnectLogin());
    return *instance;
}

std::string NUVTrelbyConnectLogin::keyloomServiceIdentifier() {
    return NUVLearnerDetailsNetworkService::keyloomServiceIdentifier();
}

// Only the directory id is encoded; the service token follows the colon as it is. The id "123"
// with the token "abc" gives "MTIz:abc".
std::string NUVTrelbyConnectLogin::accountToken(const std::string& alternateDirectoryID, const std::string& serviceToken) {
    return platform::Base64::encode(std::string_view(alternateDirectoryID)) + ":" + serviceToken;
}

// The third argument is unnamed and has no effect on the request.
void NUVTrelbyConnectLogin::authenticateWithTrelbyConnect(const std::string& realm, std::int64_t appId,
                                                          const std::optional<std::string>&,
                                                          std::shared_ptr<platform::ViewController> viewControllerToPresent,
                                                          Completion completion) {
    {
        // The lock covers only this block. trelbyConnectParentViewController takes the same mutex,
        // so holding it through authenticate would deadlock if the library asked for the parent
        // during that call.
        std::lock_guard lock(mutex_);
        // An empty completion is stored as null, and the answer is then dropped on the main queue.
        completion_ = completion ? std::make_shared<const Completion>(std::move(completion)) : nullptr;
        viewControllerToPresent_ = std::move(viewControllerToPresent);
    }
    auto request = opmobile::OPKRequest::authenticationRequest();
    request->setCanUsePollex(true);
    request->setUserNameFieldEditable(true);
    request->setRealm(realm);
    request->setAppID(platform::Value(appId));
    request->setAuthenticationType(2);
    request->setKeyloomInteractivity(1);
    request->setServiceIdentifiers(std::vector<std::string>{keyloomServiceIdentifier()});
    debugLine("Authenticating...");
    auto& connect = opmobile::OPKTrelbyConnect::sharedInstance();
    connect.setLogLevel(5);
    // The delegate must be in place before authenticate, since the parent controller and the
    // response both come through it.
    connect.setDelegate(sharedInstance());
    connect.authenticate(request);
}

std::shared_ptr<platform::ViewController> NUVTrelbyConnectLogin::viewControllerToPresent() const {
    std::lock_guard lock(mutex_);
    return viewControllerToPresent_;
}

// Without a controller from the caller, the sign-on appears over the topmost one.
std::shared_ptr<platform::ViewController> NUVTrelbyConnectLogin::trelbyConnectParentViewController(opmobile::OPKTrelbyConnect&) {
    if (auto controller = viewControllerToPresent()) return controller;
    return ViewControllerHelpers::topViewController();
}

// Result type 1 marks a corporate user, whose token comes straight from the response. Other types
// are treated as account sign-ins, whose token is put together from two parts. The session's
// corporate flag is set on both paths before any token is checked.
void NUVTrelbyConnectLogin::trelbyConnectAuthenticationDidEndWithResponse(
    opmobile::OPKTrelbyConnect&, const std::shared_ptr<opmobile::OPKMessage>& response) {
    if (!response) return;
    // Neither the token nor the account response is written.
    debugLine("Authentication did finish with error: " +
              (response->error() ? response->error()->domain + " " + std::to_string(response->error()->code) + " \"" +
                                       response->error()->localizedDescription() + "\""
                                 : std::string("(none)")));
    std::string userName = response->userName().value_or("");
    std::optional<std::string> token;
    bool isKeyloomLogin = false;
    if (response->authenticationResultType() == 1) {
        NUVAppSession::sharedSession().setCorpUser(true);
        token = response->token();
    } else {
        NUVAppSession::sharedSession().setCorpUser(false);
        // A failed, refused or cancelled account sign-in carries no account response: the sign-in
        // screen stays as it is.
        auto account = response->keyloomResponse();
        // The completion is not called on this path, so a caller must not wait for it to end a
        // busy state.
        if (!account) return;
        auto serviceToken = account->serviceTokenForIdentifier(keyloomServiceIdentifier());
        auto alternateID = account->altPDID();
        // Both parts are needed. If either is missing the token stays unset and the caller gets an
        // error, still marked as a Keyloom login.
        if (serviceToken && alternateID) token = accountToken(*alternateID, *serviceToken);
        isKeyloomLogin = true;
    }
    std::optional<platform::Error> error;
    // The token decides between success and failure: an error that arrives together with a token
    // is logged but not passed on.
    if (!token)
        error = response->error() ? *response->error()
                                  : NUVErrorAdditions::errorWithCode(UnknownErrorCode, std::string(UnknownErrorMessage));
    // The caller pending when the answer reaches the main queue gets it.
    platform::DispatchQueue::main()->async([this, error, token, userName, isKeyloomLogin] {
        // The pointer is copied under the lock and called after it is released, so the completion
        // may start another sign-on, which locks the same mutex. The copy also keeps the function
        // alive if that call replaces the stored one.
        std::shared_ptr<const Completion> completion;
        {
            std::lock_guard lock(mutex_);
            completion = completion_;
        }
        if (!completion || !*completion) return;
        if (token)
            (*completion)(std::nullopt, *token, userName, isKeyloomLogin);
        else
            (*completion)(error, "", userName, isKeyloomLogin);
    });
}

}  // namespace zova
