/*
 * Drives the sign-in screen from the tap to the handover. The sign-on step delivers a token, which
 * starts the back-end sign-in; its answer goes through a result handler kept in
 * signinHandlerBlock_, so that the maintenance screen can run it again. The handler branches on
 * the HTTP status and the error code to an alert, the maintenance screen, the staged screens or
 * proceed, which ends in the root's loginSuccess. helpIsPresented_ and signinProceedType_ hold
 * back a success that arrives while a help page covers the screen. Back-end answers hop to the
 * main queue before they touch the screen's views.
 */
#include "Zova/signin/ui/NUVLoginViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/api/NUVTOSNetworkService.hpp"
#include "Zova/api/NUVWelcomeNetworkService.hpp"
#include "Zova/archive/NUVTOSPersistentService.hpp"
#include "Zova/archive/NUVWelcomePersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/signin/NUVSignOnRealm.hpp"
#include "Zova/signin/NUVTrelbyConnectLogin.hpp"
#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"
#include "Zova/signin/ui/SignInTexts.hpp"
#include "Zova/web/ui/AboutViewController.hpp"

namespace zova {

namespace InterfaceOrientationMask = platform::InterfaceOrientationMask;
using WeakRoot = std::weak_ptr<AppRootActions>;

namespace {

// The block is queued even when the caller is on the main thread already, so it runs after the
// current call has returned.
void onMainQueue(std::function<void()> block) { platform::DispatchQueue::main()->async(std::move(block)); }

// The logo as a template: its light inner mark (the letter in the tile) becomes see-through in
// proportion to its lightness, so the tint draws the tile around the letter instead of a block.
std::shared_ptr<platform::Image> templateLogo(const platform::Image& logo) {
    platform::Data pixels = logo.rgba();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // The smallest channel measures how close a pixel is to white, so a strong colour stays
        // opaque while white vanishes. At alpha 255, white (255, 255, 255) gets 255 * 0 / 255 = 0,
        // and (40, 90, 200) gets 255 * 215 / 255 = 215. An alpha already below 255 is scaled down
        // further, not replaced.
        unsigned lightest = std::min({pixels[i], pixels[i + 1], pixels[i + 2]});
        pixels[i + 3] = static_cast<std::uint8_t>(pixels[i + 3] * (255 - lightest) / 255);
    }
    auto image = platform::Image::withPixels(logo.width(), logo.height(), std::move(pixels));
    if (!image) return nullptr;
    // Scale and name are carried over by hand because withPixels receives just the size and the
    // pixels. In template mode the tint replaces the colours and the alpha computed above is what
    // shows.
    return image->withScale(logo.scale())->withName(logo.name())->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
}

// The root that was installed when the sign-in began, else the one installed now.
std::shared_ptr<AppRootActions> rootOf(const WeakRoot& root) {
    if (auto kept = root.lock()) return kept;
    return AppRootActions::shared();
}

}  // namespace

