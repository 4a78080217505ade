/*
 * Ties the not-provisioned layout to its behaviour. The constructor gives the layout's outlet and
 * action names something to bind to, viewDidLoad() then writes the texts into the bound views, and
 * each tap handler either signs out or puts a help page over this screen. The outlets are held
 * weakly, so whoever uses one locks it first and skips it when it is empty.
 */
#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/signin/ui/SignInTexts.hpp"
#include "Zova/web/ui/AboutViewController.hpp"

namespace zova {

// These strings are the other half of the names in buildNotProvisionedLayout(), colons included;
// rename one on both sides or the view or tap no longer reaches this class.
NUVUserNotProvisionedViewController::NUVUserNotProvisionedViewController() {
    declareOutlet("zovaLogoImageView", zovaLogoImageView_);
    declareOutlet("signOutButton", signOutButton_);
    declareOutlet("supportButton", supportButton_);
    declareOutlet("aboutButton", aboutButton_);
    declareOutlet("messageLabel", messageLabel_);
    declareAction("signOutAction:", [this](platform::Object*, const platform::Event*) { signOutAction(); });
    declareAction("supportButtonTapped:", [this](platform::Object*, const platform::Event*) { supportButtonTapped(); });
    declareAction("aboutButtonTapped:", [this](platform::Object*, const platform::Event*) { aboutButtonTapped(); });
}

void NUVUserNotProvisionedViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setModalInPresentation(true);
    // The learner is not signed in: the server's texts are not theirs.
    if (auto button = signOutButton()) button->setTitle(SignInTexts::shipped(SignOutTitleKey));
    if (auto button = supportButton()) button->setTitle(SignInTexts::shipped(SupportTitleKey));
    if (auto button = aboutButton()) button->setTitle(SignInTexts::shipped(AboutTitleKey));
    // The message takes the display() road, which replaces character entities; the button titles
    // above are used as looked up.
    if (auto label = messageLabel()) label->setText(SignInTexts::display(MessageKey));
}

void NUVUserNotProvisionedViewController::signOutAction() {
    // Without a root controller no logout is asked for, but the screen still closes.
    if (auto root = AppRootActions::shared()) root->serverLogout();
    dismiss(true);
}

void NUVUserNotProvisionedViewController::supportButtonTapped() {
    presentInNavigation(std::make_shared<SupportViewController>());
}

void NUVUserNotProvisionedViewController::aboutButtonTapped() {
    presentInNavigation(std::make_shared<AboutViewController>());
}

void NUVUserNotProvisionedViewController::presentInNavigation(const std::shared_ptr<platform::ViewController>& page) {
    present(platform::NavigationController::withRoot(page), true);
}

}  // namespace zova
