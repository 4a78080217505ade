#pragma once
// The sign-on wrapper's facade: one shared object in front of the maker's corporate sign-on client
// and its account framework. authenticate takes a request message, chooses the technology (asking
// the learner when both apply), runs it and hands one response message to the delegate. It also
// makes URL sessions whose requests carry the account framework's device headers.
//
// Interfaces are presented on the caller's thread, which must be the main thread; the delegate is
// called on whatever thread the maker's framework answers on. A new authenticate while one runs
// is not refused: the context and the inline sign-in belong to whichever run touches them last.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "OpMobileExternal/OPKMessage.hpp"
#include "OpMobileExternal/OPKSignInWidgetKeyloom.hpp"
#include "Platform/maker/KlTrelbyIDAuthentication.hpp"
#include "Platform/maker/OPMobileAuthenticationContext.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform {
class URLSession;
class ViewController;
}

namespace opmobile {

class OPKTrelbyConnect;

struct OPKPoint {
    double x = 0;
    double y = 0;
    bool operator==(const OPKPoint&) const = default;
};

class OPKTrelbyConnectDelegate {
public:
    virtual ~OPKTrelbyConnectDelegate() = default;
    // Once at the end of every sign-in.
    virtual void trelbyConnectAuthenticationDidEndWithResponse(OPKTrelbyConnect& connect,
                                                               const std::shared_ptr<OPKMessage>& response) = 0;
    // The controller sign-in interfaces are presented on (the account chooser needs it in a window).
    virtual std::shared_ptr<platform::ViewController> trelbyConnectParentViewController(OPKTrelbyConnect& connect) = 0;
    // Optional; nothing means not answered. Yes puts the inline account sign-in into the presenting
    // controller instead of the account framework's own sheet.
    virtual std::optional<bool> trelbyConnectUseCustomAppearance(OPKTrelbyConnect&) { return std::nullopt; }
    // Optional; where the inline sign-in is placed.
    virtual std::optional<OPKPoint> trelbyConnectWidgetPosition(OPKTrelbyConnect&) { return std::nullopt; }
};

class OPKTrelbyConnect : public platform::KlTrelbyIDAuthenticationInAppContextDelegate, public OPKSignInWidgetDelegate {
public:
    enum Choice : int { ChoiceCancelled = 0, ChoiceTrelbyConnect = 1, ChoiceTrelbyID = 2 };
    using ResponseCompletion = std::function<void(const std::shared_ptr<OPKMessage>& response)>;
    using ChoiceCompletion = std::function<void(int choice)>;

    static constexpr const char* LogCategory = "opmobile";

    // The one facade; lives for the process.
    static OPKTrelbyConnect& sharedInstance();

    std::string version() const { return "4.0"; }
    // Kept for the caller; nothing here reads it.
    void setLogLevel(std::uint64_t level);
    std::uint64_t logLevel() const;
    // Held weakly.
    void setDelegate(const std::shared_ptr<OPKTrelbyConnectDelegate>& delegate);
    std::shared_ptr<OPKTrelbyConnectDelegate> delegate() const;

    // Runs a sign-in that ends in exactly one call of the delegate's
    // trelbyConnectAuthenticationDidEndWithResponse (none when there is no delegate by then).
    void authenticate(const std::shared_ptr<OPKMessage>& request);

    // A new session on configuration whose account context is a new OPKTrelbyIDSession; no
    // delegate, the session's default queue. The shared facade's operation: callers may name it on
    // sharedInstance() or on the class, which goes through sharedInstance().
    [[nodiscard]] static std::shared_ptr<platform::URLSession> createURLSessionWith(
        platform::URLSessionConfiguration configuration);

    // The steps of authenticate.
    void chooseWhereToConnect(const std::shared_ptr<OPKMessage>& request, ChoiceCompletion completion);
    [[nodiscard]] bool isTrelbyConnectAvailable();
    // Under the facade's lock: the stored sign-on client context, made first when there is none.
    std::shared_ptr<platform::OPMobileAuthenticationContext> getTrelbyConnectContext();
    // The stored context, without making one.
    std::shared_ptr<platform::OPMobileAuthenticationContext> trelbyConnectContext() const;
    void askUserWhereToConnect(ChoiceCompletion completion);
    void authenticateWithTrelbyConnect(const std::shared_ptr<OPKMessage>& request, ResponseCompletion completion);
    void authenticateWithTrelbyID(const std::shared_ptr<OPKMessage>& request, ResponseCompletion completion);
    void authenticateWithTrelbyIDWidget(const std::shared_ptr<OPKMessage>& request, ResponseCompletion completion);

    [[nodiscard]] static platform::OPAuthenticationRequest convertToTrelbyConnectRequest(const OPKMessage& request);
    [[nodiscard]] static std::shared_ptr<OPKMessage> convertTrelbyConnectResponse(
        const platform::OPAuthenticationResponse& response);
    [[nodiscard]] static std::int64_t opkServiceTypeToKl(std::uint64_t serviceType);
    // The account framework's error with a readable text under kOPKErrorKeyloom; nothing for the
    // framework's -7033.
    [[nodiscard]] static std::optional<platform::Error> opkErrorWithKlError(const platform::Error& error);

    // The inline sign-in while it runs.
    std::shared_ptr<OPKSignInWidgetKeyloom> widget() const;
    std::shared_ptr<OPKMessage> widgetRequest() const;
    bool hasWidgetCompletion() const;
    void hideAuthWidget();
    OPKPoint widgetPosition();

    void onKeyloomSignIn(const platform::Dictionary& results) override;
    void onSignInError(const platform::Error& error) override;

    void contextDidPresentLoginAlert() override;
    void contextWillDismissLoginAlert() override;
    void contextDidDismissLoginAlert() override;

private:
    OPKTrelbyConnect() = default;

    void clearTrelbyConnectContext();
    std::shared_ptr<platform::URLSession> makeURLSession(platform::URLSessionConfiguration configuration) const;
    void deliver(const std::shared_ptr<OPKMessage>& response);
    // Calls the inline sign-in's completion once with response and forgets the sign-in's request.
    void finishWidget(const std::shared_ptr<OPKMessage>& response);

    mutable std::mutex contextMutex_;
    std::shared_ptr<platform::OPMobileAuthenticationContext> trelbyConnectContext_;

    mutable std::mutex mutex_;
    std::weak_ptr<OPKTrelbyConnectDelegate> delegate_;
    std::uint64_t logLevel_ = 0;
    std::shared_ptr<OPKSignInWidgetKeyloom> widget_;
    std::shared_ptr<OPKMessage> widgetRequest_;
    ResponseCompletion widgetCompletion_;
};

}  // namespace opmobile
