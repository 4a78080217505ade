#pragma once
// The screen of a learner the back end knows no account for, shown by the sign-in screen's
// segue "showUserNotProvisioned". Its least form: the not-provisioned message and the sign-out
// that asks the root controller for the server logout and closes the screen. It cannot be swiped
// away. Main thread only.

#include <memory>

#include "Zova/signin/ui/SignInPlainScreen.hpp"

namespace platform {
class Button;
}

namespace zova {

class NUVUserNotProvisionedViewController : public SignInPlainScreen {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDUserNotProvisionedVC";
    static constexpr const char* MessageKey = "VST.USER.NOT.PROVISIONED.TITLE";
    static constexpr const char* SignOutTitleKey = "VST.PROFILE.SIGNOUT.NOTPROVISIONED.TITLE";

    NUVUserNotProvisionedViewController();
    std::string_view className() const override { return "NUVUserNotProvisionedViewController"; }

    const std::shared_ptr<platform::Button>& signOutButton() const { return signOutButton_; }

    void viewDidLoad() override;
    void signOutAction();

private:
    std::shared_ptr<platform::Button> signOutButton_;
};

}  // namespace zova
