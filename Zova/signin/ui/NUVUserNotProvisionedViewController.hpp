#pragma once
// The screen of a learner the back end knows no account for, shown by the sign-in screen's
// segue "showUserNotProvisioned": the logo, the not-provisioned message and three ways out, sign
// out (the root controller's server logout, then the screen closes), the support page and the
// about page (each over this screen in a navigation controller of its own). Its views come from
// the layout resource of its class name; its texts are the app's own strings, never the server's.
// It cannot be swiped away. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVUserNotProvisionedViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDUserNotProvisionedVC";
    static constexpr const char* MessageKey = "VST.USER.NOT.PROVISIONED.TITLE";
    static constexpr const char* SignOutTitleKey = "VST.PROFILE.SIGNOUT.NOTPROVISIONED.TITLE";
    static constexpr const char* SupportTitleKey = "VST.SUPPORT.TITLE";
    static constexpr const char* AboutTitleKey = "VST.ABOUT.TITLE";

    NUVUserNotProvisionedViewController();
    std::string_view className() const override { return "NUVUserNotProvisionedViewController"; }

    // The layout resource of this screen, under the class name.
    static void registerLayout();

    // Outlets, filled by the layout.
    std::shared_ptr<platform::ImageView> zovaLogoImageView() const { return zovaLogoImageView_.lock(); }
    std::shared_ptr<platform::Button> signOutButton() const { return signOutButton_.lock(); }
    std::shared_ptr<platform::Button> supportButton() const { return supportButton_.lock(); }
    std::shared_ptr<platform::Button> aboutButton() const { return aboutButton_.lock(); }
    std::shared_ptr<platform::Label> messageLabel() const { return messageLabel_.lock(); }

    void viewDidLoad() override;
    void signOutAction();
    void supportButtonTapped();
    void aboutButtonTapped();

private:
    void presentInNavigation(const std::shared_ptr<platform::ViewController>& page);

    std::weak_ptr<platform::ImageView> zovaLogoImageView_;
    std::weak_ptr<platform::Button> signOutButton_;
    std::weak_ptr<platform::Button> supportButton_;
    std::weak_ptr<platform::Button> aboutButton_;
    std::weak_ptr<platform::Label> messageLabel_;
};

}  // namespace zova