// Binds the layout's outlets and actions by name, so each string must match the one in the layout
// resource. The actions capture a plain this because shared_from_this cannot be used before a
// shared_ptr owns the object, which is not yet so in a constructor.
NUVLoginViewController::NUVLoginViewController() {
    declareOutlet("signinButton", signinButton_);
    declareOutlet("needHelpButton", needHelpButton_);
    declareOutlet("aboutButton", aboutButton_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("zovaLogoImageView", zovaLogoImageView_);
    declareOutlet("linksStackView", linksStackView_);
    declareOutlet("separatorViewWidthConstraint", separatorViewWidthConstraint_);
    auto action = [this](void (NUVLoginViewController::*method)()) {
        return [this, method](platform::Object*, const platform::Event*) { (this->*method)(); };
    };
    declareAction("signinButtonTapped", action(&NUVLoginViewController::signinButtonTapped));
    declareAction("needHelpButtonTapped", action(&NUVLoginViewController::needHelpButtonTapped));
    declareAction("aboutButtonPressed", action(&NUVLoginViewController::aboutButtonPressed));
}

// Gives callbacks a typed weak reference, so a pending request does not keep the screen alive. It
// needs the screen to be owned by a shared_ptr already.
std::weak_ptr<NUVLoginViewController> NUVLoginViewController::weakSelf() {
    return std::static_pointer_cast<NUVLoginViewController>(shared_from_this());
}

std::optional<std::string> NUVLoginViewController::environment() { return NUVCommon::environment(); }

void NUVLoginViewController::viewDidLoad() {
    for (const auto& button : {signinButton(), needHelpButton(), aboutButton()})
        if (button) button->titleLabel()->setAdjustsFontForContentSizeCategory(true);

    realm_ = NUVSignOnRealm::realmForEnvironment(environment()).value_or("");
    auto stored = platform::UserDefaults::standard().object(UserNameDefaultsKey);
    // handleLogin stores this name after a sign-on, and handleAuthentication passes it on as the
    // starting user. A missing, non-text or empty value leaves initialUserID_ unset instead of
    // holding an empty name.
    if (stored && stored->text() && !stored->text()->empty()) initialUserID_ = *stored->text();

    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());

    loadingView_ = std::make_shared<LoadingView>();
    loadingView_->setText(SignInTexts::display(SigningInKey));
    loadingView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The view joins the root before the constraints are activated, since constraints between two
    // views need a common ancestor.
    root->addSubview(loadingView_);
    platform::LayoutConstraint::activate({
        loadingView_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        loadingView_->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
    });
    // configureLayoutForCurrentTraitCollection reads a visible loading view as the busy look, so
    // it has to start out hidden.
    loadingView_->setHidden(true);

    if (auto logo = zovaLogoImageView(); logo && logo->image()) {
        // If no template could be made, the logo keeps the image the layout gave it.
        if (auto drawn = templateLogo(*logo->image())) logo->setImage(drawn);
        logo->setTintColor(platform::SystemColor::label());
    }

    showLoginScreen(true);
    setUpButtons();
}

void NUVLoginViewController::setUpButtons() {
    if (auto button = signinButton()) {
        button->layer()->setCornerRadius(SigninButtonCornerRadius);
        ButtonHelpers::setTitleWithoutAccessibilityButtonShapes(*button, SignInTexts::shipped(SigninButtonTitleKey));
    }
    if (auto help = needHelpButton()) help->setTitle(SignInTexts::shipped(SupportTitleKey));
    if (auto about = aboutButton()) about->setTitle(SignInTexts::shipped(AboutTitleKey));
}

void NUVLoginViewController::showLoginScreen(bool show) {
    // May be called from another thread, so the work is moved to the main one and the screen is
    // looked up again there; if it is gone or its view is not loaded, nothing changes. The loading
    // view's hidden flag is the sole record of which look is on.
    NUVThreadAdditions::dispatchOnMainThread([weak = weakSelf(), show] {
        auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        if (self->loadingView_) self->loadingView_->setHidden(show);
        std::shared_ptr<platform::View> controls[] = {self->zovaLogoImageView(), self->signinButton(),
                                                      self->needHelpButton(), self->aboutButton()};
        for (const auto& control : controls)
            if (control) control->setHidden(!show);
        // The separator shows only between links side by side.
        if (auto separator = self->separatorView()) separator->setHidden(!show || !self->separatorIsArranged());
    });
}

void NUVLoginViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    configureLayoutForCurrentTraitCollection();
    // Help pages are full screen, so closing one brings this call. Clearing the flag here lets a
    // result that arrives from now on go straight through proceed, while viewDidAppear picks up
    // one that was held back before.
    if (helpIsPresented_) helpIsPresented_ = false;
}

void NUVLoginViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // A 1 means that proceed held back a success because a help page was open. It is reset before
    // the handover is queued, so another appearance does not hand over a second time.
    if (signinProceedType_ != 1) return;
    signinProceedType_ = 0;
    onMainQueue([weak = weakSelf()] {
        // The root of the original sign-in was not kept, so an empty reference is passed and
        // rootOf falls back to the root installed now. This path skips the fade of proceed.
        if (auto self = weak.lock()) self->handOver({});
    });
}

void NUVLoginViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureLayoutForCurrentTraitCollection();
}

