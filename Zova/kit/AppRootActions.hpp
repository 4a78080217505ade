#pragma once
// What the screens below the app shell ask of its root controller: the sign-in road's hand-over,
// the logouts and the two presentations. The shell's root controller installs itself once it
// exists; without it every call does nothing and rootViewController answers none. Main thread,
// except where the root controller's own operations say they hop to it.

#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

class AppRootActions {
public:
    virtual ~AppRootActions() = default;

    // The window's root controller (the tab-bar controller the screens fade into).
    virtual std::shared_ptr<platform::ViewController> rootViewController() = 0;
    virtual void loginSuccess() = 0;
    virtual void logout() = 0;
    virtual void serverLogout() = 0;
    virtual void performLocalLogoutAndPresentSignInScreen(bool present) = 0;
    virtual void presentSignInScreen() = 0;
    virtual void presentMainScreenWithVersionCheckRequired(bool versionCheck) = 0;
    virtual void initServicesAndPresentMainScreen(bool versionCheck) = 0;

    // The installed root (held weakly: the window owns it); none before the shell installs one.
    static std::shared_ptr<AppRootActions> shared();
    static void install(const std::shared_ptr<AppRootActions>& root);
};

}  // namespace zova
