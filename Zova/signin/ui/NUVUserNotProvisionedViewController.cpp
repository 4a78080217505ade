#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/signin/ui/SignInTexts.hpp"

namespace zova {

NUVUserNotProvisionedViewController::NUVUserNotProvisionedViewController() : SignInPlainScreen(SignInTexts::display(MessageKey)) {
    declareAction("signOutAction", [this](platform::Object*, const platform::Event*) { signOutAction(); });
}

void NUVUserNotProvisionedViewController::viewDidLoad() {
    SignInPlainScreen::viewDidLoad();
    setModalInPresentation(true);
    messageLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title3));

    auto root = view();
    signOutButton_ = std::make_shared<platform::Button>(platform::Button::Type::System);
    signOutButton_->setTitle(SignInTexts::shipped(SignOutTitleKey));
    signOutButton_->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline));
    signOutButton_->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    signOutButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    signOutButton_->addTarget(shared_from_this(), platform::Action("signOutAction"), platform::ControlEvent::TouchUpInside);
    root->addSubview(signOutButton_);
    auto safe = root->safeAreaLayoutGuide();
    platform::LayoutConstraint::activate({
        signOutButton_->topAnchor().constraintGreaterThanOrEqualTo(messageLabel()->bottomAnchor(), 24),
        signOutButton_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        signOutButton_->widthAnchor().constraintLessThanOrEqualTo(root->readableContentGuide()->widthAnchor()),
        signOutButton_->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -24),
    });
}

void NUVUserNotProvisionedViewController::signOutAction() {
    if (auto root = AppRootActions::shared()) root->serverLogout();
    dismiss(true);
}

}  // namespace zova