// Runs at each appearance and each trait change, so it must give the same result however often it
// is called. It therefore takes the separator out of the arrangement first and puts it back just
// for the side-by-side layout; otherwise a switch to accessibility text sizes would leave it
// between stacked links.
void NUVLoginViewController::configureLayoutForCurrentTraitCollection() {
    auto stack = linksStackView();
    auto separator = separatorView();
    if (!stack || !separator) return;
    // It stays the stack's subview (the outlet is weak), out of the arrangement.
    stack->removeArrangedSubview(separator);
    separator->setHidden(true);
    const auto& traits = view()->traitCollection();
    if (platform::isAccessibilityCategory(traits.preferredContentSizeCategory)) {
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(StackedLinksSpacing);
    } else {
        stack->setAxis(platform::LayoutAxis::Horizontal);
        stack->setSpacing(SideBySideLinksSpacing);
        // Index 1 places it after the first link, which is between the two when they stand side by
        // side.
        stack->insertArrangedSubview(separator, 1);
        // Still hidden in the busy look.
        separator->setHidden(loadingView_ && !loadingView_->isHidden());
        if (auto width = separatorViewWidthConstraint())
            width->setConstant(traits.legibilityWeight == platform::LegibilityWeight::Bold ? BoldSeparatorWidth
                                                                                            : SeparatorWidth);
    }
    // The text size may have changed with the traits, so the labels are measured again.
    for (const auto& button : {signinButton(), needHelpButton(), aboutButton()})
        if (button) button->titleLabel()->sizeToFit();
}

// The arrangement itself records which layout is in use. showLoginScreen asks here, so returning
// to the idle look at an accessibility text size does not bring the separator back.
bool NUVLoginViewController::separatorIsArranged() const {
    auto stack = linksStackView();
    auto separator = separatorView();
    if (!stack || !separator) return false;
    const auto& arranged = stack->arrangedSubviews();
    return std::find(arranged.begin(), arranged.end(), separator) != arranged.end();
}

// Has to agree with supportedInterfaceOrientations: where isPalmet holds, the screen stays in
// portrait and does not rotate; elsewhere it rotates to all orientations.
bool NUVLoginViewController::shouldAutorotate() const { return !NUVDeviceAdditions::isPalmet(); }

unsigned NUVLoginViewController::supportedInterfaceOrientations() const {
    return NUVDeviceAdditions::isPalmet() ? InterfaceOrientationMask::Portrait : InterfaceOrientationMask::All;
}

void NUVLoginViewController::signinButtonTapped() { handleAuthentication(); }

void NUVLoginViewController::handleAuthentication() {
    auto self = std::static_pointer_cast<NUVLoginViewController>(shared_from_this());
    // The sign-on step is given the screen itself to work over, while the callback keeps it weakly
    // and drops the answer if the screen has gone.
    NUVTrelbyConnectLogin::sharedInstance()->authenticateWithTrelbyConnect(
        realm_, SignOnAppID, initialUserID_, self,
        [weak = weakSelf()](const std::optional<platform::Error>& error, const std::string& token,
                            const std::string& userName, bool isKeyloomLogin) {
            auto screen = weak.lock();
            if (!screen) return;
            // The callback delivers the token before the user name, but handleLogin takes the name
            // first. Both are strings, so the compiler would not notice them being swapped.
            if (error)
                screen->handleLoginError(*error);
            else
                screen->handleLogin(userName, token, isKeyloomLogin);
        });
}

