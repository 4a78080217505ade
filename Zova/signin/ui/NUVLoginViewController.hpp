#pragma once
// The screen on which a learner signs in: the logo, the sign-in button and the help and about
// links, laid out by the layout resource of its class name. A tap runs the sign-on step over this
// screen, hands its token to the login handler and routes the outcome: success fades into the
// root controller's view and hands over to its loginSuccess; a 401, a staged or another failure
// shows the sign-in failure alert (its OK asks the root for the server logout); a 502 the
// maintenance screen, which runs the kept result handler again; a staged learner the polling or
// the not-provisioned screen. The root controller is reached through AppRootActions only. The
// sign-on token goes to the session (memory) and the login handler, never to storage or the log.
// Main thread only, except the result handler, which may run on the HTTP layer's queue and hops.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Button;
class ImageView;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class AppRootActions;
class LoadingView;

class NUVLoginViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDMainSignInVC";
    static constexpr const char* UserNotProvisionedSegue = "showUserNotProvisioned";
    static constexpr const char* UserNameDefaultsKey = "kAppUserName";
    // The app's registration at the sign-on service.
    static constexpr std::int64_t SignOnAppID = 163367;
    static constexpr std::int64_t StagedSignInErrorCode = 8000;
    static constexpr const char* CurrentStageKey = "currentStage";
    static constexpr const char* TotalStagesKey = "totalStages";
    static constexpr double ProceedTransitionDuration = 0.8;
    static constexpr double SigninButtonCornerRadius = 8;
    static constexpr double StackedLinksSpacing = 10;
    // A gap, not an overlap: overlapping link frames would take each other's taps.
    static constexpr double SideBySideLinksSpacing = 12;
    static constexpr double SeparatorWidth = 1.0;
    static constexpr double BoldSeparatorWidth = 1.5;

    static constexpr const char* SigninButtonTitleKey = "NUV.SIGNIN.SIGNIN.BUTTON.TITLE";
    static constexpr const char* SupportTitleKey = "VST.SUPPORT.TITLE";
    static constexpr const char* AboutTitleKey = "VST.ABOUT.TITLE";
    static constexpr const char* SigningInKey = "NUV.SIGNIN.SIGNINGIN.MESSAGE.TITLE";
    static constexpr const char* DownloadingKey = "NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE";
    static constexpr const char* FailedTitleKey = "NUV.SIGNIN.FAILED.ERROR";
    static constexpr const char* FailedMessageKey = "NUV.SIGNIN.FAILED.ERROR.DESCRIPTION";
    static constexpr const char* UnauthorizedMessageKey = "NUV.SIGNIN.UNAUTHORIZED.ERROR.DESCRIPTION";
    static constexpr const char* OKTitleKey = "NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE";
    static constexpr const char* NetworkUnavailableKey = "NUV.NETWORK.UNAVAILABLE";
    static constexpr const char* PackageLocaleCodeKey = "NUV.PACKAGE.LOCALECODE";
    static constexpr const char* FallbackLocaleCode = "en_US";

    // The outcome of a back-end sign-in and whether it came from the maintenance screen (which
    // changes nothing).
    using SigninHandlerBlock = std::function<void(const std::optional<platform::Error>& error, bool fromMaintenance)>;
    using PackageCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVLoginViewController();
    std::string_view className() const override { return "NUVLoginViewController"; }

    // The environment name of this build ("Environment" of "NUV-Environments"), if any.
    [[nodiscard]] static std::optional<std::string> environment();

    // Outlets, filled by the layout.
    std::shared_ptr<platform::Button> signinButton() const { return signinButton_.lock(); }
    std::shared_ptr<platform::Button> needHelpButton() const { return needHelpButton_.lock(); }
    std::shared_ptr<platform::Button> aboutButton() const { return aboutButton_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::ImageView> zovaLogoImageView() const { return zovaLogoImageView_.lock(); }
    std::shared_ptr<platform::StackView> linksStackView() const { return linksStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorViewWidthConstraint() const {
        return separatorViewWidthConstraint_.lock();
    }
    const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }

    bool helpIsPresented() const { return helpIsPresented_; }
    std::int64_t signinProceedType() const { return signinProceedType_; }
    // The result handler of the last back-end sign-in (none before the first).
    const SigninHandlerBlock& signinHandlerBlock() const { return signinHandlerBlock_; }
    const std::string& OPKRealm() const { return realm_; }
    const std::optional<std::string>& initialUserID() const { return initialUserID_; }

    // true: the idle look (controls shown, loading view hidden); false: the busy look.
    void showLoginScreen(bool show);
    // The sign-in failure alert: flag 1 the general message, 0 the unauthorized one.
    void logoutAndShowSignInError(std::uint64_t flag);
    // The sign-in button's work: the sign-on step over this screen.
    void handleAuthentication();
    // A token came back: the busy look, the session and the back-end sign-in. The error is not used.
    void handleLogin(const std::string& userName, const std::string& token, bool isKeyloomLogin,
                     const std::optional<platform::Error>& error = std::nullopt);
    void showMaintenanceScreenWithSiginExecutionBlock(SigninHandlerBlock handler);

    // The welcome and terms packages of the bundle's locale, else of "en_US"; no sign-in step
    // calls them.
    void fetchWelcomePackage(PackageCompletion completion);
    void fetchTOSPackage(PackageCompletion completion);

    // Actions wired by the layout.
    void signinButtonTapped();
    void needHelpButtonTapped();
    void aboutButtonPressed();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    std::weak_ptr<NUVLoginViewController> weakSelf();
    void setUpButtons();
    void configureLayoutForCurrentTraitCollection();
    bool separatorIsArranged() const;
    void handleLoginError(const platform::Error& error);
    void showOKAlertWithMessage(const std::string& message);
    SigninHandlerBlock makeSigninHandler(std::weak_ptr<AppRootActions> root);
    void proceed(const std::weak_ptr<AppRootActions>& root);
    void handOver(const std::weak_ptr<AppRootActions>& root);
    void showError(const platform::Error& error, const std::weak_ptr<AppRootActions>& root);
    void showStagedSignIn(const platform::Error& error, const std::weak_ptr<AppRootActions>& root);
    void presentHelpPage(std::shared_ptr<platform::ViewController> page);

    std::shared_ptr<LoadingView> loadingView_;
    std::weak_ptr<platform::Button> signinButton_;
    std::weak_ptr<platform::Button> needHelpButton_;
    std::weak_ptr<platform::Button> aboutButton_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::ImageView> zovaLogoImageView_;
    std::weak_ptr<platform::StackView> linksStackView_;
    std::weak_ptr<platform::LayoutConstraint> separatorViewWidthConstraint_;
    bool helpIsPresented_ = false;
    std::int64_t signinProceedType_ = 0;
    SigninHandlerBlock signinHandlerBlock_;
    std::string realm_;
    std::optional<std::string> initialUserID_;
};

}  // namespace zova