void NUVLoginViewController::handleLogin(const std::string& userName, const std::string& token, bool isKeyloomLogin,
                                         const std::optional<platform::Error>&) {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(UserNameDefaultsKey, userName);
    (void)defaults.synchronize();
    showLoginScreen(false);

    // The handler needs the token before performLoginWithAttempts below, and the polling screen's
    // repeats go through the same handler without passing a token of their own.
    NUVLoginHandler::handlerInstance().initToken(token, userName);
    auto& session = NUVAppSession::sharedSession();
    session.setUserName(userName);
    session.setPdToken(token);
    session.setIsKeyloomLogin(isKeyloomLogin);
    // The window owns the root; the sign-in keeps it weakly so a root that keeps this screen makes
    // no cycle through the kept handler.
    WeakRoot root = AppRootActions::shared();
    // Every outcome has to clear this flag again: the result handler does so for a 401, a 502 and
    // all the rest, and the closure below does so when the screen is gone.
    session.setSyncing(true);

    NUVLoginHandler::handlerInstance().performLoginWithAttempts(
        1, isKeyloomLogin, [weak = weakSelf(), root](const std::optional<platform::Error>& error) {
            // On the HTTP layer's queue: the handler is stored on the main queue, where the
            // screen's state lives, and runs there.
            onMainQueue([weak, root, error] {
                auto self = weak.lock();
                // A screen the root took away hands over nothing; the flag still ends cleared.
                if (!self) return NUVAppSession::sharedSession().setSyncing(false);
                // Stored before it runs, because its 502 branch reads signinHandlerBlock_ to give
                // the maintenance screen the same handler.
                self->signinHandlerBlock_ = self->makeSigninHandler(root);
                self->signinHandlerBlock_(error, false);
            });
        });
}

NUVLoginViewController::SigninHandlerBlock NUVLoginViewController::makeSigninHandler(WeakRoot root) {
    // The screen stores this handler in a member, so capturing the screen strongly would make a
    // cycle and neither would be released.
    return [weak = weakSelf(), root](const std::optional<platform::Error>& error, bool) {
        if (error) {
            // Errors that carry no HTTP response, and responses with a status other than 401 or
            // 502, go on to the common path below.
            if (auto response = platform::HTTPResponseSerializer::failingResponse(*error)) {
                if (response->statusCode == 401) {
                    onMainQueue([weak] {
                        NUVAppSession::sharedSession().setSyncing(false);
                        if (auto self = weak.lock()) self->logoutAndShowSignInError(0);
                    });
                    return;
                }
                if (response->statusCode == 502) {
                    onMainQueue([weak] {
                        NUVAppSession::sharedSession().setSyncing(false);
                        // The block is passed by value, so the screen keeps its own copy and a
                        // further 502 from the maintenance screen can open maintenance again.
                        if (auto self = weak.lock()) self->showMaintenanceScreenWithSiginExecutionBlock(self->signinHandlerBlock_);
                    });
                    return;
                }
            }
            onMainQueue([weak] {
                if (auto self = weak.lock(); self && self->loadingView_) self->loadingView_->setText(SignInTexts::display(DownloadingKey));
            });
        }
        NUVAppSession::sharedSession().setSyncing(false);
        // Success and the remaining failures meet here. A status of 500, for example, matches
        // neither test above and ends in showError.
        onMainQueue([weak, root, error] {
            auto self = weak.lock();
            if (!self) return;
            if (error)
                self->showError(*error, root);
            else
                self->proceed(root);
        });
    };
}

void NUVLoginViewController::proceed(const WeakRoot& root) {
    // While a help page covers the screen the success is just noted; viewDidAppear carries it out
    // once the page has closed.
    if (helpIsPresented_) {
        signinProceedType_ = 1;
        return;
    }
    signinProceedType_ = 0;
    auto actions = rootOf(root);
    auto rootController = actions ? actions->rootViewController() : nullptr;
    auto screen = viewIfLoaded();
    // The fade replaces this view by the root controller's view, so it needs a root controller and
    // a loaded view that sits in a superview. Lacking any of these, the handover happens at once
    // without a fade.
    if (!rootController || !screen || !screen->superview()) return handOver(root);
    platform::View::transition(screen, rootController->view(), ProceedTransitionDuration,
                               platform::AnimationOptions::TransitionCrossDissolve, [weak = weakSelf(), root](bool) {
                                   // The screen may be released during the 0.8 seconds of the
                                   // fade. The root is then told directly, so that the sign-in
                                   // still completes.
                                   if (auto self = weak.lock())
                                       self->handOver(root);
                                   else if (auto actions = rootOf(root))
                                       actions->loginSuccess();
                               });
}

void NUVLoginViewController::handOver(const WeakRoot& root) {
    // Captures the root but not the screen, so it can still run when the dismissal has let go of
    // the screen.
    auto finish = [root] {
        if (auto actions = rootOf(root)) actions->loginSuccess();
    };
    // Shown in place (as a window's root) there is nothing to dismiss.
    if (!presentingViewController()) return finish();
    // loginSuccess waits for the dismissal to end, so the root does not change its content while
    // this screen is still being taken down. There is no animation, as the usual path has already
    // faded.
    dismiss(false, finish);
}

void NUVLoginViewController::showError(const platform::Error& error, const WeakRoot& root) {
    signinProceedType_ = 0;
    // Just the staged code leads on to another screen; other failures get the general message,
    // which flag 1 selects.
    if (error.code != StagedSignInErrorCode) return logoutAndShowSignInError(1);
    if (!presentedViewController()) return showStagedSignIn(error, root);
    // A controller presents one other at a time, so whatever is open must be gone before the
    // polling screen or the segue can follow.
    dismiss(false, [weak = weakSelf(), error, root] {
        if (auto self = weak.lock()) self->showStagedSignIn(error, root);
    });
}

void NUVLoginViewController::showStagedSignIn(const platform::Error& error, const WeakRoot& root) {
    const platform::Value* current = error.userInfo.find(CurrentStageKey);
    const platform::Value* total = error.userInfo.find(TotalStagesKey);
    auto currentStage = current ? current->wholeNumberValue() : std::nullopt;
    auto totalStages = total ? total->wholeNumberValue() : std::nullopt;
    // Differing stages mean the account is still being prepared: 1 of 3 and also 0 of 3 open the
    // polling screen. With 3 of 3 the unauthorized alert follows, as it does when the current
    // stage is missing or no whole number. A current stage of 0 with a total of 0, or with no
    // usable total, reaches the not-provisioned screen.
    if (currentStage && totalStages && *currentStage != *totalStages) {
        auto polling = LearnerPollingViewPresenter::learnerPollingViewController([weak = weakSelf(), root] {
            auto self = weak.lock();
            if (!self) return;
            auto next = [weak, root] {
                if (auto screen = weak.lock()) screen->proceed(root);
            };
            // proceed waits until the polling screen is dismissed, because its handover may
            // dismiss this screen in turn.
            if (self->presentedViewController())
                self->dismiss(false, next);
            else
                next();
        });
        // Over the current context, this screen's view stays in place beneath the polling screen.
        polling->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
        present(polling, true);
        return;
    }
    if (!currentStage || *currentStage != 0) return logoutAndShowSignInError(0);
    performSegue(UserNotProvisionedSegue, shared_from_this());
}

// Despite its name it does not log out at once: the logout waits for the OK tap, and the root is
// looked up at that moment. Any flag other than 1 gives the unauthorized message, so the 401
// branch passes 0.
void NUVLoginViewController::logoutAndShowSignInError(std::uint64_t flag) {
    auto alert = platform::AlertDialog::make(SignInTexts::display(FailedTitleKey),
                                             SignInTexts::display(flag == 1 ? FailedMessageKey : UnauthorizedMessageKey));
    alert->addAction(platform::AlertDialogAction::make(SignInTexts::display(OKTitleKey), platform::AlertDialogAction::Style::Cancel,
                                                       [](const platform::AlertDialogAction&) {
                                                           if (auto root = AppRootActions::shared()) root->serverLogout();
                                                       }));
    NUVAlertAdditions::show(alert);
}

// The error's content plays no part; reachability alone decides whether the learner is told
// anything.
void NUVLoginViewController::handleLoginError(const platform::Error&) {
    // A cancelled or refused sign-on with the network up leaves the screen as it is.
    if (NUVReachabilityController::sharedController()->isNetworkAvailable()) return;
    showOKAlertWithMessage(SignInTexts::display(NetworkUnavailableKey));
    showLoginScreen(true);
}

void NUVLoginViewController::showOKAlertWithMessage(const std::string& message) {
    auto alert = platform::AlertDialog::make(std::string(), message);
    // This action has no handler, so OK merely closes the alert, unlike the sign-in failure alert,
    // whose OK logs out.
    alert->addAction(
        platform::AlertDialogAction::make(SignInTexts::display(OKTitleKey), platform::AlertDialogAction::Style::Default));
    NUVAlertAdditions::show(alert);
}

void NUVLoginViewController::showMaintenanceScreenWithSiginExecutionBlock(SigninHandlerBlock handler) {
    // The factory's result is checked for its class, because the handler and the type can be set
    // on a maintenance controller alone. They are set before it is presented, so it has both when
    // it appears.
    auto maintenance = std::dynamic_pointer_cast<NUVMaintenanceViewController>(NUVStoryboardAdditions::instantiateMaintenanceVC());
    if (!maintenance) return;
    maintenance->setSigninHandlerBlock(std::move(handler));
    maintenance->setMaintenanceType(NUVMaintenanceViewController::SignInMaintenanceType);
    // Full screen: the maintenance notice cannot be swiped away.
    maintenance->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(maintenance, true);
}

void NUVLoginViewController::needHelpButtonTapped() { presentHelpPage(std::make_shared<SupportViewController>()); }

void NUVLoginViewController::aboutButtonPressed() { presentHelpPage(std::make_shared<AboutViewController>()); }

void NUVLoginViewController::presentHelpPage(std::shared_ptr<platform::ViewController> page) {
    // Set before presenting, so that a sign-in finishing from here on is held back by proceed
    // instead of fading under the open page.
    helpIsPresented_ = true;
    auto navigation = std::make_shared<platform::NavigationController>();
    navigation->setViewControllers({std::move(page)}, false);
    // Full screen, so this screen appears again when the page closes and a sign-in that ended
    // meanwhile goes on.
    navigation->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

// Tries the bundle's locale first and en_US second. A failure deletes the package of the locale
// that failed before going on, so no remains of it are left in the store. The caller hears once:
// nothing on success of either request, or the fallback's error when both fail; the first error is
// dropped.
void NUVLoginViewController::fetchWelcomePackage(PackageCompletion completion) {
    std::string localeCode = SignInTexts::shipped(PackageLocaleCodeKey);
    // Both requests' callbacks may need the completion, so they share one copy instead of each
    // holding its own. An empty completion is allowed and is tested before each call.
    auto done = std::make_shared<PackageCompletion>(std::move(completion));
    auto succeed = [done] {
        if (*done) (*done)(std::nullopt);
    };
    NUVWelcomeNetworkService::fetchWelcomeContentForCurrentUserForLocale(
        localeCode, NUVCommon::welcomeURLStringForLocale(localeCode), succeed,
        [localeCode, done, succeed](const platform::Error&) {
            (void)NUVWelcomePersistentService::deleteWelcomePackage(localeCode);
            // The fallback's package is the one of its own locale, so code and URL belong together.
            NUVWelcomeNetworkService::fetchWelcomeContentForCurrentUserForLocale(
                FallbackLocaleCode, NUVCommon::welcomeURLStringForLocale(FallbackLocaleCode), succeed,
                [done](const platform::Error& error) {
                    (void)NUVWelcomePersistentService::deleteWelcomePackage(FallbackLocaleCode);
                    if (*done) (*done)(error);
                });
        });
}

// Follows the same two steps as fetchWelcomePackage with the terms services: the bundle's locale,
// then en_US, deleting the package of each locale that fails.
void NUVLoginViewController::fetchTOSPackage(PackageCompletion completion) {
    std::string localeCode = SignInTexts::shipped(PackageLocaleCodeKey);
    auto done = std::make_shared<PackageCompletion>(std::move(completion));
    auto succeed = [done] {
        if (*done) (*done)(std::nullopt);
    };
    NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode(
        localeCode, false, succeed, [localeCode, done, succeed](const platform::Error&) {
            NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode(localeCode, nullptr);
            NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode(
                FallbackLocaleCode, true, succeed, [done](const platform::Error& error) {
                    NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode(std::string(FallbackLocaleCode), nullptr);
                    // Reached when both locales have failed; the error reported is the one from
                    // the en_US request.
                    if (*done) (*done)(error);
                });
        });
}

}  // namespace zova
